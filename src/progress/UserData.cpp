#include "progress/UserData.h"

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
    if (const tw::Json* login = tw::FindMember(json, "lastlogin"); login && !login->is_null()) {
        if (!login->is_string()) throw tw::JsonError("lastlogin: expected a date-time text, got " + std::string(login->type_name()));
        auto parsed = tw::DateTime::Parse(login->get<std::string>());
        if (!parsed) throw tw::JsonError("lastlogin: \"" + login->get<std::string>() + "\" is not a date-time");
        data.lastlogin = *parsed;
    }
    return data;
}
