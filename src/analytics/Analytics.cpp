/*
 * Forwards each analytics call to a named method on one cached native instance. Most calls go
 * through small helpers that apply the guard first, blank name or absent payload, and then look
 * for the instance. Map overloads become JSON text and join the text overloads, so both forms
 * share one guard. Calls that log, or need a native value first, check the instance themselves.
 */
#include "analytics/Analytics.h"

#include "analytics/AndroidManager.h"
#include "platform/log/Log.h"
#include "platform/native/SafeJava.h"

namespace {

// Holds the object for the class named in the header; the lookup runs on first use, not at program
// start.
tw::CachedJavaObject nativeInstance([] { return tw::JavaBridge::StaticObject(Analytics::kJavaClass); });

// Absent and empty count alike here, unlike in sendPayload, where an empty text is still a
// payload.
bool blank(const Analytics::Text& t) { return !t || t->empty(); }

void send(const std::string& method, const tw::JavaArgs& args) {
    // The instance converts to false when there is no native class, and the call is then dropped
    // silently.
    if (auto& a = Analytics::AnalyitcsInstance()) tw::SafeJava::Call(a, method, args);
}

// "Skips on empty": the first argument absent or "".
void sendUnlessBlank(const Analytics::Text& first, const std::string& method, const tw::JavaArgs& args) {
    // Only the first argument is tested; the others in args go out even when absent.
    if (!blank(first)) send(method, args);
}

// Payload operations skip an absent payload.
void sendPayload(const std::string& method, const Analytics::Text& json) {
    // Tests presence only: a present "" is sent, while std::nullopt is not.
    if (json) send(method, {json});
}

// A present map as its JSON, for the payload operations.
Analytics::Text serialized(const Analytics::Dict& dict) {
    // Keeps absence as absence so that sendPayload can skip it. A present but empty map is still
    // serialized and sent.
    if (!dict) return std::nullopt;
    return Json::Serialize(*dict);
}

} // namespace

const tw::JavaObject& Analytics::AnalyitcsInstance() { return nativeInstance.get(); }

void Analytics::LogAdjustEvent(const Text& eventToken) { sendUnlessBlank(eventToken, "logAdjustEvent", {eventToken}); }

// The token alone decides whether this is sent; a zero price or an absent currency does not stop
// it.
void Analytics::LogAdjustRevenueEvent(const Text& eventToken, double prices, const Text& currency) {
    sendUnlessBlank(eventToken, "logAdjustRevenueEvent", {eventToken, prices, currency});
}

void Analytics::UploadAdjustUserDataToServer(const Text& gameObjectName, const Text& gameObjectFuncName) {
    auto& a = AnalyitcsInstance();
    // Returning here also keeps the upload message out of the log when nothing will be uploaded.
    if (!a) return;
    tw::Log::Info("上传Adjust用户信息到服务端:");
    tw::SafeJava::Call(a, "uploadAdjustUserDataToServer", {gameObjectName, gameObjectFuncName});
}

void Analytics::LogReYunEvent(const Text& eventToken) { sendUnlessBlank(eventToken, "setTrackingEvent", {eventToken}); }

void Analytics::LogReYunEventLTV(const Text& eventName, const Text& revenue) {
    if (blank(eventName)) return;
    auto& a = AnalyitcsInstance();
    if (!a) return;
    tw::SafeJava::Call(a, "setReYunEvent", {eventName, revenue});
    // Written only once a call has been attempted. With name "buy" and no revenue the line reads
    // "LogReyunEvent:buy----".
    tw::Log::Info("LogReyunEvent:" + eventName.value_or("") + "----" + revenue.value_or(""));
}

void Analytics::LogReYunRevenueEvent(const Text& transitionID, double prices, const Text& currency,
                                     const Text& payType) {
    // The native order differs from this method's parameters: payType moves to second place and
    // the price goes last.
    send("logReYunRevenue", {transitionID, payType, currency, prices});
}

void Analytics::InitShuShuSDK(const Text& appId) {
    // send would check this too, but testing first avoids fetching the activity and its context
    // for nothing.
    if (!AnalyitcsInstance()) return;
    send("initThinkingData", {AndroidManager::GetContext(), appId});
}

void Analytics::SetThinkTrackEvent(const Text& eventName, const Text& json) {
    sendUnlessBlank(eventName, "logThinkingDataEvent", {eventName, json});
}

// Here the name is the guard, not the map: an event without a map is still sent, whereas the user
// property calls skip an absent one.
void Analytics::SetThinkTrackEvent(const Text& eventName, const Dict& dict) {
    if (blank(eventName)) return;
    // An absent map is written as null.
    send("logThinkingDataEvent", {eventName, dict ? Json::Serialize(*dict) : Json::Serialize(JsonValue())});
}

std::string Analytics::getThinkDataDistinctId() {
    auto& a = AnalyitcsInstance();
    if (!a) return "";
    return tw::SafeJava::Text(a, "getThinkingDataDistinctId");
}

void Analytics::SetThinkVistorID(const Text& vistorName) {
    sendUnlessBlank(vistorName, "setThinkingDataVisitorID", {vistorName});
}

void Analytics::SetThinkLoginID(const Text& loginID) { sendUnlessBlank(loginID, "setThinkingDataUserID", {loginID}); }

void Analytics::SetThinkLogout() { send("setThinkingDataLogout", {}); }

void Analytics::SetThinkSuperProperties(const Dict& dict) {
    sendPayload("setThinkingDataUserSuperProperty", serialized(dict));
}

void Analytics::UnsetThinkProperties(const Text& propertiesName) {
    sendUnlessBlank(propertiesName, "unSetThinkingDataUserSuperProperty", {propertiesName});
}

void Analytics::SetThinkTimeTrackEvent(const Text& timeEventName) {
    sendUnlessBlank(timeEventName, "logThinkingDataTimeEvent", {timeEventName});
}

void Analytics::SetThinkUser(const Text& json) { sendPayload("setThinkingDataUserProperty", json); }
// serialized returns a Text, so this picks the text overload and cannot call itself.
void Analytics::SetThinkUser(const Dict& dict) { SetThinkUser(serialized(dict)); }

void Analytics::SetThinkUserOnce(const Text& json) { sendPayload("setThinkingDataUserOnce", json); }
void Analytics::SetThinkUserOnce(const Dict& dict) { SetThinkUserOnce(serialized(dict)); }

void Analytics::SetThinkUserAdd(const Text& json) { sendPayload("setThinkingDataUserAdd", json); }
void Analytics::SetThinkUserAdd(const Dict& dict) { SetThinkUserAdd(serialized(dict)); }

void Analytics::DeleteThinkUser() { send("deleteThinkingDataUser", {}); }

// Has no guard on its argument, so an absent text is passed on as it is.
void Analytics::SaveAttribution(const Text& att) { send("setAdjustNetwork", {att}); }
