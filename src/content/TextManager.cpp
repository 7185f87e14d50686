/*
 * Looks up display texts in one optional hash table, kept in a function-local static with its
 * mutex, the component reference and the asset loader. LoadLanguage fetches text through the
 * loader and hands it to LoadTable, which parses it into a fresh table and swaps that in; AddText
 * fills in keys that are still absent. Carriage returns are dropped from keys both when stored and
 * when looked up, so CRLF and LF wordings meet. SetAssetLoader has to come before a named language
 * is loaded, since without a loader the file counts as not found.
 */
#include "content/TextManager.h"

#include <mutex>
#include <unordered_map>

#include "content/TextEscapes.h"
#include "content/TextTableParser.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

using Table = std::unordered_map<std::string, std::string>;

// The table is used on the main thread; the lock only keeps a stray reader from another thread
// from seeing it half-built.
struct Shared {
    std::mutex mutex;
    std::optional<Table> table;
    engine::Ref<TextManager> instance;
    TextManager::AssetLoader loader;
};

// Built on the first call, so code that runs during static initialisation finds it ready.
Shared& State() {
    static Shared s;
    return s;
}

// The bool exists for its initialiser, which registers Reset as an engine hook.
const bool kResetRegistered = [] {
    engine::Engine::AddResetHook([] { TextManager::Reset(); });
    return true;
}();

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Works on the text before unescaping: a key written a\r\nb becomes a\nb, which unescapes to the
// key GetText forms from a real CRLF.
std::string WithoutEscapedCarriageReturns(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'r') {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Makes sure the component exists; only possible while an engine runs.
void EnsureInstance() {
    if (engine::Engine::Current()) {
        TextManager::GetInstance();
    }
}

void Warn(const std::string& message) {
    engine::Log::Warning("[TextManager] " + message);
}

} // namespace

TextManager* TextManager::GetInstance() {
    Shared& s = State();
    if (TextManager* existing = s.instance.get()) {
        return existing;
    }
    engine::SceneObject* object = engine::SceneObject::Create("Default TextManager");
    TextManager* manager = object->AddComponent<TextManager>();
    s.instance = engine::Ref<TextManager>(manager);
    return manager;
}

std::string TextManager::GetText(const std::string& key) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.table) {
        return key;
    }
    auto it = s.table->find(WithoutCarriageReturns(key));
    // An empty translation counts as missing, so the caller gets the key back with its carriage
    // returns intact.
    if (it != s.table->end() && !it->second.empty()) {
        return it->second;
    }
    return key;
}

void TextManager::AddText(const std::string& key, const std::string& value) {
    EnsureInstance();
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.table) {
        s.table.emplace();
    }
    s.table->try_emplace(WithoutCarriageReturns(key), WithoutCarriageReturns(value));
}

// False has two meanings: an empty name drops the table, while a missing file leaves the current
// one in use.
bool TextManager::LoadLanguage(const std::string& filename) {
    EnsureInstance();
    Shared& s = State();
    if (filename.empty()) {
        engine::Log::Info("[TextManager] loading default language.");
        std::lock_guard lock(s.mutex);
        s.table.reset();
        return false;
    }
    // Copied out so the loader runs unlocked: the mutex is not recursive, and a loader that called
    // GetText would otherwise lock it twice.
    AssetLoader loader;
    {
        std::lock_guard lock(s.mutex);
        loader = s.loader;
    }
    std::optional<std::string> text;
    if (loader) {
        text = loader("lang", filename + ".po");
    }
    if (!text) {
        engine::Log::Warning("[TextManager] " + filename + " file not found.");
        return false;
    }
    engine::Log::Info("[TextManager] loading: " + filename);
    LoadTable(*text);
    return true;
}

void TextManager::LoadTable(const std::string& text) {
    Table table;
    TextTableParser::Parse(text, [&](const std::string& key, const std::string& value) {
        std::string normalKey = TextEscapes::Unescape(WithoutEscapedCarriageReturns(key), Warn);
        // Duplicates are looked for after normalising, so two spellings of one key clash here and
        // the first one stays.
        if (table.contains(normalKey)) {
            engine::Log::Warning("lang error, multi key:" + key + ", val:" + value);
            return;
        }
        table.emplace(std::move(normalKey), TextEscapes::Unescape(value, Warn));
    });
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    // Replaces the whole table, entries from AddText included; readers see the old one until this
    // assignment.
    s.table = std::move(table);
}

void TextManager::SetAssetLoader(AssetLoader loader) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.loader = std::move(loader);
}

bool TextManager::HasTable() {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    return s.table.has_value();
}

size_t TextManager::Count() {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    return s.table ? s.table->size() : 0;
}

void TextManager::Reset() {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.table.reset();
    s.instance.reset();
    s.loader = nullptr;
}
