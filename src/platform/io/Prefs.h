// Persistent key-value preferences (integers, floats, strings) in the app data folder. Every change is
// written at once, atomically, so a crash never loses a preference that was already set.
#pragma once

#include <string>

namespace tw {

class Prefs {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // The file behind the preferences; reloaded from disk when the app data folder changes.
    static std::string FilePath();
    static void Reload();
};

} // namespace tw
