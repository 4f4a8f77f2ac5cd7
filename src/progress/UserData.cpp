/*
 * Turns the player record into JSON and back, saving whatever can be read from a damaged one.
 * FromJson starts from a UserData holding its defaults, and a Reader overwrites one field per
 * call, adding a line to the shared Read when a value is refused or clamped. Names outside
 * kKnownMembers travel through unknownMembers, so ToJson can write them back. UserDataManager
 * takes a non-empty problem list as the sign to keep the old file before saving over it.
 */
#include "progress/UserData.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

// Has to name every member that ToJson writes. One left out would also be read into
// unknownMembers, and ToJson would then write that old value over the current one.
const char* const kKnownMembers[] = {"ver",         "username",    "lastlogin",       "volumeSwitch",
                                     "musicSwitch", "soundSwitch", "vibrationSwitch", "showfps",
                                     "lv",          "gold",        "gold_get",        "levelpass"};

// Cuts a long value to 37 bytes plus three dots, so a problem line quotes at most 40 bytes of it.
std::string shown(const tw::OrderedJson& value) {
    std::string text = tw::WriteJson(value);
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// An integer as the record means it: a JSON integer, a whole number written with a fraction ("7.0"), or
// the same as text ("7", " 7 "). Nothing outside the range of int.
std::optional<int> lenientInt(const tw::OrderedJson& v) {
    long double number = 0;
    if (v.is_number_integer()) {
        // Unsigned values are fetched as such: one above the signed 64-bit maximum would otherwise
        // turn negative and could slip past the range check.
        if (v.is_number_unsigned())
            number = static_cast<long double>(v.get<unsigned long long>());
        else
            number = static_cast<long double>(v.get<long long>());
    } else if (v.is_number_float()) {
        number = v.get<double>();
    } else if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        const char* begin = text.c_str();
        char* end = nullptr;
        errno = 0;
        const long long parsed = std::strtoll(begin, &end, 10);
        // No digits at all, as in an empty text, or a number too long for 64 bits. strtoll skips
        // leading blanks itself; trailing spaces are skipped by the loop below.
        if (end == begin || errno == ERANGE) return std::nullopt;
        while (*end == ' ') ++end;
        if (*end != '\0') return std::nullopt;
        number = static_cast<long double>(parsed);
    } else {
        return std::nullopt;
    }
    // The range is checked before the cast, because converting an out-of-range floating value to
    // int is undefined. So 7.0 passes, while 7.5 and 3000000000 are refused.
    if (!std::isfinite(static_cast<double>(number)) || number != std::floor(number) ||
        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

// Stricter than lenientInt about form: 1.0 and " 1 " are both refused here.
std::optional<bool> lenientBool(const tw::OrderedJson& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer() && (v.get<long long>() == 0 || v.get<long long>() == 1)) return v.get<long long>() == 1;
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        if (tw::EqualsIgnoreCase(text, "true") || text == "1") return true;
        if (tw::EqualsIgnoreCase(text, "false") || text == "0") return false;
    }
    return std::nullopt;
}

// Reads one member per call into a field that must already hold its default: an absent or refused
// value leaves the field alone, and the integer and boolean messages quote it as the result. A
// value converted without loss, such as "7" to 7, is not reported.
class Reader {
public:
    Reader(const tw::OrderedJson& json, UserData::Read& out) : json_(json), out_(out) {}

    void integer(const char* name, int& field) {
        const tw::OrderedJson* v = tw::FindMember(json_, name);
        if (!v) return;
        if (auto n = lenientInt(*v))
            field = *n;
        else
            problem(name, *v, "is not a whole number; it reads as " + std::to_string(field));
    }
    void boolean(const char* name, bool& field) {
        const tw::OrderedJson* v = tw::FindMember(json_, name);
        if (!v) return;
        if (auto b = lenientBool(*v))
            field = *b;
        else
            problem(name, *v, std::string("is not true or false; it reads as ") + (field ? "true" : "false"));
    }
    // Null counts as an empty text and a number is taken as its JSON text, so 42 becomes "42",
    // both without a report. A boolean, list or object is refused.
    void text(const char* name, std::string& field) {
        const tw::OrderedJson* v = tw::FindMember(json_, name);
        if (!v) return;
        if (v->is_string())
            field = v->get<std::string>();
        else if (v->is_null())
            field.clear();
        else if (v->is_number())
            field = tw::WriteJson(*v);
        else
            problem(name, *v, "is not a text; it reads as empty");
    }
    // Null is passed over silently like an absent member, so the field keeps the time at which the
    // UserData was made.
    void dateTime(const char* name, tw::DateTime& field) {
        const tw::OrderedJson* v = tw::FindMember(json_, name);
        if (!v || v->is_null()) return;
        std::optional<tw::DateTime> parsed;
        if (v->is_string()) parsed = tw::DateTime::Parse(v->get_ref<const std::string&>());
        if (parsed)
            field = *parsed;
        else
            problem(name, *v, "is not a date-time; the current time is used");
    }
    void stars(const char* name, std::vector<int>& field) {
        const tw::OrderedJson* v = tw::FindMember(json_, name);
        if (!v || v->is_null()) return;
        if (!v->is_array()) {
            problem(name, *v, "is not a list of star counts; it reads as empty");
            return;
        }
        // As long as the list in the file, which the file's own size bounds.
        field.assign(v->size(), 0);
        // Each entry keeps its index, since the index is the level: an unreadable one stays 0
        // instead of shifting the later ones. ["x", 5, 2] gives 0, 3, 2 with one unreadable and
        // one clamped, and each kind is reported in a single line.
        int unreadable = 0, clamped = 0;
        for (size_t i = 0; i < v->size(); ++i) {
            std::optional<int> n = lenientInt((*v)[i]);
            if (!n) {
                ++unreadable;
                continue;
            }
            const int kept = std::clamp(*n, 0, UserData::kMaxStars);
            if (kept != *n) ++clamped;
            field[i] = kept;
        }
        if (unreadable)
            out_.problems.push_back("user : " + std::string(name) + " holds " + std::to_string(unreadable) +
                                    " value(s) that are not star counts; they read as 0");
        if (clamped)
            out_.problems.push_back("user : " + std::string(name) + " holds " + std::to_string(clamped) +
                                    " star count(s) outside 0 to " + std::to_string(UserData::kMaxStars) +
                                    "; they are kept within it");
    }

private:
    void problem(const char* name, const tw::OrderedJson& value, const std::string& what) {
        out_.problems.push_back("user : " + std::string(name) + " " + shown(value) + " " + what);
    }

    // Both are references, so the document and the result must outlive the Reader.
    const tw::OrderedJson& json_;
    UserData::Read& out_;
};

bool isKnown(const std::string& key) {
    return std::any_of(std::begin(kKnownMembers), std::end(kKnownMembers),
                       [&key](const char* known) { return tw::EqualsIgnoreCase(key, known); });
}

} // namespace

std::string UserData::ToJson() const {
    tw::OrderedJson o = tw::OrderedJson::object();
    o["ver"] = ver;
    o["username"] = username;
    o["lastlogin"] = lastlogin.ToIso8601();
    o["volumeSwitch"] = volumeSwitch;
    o["musicSwitch"] = musicSwitch;
    o["soundSwitch"] = soundSwitch;
    o["vibrationSwitch"] = vibrationSwitch;
    o["showfps"] = showfps;
    o["lv"] = lv;
    o["gold"] = gold;
    o["gold_get"] = gold_get;
    o["levelpass"] = levelpass;
    // unknownMembers is public, so known names are filtered here too, ignoring case; an entry
    // called "lv" cannot replace the real level.
    for (auto it = unknownMembers.begin(); it != unknownMembers.end(); ++it)
        if (!isKnown(it.key())) o[it.key()] = it.value();
    return tw::WriteJson(o);
}

UserData::Read UserData::FromJson(const tw::OrderedJson& json) {
    if (!json.is_object()) throw tw::JsonError("expected an object, got " + std::string(json.type_name()));
    Read out;
    UserData& data = out.data;
    Reader read(json, out);
    read.integer("ver", data.ver);
    read.text("username", data.username);
    read.dateTime("lastlogin", data.lastlogin);
    read.boolean("volumeSwitch", data.volumeSwitch);
    read.boolean("musicSwitch", data.musicSwitch);
    read.boolean("soundSwitch", data.soundSwitch);
    read.boolean("vibrationSwitch", data.vibrationSwitch);
    read.boolean("showfps", data.showfps);
    read.integer("lv", data.lv);
    read.integer("gold", data.gold);
    read.integer("gold_get", data.gold_get);
    read.stars("levelpass", data.levelpass);
    // Checked after the read, so it also catches a well-formed 0 or -3. The line added here makes
    // UserDataManager keep the original file as well.
    if (data.lv < 1) {
        out.problems.push_back("user : lv " + std::to_string(data.lv) + " is below the first level; it reads as 1");
        data.lv = 1;
    }
    // The same case-blind test as in ToJson: a member spelled "LV" is not collected here, and the
    // next save writes it as "lv".
    for (auto it = json.begin(); it != json.end(); ++it)
        if (!isKnown(it.key())) data.unknownMembers[it.key()] = it.value();
    return out;
}
