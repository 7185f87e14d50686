/*
 * Caches typed values in a map under one mutex and mirrors them to a JSON file. Reads and changes
 * take the lock, then call Load, which reads the file only when its path differs from the cached
 * one. A change then rewrites the whole file before returning. Each entry is saved with a type
 * letter beside its value, so integers, floats and texts stay distinct after a reload.
 */
#include "engine/core/Prefs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/serial/JsonInteger.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    std::mutex mutex;
    std::string path; // the file the cache was read from
    std::map<std::string, Value> values;
    bool hookAdded = false;
};

Store& S() {
    static Store store;
    return store;
}

// Called with the lock held: makes sure the cache matches the current file path.
void Load(Store& s) {
    // Registered once per process. The hook takes the mutex itself, so it must not run while a
    // caller of Load holds it. Clearing the path forces the next access to read the file again,
    // even when the path is unchanged.
    if (!s.hookAdded) {
        s.hookAdded = true;
        Engine::AddResetHook([] {
            std::lock_guard lock(S().mutex);
            S().path.clear();
            S().values.clear();
        });
    }
    std::string path = Prefs::FilePath();
    if (path == s.path) {
        return;
    }
    // Set before the file is opened, so a missing or unreadable file counts as loaded and is not
    // tried again on each call.
    s.path = path;
    s.values.clear();
    std::ifstream in(path);
    if (!in) {
        return;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        for (auto& [k, v] : j.items()) {
            if (!v.is_object() || !v.contains("t") || !v.contains("v")) {
                continue;
            }
            std::string t = v["t"].get<std::string>();
            if (t == "i") {
                const std::optional<int64_t> n = JsonInteger(v["v"], INT32_MIN, INT32_MAX);
                if (!n) {
                    // Thrown to the catch below, so one bad integer empties the whole cache.
                    // Entries of the wrong shape or with an unknown type letter are merely
                    // skipped.
                    throw std::runtime_error("'" + k + "' holds " + v["v"].dump() + ", not a 32-bit integer");
                }
                s.values[k] = static_cast<int>(*n);
            } else if (t == "f") {
                s.values[k] = v["v"].get<float>();
            } else if (t == "s") {
                s.values[k] = v["v"].get<std::string>();
            }
        }
    } catch (const std::exception& e) {
        Log::Warning(std::string("Preferences file unreadable, starting empty: ") + e.what());
        s.values.clear();
    }
}

void Write(Store& s) {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : s.values) {
        if (auto* i = std::get_if<int>(&v)) {
            j[k] = {{"t", "i"}, {"v", *i}};
        } else if (auto* f = std::get_if<float>(&v)) {
            j[k] = {{"t", "f"}, {"v", *f}};
        } else {
            j[k] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
        }
    }
    std::error_code ec;
    std::filesystem::path file(s.path);
    std::filesystem::create_directories(file.parent_path(), ec);
    // The replace handler swaps invalid UTF-8 bytes for the replacement character. With the
    // default handler, dump would throw on such a text.
    if (!AtomicFile::Write(s.path, j.dump(1, '\t', false, nlohmann::json::error_handler_t::replace))) {
        Log::Warning("Preferences could not be written: " + s.path);
    }
}

// Values are not converted between types: after SetInt("a", 5), GetFloat("a", 1.0f) returns 1.0. A
// later Set with another type replaces both the value and its type.
template <class T> T Get(const std::string& key, T def) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Load(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        return def;
    }
    if (auto* v = std::get_if<T>(&it->second)) {
        return *v;
    }
    return def;
}

template <class T> void Set(const std::string& key, T value) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Load(s);
    s.values[key] = std::move(value);
    Write(s);
}

} // namespace

std::string Prefs::FilePath() { return Application::persistentDataPath() + "/prefs.json"; }

int Prefs::GetInt(const std::string& key, int d) { return Get<int>(key, d); }
void Prefs::SetInt(const std::string& key, int v) { Set<int>(key, v); }
float Prefs::GetFloat(const std::string& key, float d) { return Get<float>(key, d); }
void Prefs::SetFloat(const std::string& key, float v) { Set<float>(key, v); }
std::string Prefs::GetString(const std::string& key, const std::string& d) { return Get<std::string>(key, d); }
void Prefs::SetString(const std::string& key, const std::string& v) { Set<std::string>(key, v); }

bool Prefs::HasKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Load(s);
    return s.values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Load(s);
    if (s.values.erase(key)) {
        Write(s);
    }
}

void Prefs::DeleteAll() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Load(s);
    // Load has already set the path Write needs. The file stays, holding an empty JSON object.
    s.values.clear();
    Write(s);
}

void Prefs::Save() {}

} // namespace engine
