/*
 * Keeps the console's commands in one map and turns typed lines into calls on them. Run splits a
 * line, looks its first word up with Find and hands the remaining words to the command it found.
 * The lookups and changes go through TheRegistry, whose keys are lower-cased.
 */
#include "engine/console/DevConsole.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Folds ASCII A to Z alone, so bytes of UTF-8 sequences pass unchanged and the locale has no
// influence.
std::string Lower(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

struct Registry {
    std::map<std::string, std::shared_ptr<ConsoleCommand>> commands; // keyed by lower-case name
};

Registry& TheRegistry() {
    static Registry registry;
    static std::once_flag hooked;
    // The hook is added once, on first use. Its inner call to TheRegistry runs later, when an
    // engine is destroyed, so it does not re-enter this initialisation.
    std::call_once(hooked, [] { Engine::AddResetHook([] { TheRegistry().commands.clear(); }); });
    return registry;
}

} // namespace

void DevConsole::Register(std::shared_ptr<ConsoleCommand> command) {
    if (!command) {
        return;
    }
    // The key has to be built before the next statement moves the pointer away.
    std::string key = Lower(command->name());
    TheRegistry().commands[key] = std::move(command);
}

bool DevConsole::Unregister(const std::string& name) {
    return TheRegistry().commands.erase(Lower(name)) > 0;
}

std::shared_ptr<ConsoleCommand> DevConsole::Find(const std::string& name) {
    auto& commands = TheRegistry().commands;
    auto it = commands.find(Lower(name));
    return it == commands.end() ? nullptr : it->second;
}

std::vector<std::string> DevConsole::Names() {
    std::vector<std::string> out;
    for (auto& [key, command] : TheRegistry().commands) {
        // Gives the name as it was registered, capitals included, while the order follows the
        // lower-case keys.
        out.push_back(command->name());
    }
    return out;
}

void DevConsole::Clear() {
    TheRegistry().commands.clear();
}

std::vector<std::string> DevConsole::Split(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        // The quote itself is dropped but starts a word, so "" yields an empty argument. The line
        // say "a b"c gives two words: say, and a bc.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

bool DevConsole::Run(const std::string& line) {
    std::vector<std::string> words = Split(line);
    if (words.empty()) {
        return false;
    }
    // This shared pointer keeps the command alive even if it unregisters itself while it runs.
    std::shared_ptr<ConsoleCommand> command = Find(words.front());
    if (!command) {
        Log::Warning("Console: unknown command " + words.front());
        return false;
    }
    words.erase(words.begin());
    try {
        command->Execute(words);
        return true;
    } catch (const std::exception& e) {
        Log::Error("Console: " + command->name() + " failed: " + e.what());
    } catch (...) {
        Log::Error("Console: " + command->name() + " failed");
    }
    return false;
}

} // namespace engine
