/*
 * Turns a map of values into JSON text and passes it to Analytics as a track event or a user
 * payload. Conversion visits the value held by each JsonValue and recurses through nested lists
 * and maps before the tree is written out. The write calls empty the caller's map, and the shared
 * instance pointer is set only by the init call.
 */
#include "analytics/AnalyticManager.h"

#include "analytics/Analytics.h"
#include "platform/core/Utf8.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace {

// Declared ahead of Convert because its list and map cases call back into it for their elements.
tw::OrderedJson toLibraryJson(const JsonValue& value);

// Every overload returns the same type, as std::visit requires. A new alternative in JsonValue's
// storage needs a matching overload here.
struct Convert {
    tw::OrderedJson operator()(std::monostate) const { return nullptr; }
    tw::OrderedJson operator()(bool v) const { return v; }
    // A single character goes out as text holding its UTF-8 bytes, not as its code number.
    tw::OrderedJson operator()(char32_t v) const { return tw::EncodeUtf8(std::u32string(1, v)); }
    tw::OrderedJson operator()(const std::string& v) const { return v; }
    tw::OrderedJson operator()(int64_t v) const { return v; }
    tw::OrderedJson operator()(uint64_t v) const { return v; }
    tw::OrderedJson operator()(float v) const { return v; }
    tw::OrderedJson operator()(double v) const { return v; }
    tw::OrderedJson operator()(const JsonList& list) const {
        tw::OrderedJson a = tw::OrderedJson::array();
        for (auto& e : list) a.push_back(toLibraryJson(e));
        return a;
    }
    tw::OrderedJson operator()(const JsonMap& map) const {
        tw::OrderedJson o = tw::OrderedJson::object();
        for (auto& [k, v] : map) o[k] = toLibraryJson(v);
        return o;
    }
    tw::OrderedJson operator()(const JsonValue::Other& v) const { return v.text; }
};

tw::OrderedJson toLibraryJson(const JsonValue& value) { return std::visit(Convert{}, value.storage()); }

} // namespace

AnalyticManager::~AnalyticManager() {
    // A later manager may have taken over the pointer, so only the current holder clears it.
    if (inst == this) inst = nullptr;
}

void AnalyticManager::InitAnalyticManager() { inst = this; }

void AnalyticManager::LogAdjustEvent(const std::string& _event) { Analytics::LogAdjustEvent(_event); }

std::string AnalyticManager::ToJson(const JsonMap& dict) { return tw::WriteJson(toLibraryJson(JsonValue(dict))); }

void AnalyticManager::WriteAnalytic(const std::string& analyticType, JsonMap& dict) {
    // The text must be made before the clear, which runs whether or not the event can be sent.
    std::string json = ToJson(dict);
    dict.clear();
    Analytics::SetThinkTrackEvent(analyticType, Analytics::Text(json));
    tw::Log::Info("<color=#797979>WriteAnalytic : " + analyticType + " , jsonData : " + json + "</color>");
}

void AnalyticManager::WriteUser(JsonMap& dict) {
    // The payload is always present, so even an empty map passes the absent check in Analytics.
    std::string json = ToJson(dict);
    dict.clear();
    Analytics::SetThinkUser(Analytics::Text(json));
}

void AnalyticManager::WriteUserOnce(JsonMap& dict) {
    std::string json = ToJson(dict);
    dict.clear();
    Analytics::SetThinkUserOnce(Analytics::Text(json));
}
