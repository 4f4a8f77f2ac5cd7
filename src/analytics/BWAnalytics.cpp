/*
 * Packs page, container, action and status values with an argument list and sends them to one
 * cached native manager. Argument lists are flattened to a single text by ArgsText just before the
 * call. Nearly all events go through sendToBW, which drops them when there is no manager;
 * initialisation and the device id query check the manager themselves. Nothing here checks that
 * InitBWAnalytics ran first, so that order is up to the caller.
 */
#include "analytics/BWAnalytics.h"

#include "analytics/AndroidManager.h"
#include "platform/native/SafeJava.h"

namespace {

tw::CachedJavaObject nativeManager([] { return tw::JavaBridge::StaticObject(BWAnalytics::kJavaClass); });
// A second cache on top of AndroidManager's own, likewise filled on first use.
tw::CachedJavaObject hostActivity([] { return AndroidManager::GetCurrentlyActivity(); });

void sendToBW(const std::string& method, const tw::JavaArgs& args) {
    // The method name is passed as text, so a misspelling compiles and only shows up when the
    // native call is made.
    if (auto& m = BWAnalytics::AnalyitcsInstance()) tw::SafeJava::Call(m, method, args);
}

} // namespace

BWAnalytics::ArgumentList BWAnalytics::Args(const std::string& key, const std::string& value) {
    // The outer braces make the list and the inner ones a map with one entry, so key "levelid" and
    // value "7" serialize as [{"levelid":"7"}].
    return {JsonMap{{key, value}}};
}

BWAnalytics::ArgumentList BWAnalytics::Args(const std::string& key, int value) {
    // Goes through the text overload, so the number 7 arrives in the JSON as "7", in quotes.
    return Args(key, std::to_string(value));
}

// The empty case is handled apart so that the native side gets "" and not an empty JSON array.
std::string BWAnalytics::ArgsText(const ArgumentList& args) { return args.empty() ? "" : Json::Serialize(args); }

const tw::JavaObject& BWAnalytics::AnalyitcsInstance() { return nativeManager.get(); }
tw::JavaObject BWAnalytics::currentlyActivity() { return hostActivity.get(); }

void BWAnalytics::InitBWAnalytics(const std::string& appName, const std::string& appId, const std::string& url) {
    auto& m = AnalyitcsInstance();
    if (!m) return;
    tw::JavaObject activity = currentlyActivity();
    // Without an activity the context is an empty object, and initialisation is still attempted
    // with it.
    tw::JavaObject context = activity ? tw::SafeJava::Object(activity, "getApplicationContext") : tw::JavaObject();
    tw::SafeJava::Call(m, "initThinkingData", {context, appName, appId, url});
}

void BWAnalytics::LogLaunchWithType(const std::string& type, const std::string& reason, const ArgumentList& args) {
    // The arguments must follow the native method's order; the texts share one type, so swapping
    // two would still compile.
    sendToBW("logLaunchEventWithType", {type, reason, ArgsText(args)});
}

void BWAnalytics::LogPageViewBeginEventWithPage(const std::string& page, const ArgumentList& args) {
    sendToBW("logPageViewBeginEventWithPage", {page, ArgsText(args)});
}

void BWAnalytics::LogPageViewEndEventWithPage(const std::string& page, const ArgumentList& args) {
    sendToBW("logPageViewEndEventWithPage", {page, ArgsText(args)});
}

void BWAnalytics::LogClickEventWithPage(const std::string& page, const std::string& container,
                                        const std::string& action, const ArgumentList& args) {
    sendToBW("logClickEventWithPage", {page, container, action, ArgsText(args)});
}

void BWAnalytics::LogTaskEventWithPageNew(const std::string& page, const std::string& container,
                                          const std::string& action, bool status, const ArgumentList& args) {
    // Calls the native method without the "Ads" ending, although this C++ name is the one ending
    // in "New". The other task method calls the "Ads" one.
    sendToBW("logTaskEventWithPage", {page, container, action, status, ArgsText(args)});
}

void BWAnalytics::LogTaskEventWithPage(const std::string& page, const std::string& container, const std::string& action,
                                       bool status, const std::optional<std::string>& args) {
    // Bypasses ArgsText: the caller supplies finished text, and std::nullopt stays distinct from
    // "".
    sendToBW("logTaskEventWithPageAds", {page, container, action, status, args});
}

void BWAnalytics::LogShowEventWithPage(const std::string& page, const std::string& container, const std::string& action,
                                       const ArgumentList& args) {
    sendToBW("logShowEventWithPage", {page, container, action, ArgsText(args)});
}

void BWAnalytics::SetUserProperty(const std::string& userProperty, bool once) {
    // The flag travels with the property in one call; nothing is remembered here about properties
    // already set.
    sendToBW("setUserProperty", {userProperty, once});
}

void BWAnalytics::AddUserProperty(const std::string& userProperty) { sendToBW("addUserProperty", {userProperty}); }
void BWAnalytics::UpdateUserProperty() { sendToBW("updateUserProperty", {}); }
void BWAnalytics::ResetSession() { sendToBW("resetSession", {}); }
// Java method names are case-sensitive, so the capital "I" here and the small "i" in the
// interstitial call are not interchangeable.
void BWAnalytics::IncreaseRewardShowCount() { sendToBW("IncreaseRewardShowCount", {}); }
void BWAnalytics::IncreaseInterstitialShowCount() { sendToBW("increaseInterstitialShowCount", {}); }
void BWAnalytics::IncreaseNativeShowCount() { sendToBW("IncreaseNativeShowCount", {}); }
void BWAnalytics::IncreaseBannerShowCount() { sendToBW("IncreaseBannerShowCount", {}); }
void BWAnalytics::IncreaseSplashShowCount() { sendToBW("IncreaseSplashShowCount", {}); }
void BWAnalytics::InterspageShowCount() {}

void BWAnalytics::UpdateTrackerNetwork(const std::string& network, const std::string& campaign,
                                       const std::string& adGroup, const std::string& creative) {
    // Four texts in a row, from network down to creative; the compiler cannot catch a mix-up in
    // their order.
    sendToBW("updateTrackerNetwork", {network, campaign, adGroup, creative});
}

std::string BWAnalytics::GetDeviceId() {
    // Checks the manager itself because sendToBW returns nothing and this call needs an answer.
    auto& m = AnalyitcsInstance();
    if (!m) return "";
    return tw::SafeJava::Text(m, "getDistinctId");
}
