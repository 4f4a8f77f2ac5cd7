// The player record: level reached, best stars per level, gold and the switches.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/json/Json.h"

#include <string>
#include <vector>

struct UserData {
    // The most stars a level has.
    static constexpr int kMaxStars = 3;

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
    // Members this version does not know (a newer one may have written them), written back after the known
    // ones, in the order they were read.
    tw::OrderedJson unknownMembers = tw::OrderedJson::object();

    // Compact JSON, members in the record file's order, lastlogin in the ISO 8601 round-trip form.
    std::string ToJson() const;

    struct Read;
    // Members matched ignoring case; absent ones keep their defaults. Every member is read on its own: a
    // value whose intent is clear is taken ("7" for 7, 1 for true), a level below 1 reads as 1 and star
    // counts are kept within 0 to kMaxStars; anything else keeps the member's default. Each such member is
    // named in `problems`. Throws tw::JsonError only when the document is not an object.
    static Read FromJson(const tw::OrderedJson& json);
};

struct UserData::Read {
    UserData data;
    // One line per member that was not taken as it stood, naming it.
    std::vector<std::string> problems;
};
