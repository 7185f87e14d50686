#pragma once
// The preference store: integers, floats and texts by key, kept in a file beside the data folder
// (persistent data path + "/prefs.json") and written atomically on every change.
#include <string>

namespace engine {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes are immediate; Save exists for callers that ask for it.
    static void Save();
    // The file the store reads and writes.
    static std::string FilePath();
};

} // namespace engine
