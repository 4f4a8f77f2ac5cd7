// The player record: level reached, best stars per level, gold and the switches.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/json/Json.h"

#include <string>
#include <vector>

struct UserData {
    int ver = 1;
    std::string username;
    tw::DateTime lastlogin = tw::DateTime::Now();
    bool volumeSwitch = true;
    bool musicSwitch = true;
    bool soundSwitch = true;
    bool vibrationSwitch = true;
    bool showfps = false;
    // Id of the highest level unlocked.
    int lv = 1;
    int gold = 0;
    // Gold earned and not yet added to `gold`.
    int gold_get = 0;
    // Best stars of level k at k - 1; 0 for none yet.
    std::vector<int> levelpass;

    // Compact JSON, members in the record file's order, lastlogin as "yyyy-MM-dd HH:mm:ss".
    std::string ToJson() const;
    // Members matched ignoring case; absent ones keep their defaults. Throws tw::JsonError on a member
    // of the wrong type; a lastlogin that is not a date-time is logged and left at its default.
    static UserData FromJson(const tw::Json& json);
};

// Every member but lastlogin, which is read and written in its date-time text form.
template <>
struct tw::JsonRecord<UserData> {
    static constexpr auto fields = std::make_tuple(
        tw::JsonField("ver", &UserData::ver), tw::JsonField("username", &UserData::username),
        tw::JsonField("volumeSwitch", &UserData::volumeSwitch), tw::JsonField("musicSwitch", &UserData::musicSwitch),
        tw::JsonField("soundSwitch", &UserData::soundSwitch),
        tw::JsonField("vibrationSwitch", &UserData::vibrationSwitch), tw::JsonField("showfps", &UserData::showfps),
        tw::JsonField("lv", &UserData::lv), tw::JsonField("gold", &UserData::gold),
        tw::JsonField("gold_get", &UserData::gold_get), tw::JsonField("levelpass", &UserData::levelpass));
};
