// The game's analytics events, each forwarded to one method of the native analytics manager
// (com.velmor.analytics.thinking.ThinkingManager). An event is a page, a container, an action and an argument
// list, which crosses as one text: "" for an empty list, else its compact JSON. Without the native manager
// every call does nothing; a call the native side refuses or throws from is logged and answers neutrally
// (SafeJava), so no failure of the SDK reaches the game.
//
//   BWAnalytics::LogTaskEventWithPageNew("levelpage", "content", "level", true, BWAnalytics::Args("levelid", lv));
//   BWAnalytics::LogShowEventWithPage("levelshow", "window", "show");
#pragma once

#include "analytics/Json.h"
#include "platform/native/JavaBridge.h"

#include <optional>
#include <string>
#include <vector>

class BWAnalytics {
public:
    static constexpr const char* kJavaClass = "com.velmor.analytics.thinking.ThinkingManager";
    // Ordered; each element a map of text to text (usually one entry) or a plain text.
    using ArgumentList = std::vector<JsonValue>;

    // A list holding one map with one entry; numbers are written in decimal as text.
    static ArgumentList Args(const std::string& key, const std::string& value);
    static ArgumentList Args(const std::string& key, int value);
    // "" for an empty list, else Serialize of it.
    static std::string ArgsText(const ArgumentList& args);

    // The native manager and the host activity, taken on first use.
    static const tw::JavaObject& AnalyitcsInstance();
    static tw::JavaObject currentlyActivity();

    static void InitBWAnalytics(const std::string& appName, const std::string& appId, const std::string& url);
    static void LogLaunchWithType(const std::string& type, const std::string& reason, const ArgumentList& args = {});
    static void LogPageViewBeginEventWithPage(const std::string& page, const ArgumentList& args = {});
    static void LogPageViewEndEventWithPage(const std::string& page, const ArgumentList& args = {});
    static void LogClickEventWithPage(const std::string& page, const std::string& container, const std::string& action,
                                      const ArgumentList& args = {});
    static void LogTaskEventWithPageNew(const std::string& page, const std::string& container,
                                        const std::string& action, bool status, const ArgumentList& args = {});
    // The text goes out exactly as given, absent included.
    static void LogTaskEventWithPage(const std::string& page, const std::string& container, const std::string& action,
                                     bool status, const std::optional<std::string>& args);
    static void LogShowEventWithPage(const std::string& page, const std::string& container, const std::string& action,
                                     const ArgumentList& args = {});
    static void SetUserProperty(const std::string& userProperty, bool once);
    static void AddUserProperty(const std::string& userProperty);
    static void UpdateUserProperty();
    static void ResetSession();
    static void IncreaseRewardShowCount();
    static void IncreaseInterstitialShowCount();
    static void IncreaseNativeShowCount();
    static void IncreaseBannerShowCount();
    static void IncreaseSplashShowCount();
    // The native manager has no counter for static interstitials.
    static void InterspageShowCount();
    static void UpdateTrackerNetwork(const std::string& network, const std::string& campaign,
                                     const std::string& adGroup, const std::string& creative);
    // "" without the native manager.
    static std::string GetDeviceId();
};
