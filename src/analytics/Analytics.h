// Attribution event tokens, named track events with a JSON payload and user properties, each one method of
// the native analytics class com.velmor.analytics.Analytics. Without that class every call does nothing; a
// call the native side refuses or throws from is logged and answers neutrally (SafeJava).
// Guards: "skips on empty" returns at once when the first argument is absent or ""; "skips on absent" when
// the payload is absent.
#pragma once

#include "analytics/Json.h"
#include "platform/native/JavaBridge.h"

#include <optional>
#include <string>

// A text or map argument may be absent: pass Analytics::Text() or Analytics::Dict().
class Analytics {
public:
    static constexpr const char* kJavaClass = "com.velmor.analytics.Analytics";
    using Text = std::optional<std::string>;
    using Dict = std::optional<JsonMap>;

    // The native instance, taken on first use.
    static const tw::JavaObject& AnalyitcsInstance();

    static void LogAdjustEvent(const Text& eventToken);                                             // skips on empty
    static void LogAdjustRevenueEvent(const Text& eventToken, double prices, const Text& currency); // skips on empty
    // The native side answers with a message to that object's operation.
    static void UploadAdjustUserDataToServer(const Text& gameObjectName, const Text& gameObjectFuncName);
    static void LogReYunEvent(const Text& eventToken);                        // skips on empty
    static void LogReYunEventLTV(const Text& eventName, const Text& revenue); // skips on empty
    static void LogReYunRevenueEvent(const Text& transitionID, double prices, const Text& currency,
                                     const Text& payType);
    static void InitShuShuSDK(const Text& appId);
    static void SetThinkTrackEvent(const Text& eventName, const Text& json); // skips on empty
    static void SetThinkTrackEvent(const Text& eventName, const Dict& dict); // skips on empty
    // "" without the native class.
    static std::string getThinkDataDistinctId();
    static void SetThinkVistorID(const Text& vistorName); // skips on empty
    static void SetThinkLoginID(const Text& loginID);     // skips on empty
    static void SetThinkLogout();
    static void SetThinkSuperProperties(const Dict& dict);         // skips on absent
    static void UnsetThinkProperties(const Text& propertiesName);  // skips on empty
    static void SetThinkTimeTrackEvent(const Text& timeEventName); // skips on empty
    static void SetThinkUser(const Text& json);                    // skips on absent
    static void SetThinkUser(const Dict& dict);                    // skips on absent
    static void SetThinkUserOnce(const Text& json);                // skips on absent
    static void SetThinkUserOnce(const Dict& dict);                // skips on absent
    static void SetThinkUserAdd(const Text& json);                 // skips on absent
    static void SetThinkUserAdd(const Dict& dict);                 // skips on absent
    static void DeleteThinkUser();
    static void SaveAttribution(const Text& att);
};
