#include "progress/UserData.h"

#include "platform/log/Log.h"

#include <optional>

std::string UserData::ToJson() const {
    tw::OrderedJson o = tw::OrderedJson::object();
    o["ver"] = ver;
    o["username"] = username;
    o["lastlogin"] = lastlogin.ToString();
    o["volumeSwitch"] = volumeSwitch;
    o["musicSwitch"] = musicSwitch;
    o["soundSwitch"] = soundSwitch;
    o["vibrationSwitch"] = vibrationSwitch;
    o["showfps"] = showfps;
    o["lv"] = lv;
    o["gold"] = gold;
    o["gold_get"] = gold_get;
    o["levelpass"] = levelpass;
    return tw::WriteJson(o);
}

UserData UserData::FromJson(const tw::Json& json) {
    UserData data;
    tw::ReadJsonRecord(json, data);
    // Nothing reads lastlogin, so a bad one must not cost the player the record: it is logged and
    // stays "now". The ISO form with fractions and an offset is read to the second.
    const tw::Json* login = tw::FindMember(json, "lastlogin");
    if (!login || login->is_null()) return data;
    std::optional<tw::DateTime> parsed;
    if (login->is_string()) {
        const std::string& text = login->get_ref<const std::string&>();
        parsed = tw::DateTime::Parse(text);
        if (!parsed && text.size() > 19) parsed = tw::DateTime::Parse(text.substr(0, 19));
    }
    if (parsed)
        data.lastlogin = *parsed;
    else
        tw::Log::Warning("user : lastlogin " + tw::WriteJson(*login) + " is not a date-time; the current time is used");
    return data;
}
