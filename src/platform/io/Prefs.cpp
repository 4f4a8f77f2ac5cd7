/*
 * Keeps the preferences as one JSON object in memory, tied to the path it was read from. Reads and
 * changes go through loaded(), which reads the file again when that path no longer matches the app
 * data folder. A change updates the object and then rewrites the whole file. Save relies on
 * loaded() having run first, since it writes to the remembered path.
 */
#include "platform/io/Prefs.h"

#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace tw {
namespace {

// {"key": {"int": 5}} / {"float": 0.5} / {"string": "x"}: the type of each key is kept.
struct PrefsState {
    std::string loadedFrom;
    Json values = Json::object();
};

PrefsState& prefsState() {
    static PrefsState s;
    return s;
}

// The path is remembered before the file is read, so a missing or damaged file also counts as
// loaded and is neither read nor warned about again at each access.
PrefsState& loaded() {
    auto& s = prefsState();
    std::string path = Prefs::FilePath();
    if (s.loadedFrom == path) return s;
    s.loadedFrom = path;
    s.values = Json::object();
    if (!files::Exists(path)) return s;
    auto text = files::ReadText(path);
    try {
        // A file that exists but cannot be read becomes a null value, which takes the "not an
        // object" branch below.
        Json j = text ? ParseJson(*text) : Json();
        if (j.is_object())
            s.values = std::move(j);
        else
            Log::Warning("Preferences file is not an object, starting empty: " + path);
    } catch (const JsonError& e) {
        Log::Warning("Preferences file is damaged, starting empty: " + path + " (" + e.what() + ")");
    }
    return s;
}

void save() {
    auto& s = prefsState();
    std::string error;
    // The folder comes first because WriteAtomic does not create it. A failure is only logged: the
    // change stays in memory and goes out with the next successful save.
    if (!files::CreateDirectories(AppFolders::appDataPath(), &error) ||
        !files::WriteAtomic(s.loadedFrom, WriteJson(s.values), &error))
        Log::Error("Preferences could not be written: " + s.loadedFrom + " Error:" + error);
}

// Returns a pointer into the shared object, so use it before the next change or reload. A key
// stored under another type gives null: for {"speed": {"float": 2}}, GetInt("speed") returns its
// fallback.
const Json* typed(const std::string& key, const char* type) {
    auto& v = loaded().values;
    auto it = v.find(key);
    if (it == v.end() || !it->is_object()) return nullptr;
    auto t = it->find(type);
    return t == it->end() ? nullptr : &*t;
}

void set(const std::string& key, const char* type, Json value) {
    auto& s = loaded();
    // Replaces the whole entry, so setting a key with a new type drops the value of the old type.
    s.values[key] = Json{{type, std::move(value)}};
    save();
}

} // namespace

std::string Prefs::FilePath() { return AppFolders::appDataPath() + "/prefs.json"; }

int Prefs::GetInt(const std::string& key, int fallback) {
    const Json* v = typed(key, "int");
    return v && v->is_number_integer() ? v->get<int>() : fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) {
    const Json* v = typed(key, "float");
    return v && v->is_number() ? v->get<float>() : fallback;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
    const Json* v = typed(key, "string");
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

void Prefs::SetInt(const std::string& key, int value) { set(key, "int", value); }
void Prefs::SetFloat(const std::string& key, float value) { set(key, "float", value); }
void Prefs::SetString(const std::string& key, const std::string& value) { set(key, "string", value); }

bool Prefs::HasKey(const std::string& key) { return loaded().values.contains(key); }

void Prefs::DeleteKey(const std::string& key) {
    auto& s = loaded();
    if (s.values.erase(key) > 0) save();
}

void Prefs::DeleteAll() {
    auto& s = loaded();
    s.values = Json::object();
    save();
}

// An empty path never equals FilePath(), so the next access reads from disk again.
void Prefs::Reload() { prefsState().loadedFrom.clear(); }

} // namespace tw
