/*
 * Each request becomes one named Java call on the object that Awake fetches, and the native side's
 * replies come back later as text to receivers registered by name. Callback turns a plain message
 * into its event through one lookup table, while the other receivers hand their text on unparsed.
 * Awake has to run before any request, because until then the Java object is empty. Each event is
 * raised with the scene object's name first, under which a listener's error is logged.
 */
#include "ads/AdsManager.h"

#include "analytics/AndroidManager.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/native/NativeMessages.h"
#include "platform/native/SafeJava.h"

#include <map>

namespace {

using Event = tw::Event<> AdsManager::*;

// Messages that only raise their event; the two init messages also set the flag.
const std::map<std::string, Event>& messageEvents() {
    // Keyed by std::string so that a lookup compares text, not the addresses of the constants. The
    // two init events stay out: Callback handles them before it looks here, and SubscriberCount
    // adds them separately, so an entry here would count them twice.
    static const std::map<std::string, Event> table = {
        {AdsManager::SPLASH_REQUEST, &AdsManager::onSplashRequest},
        {AdsManager::SPLASH_LOADED, &AdsManager::onSplashLoaded},
        {AdsManager::SPLASH_FAILED, &AdsManager::onSplashLoadedFailed},
        {AdsManager::SPLASH_IMPRESSION, &AdsManager::onSplashImpression},
        {AdsManager::BANNER_IM, &AdsManager::onBannerImpression},
        {AdsManager::BANNER_CLICK, &AdsManager::onBannerClick},
        {AdsManager::BANNER_FAILED, &AdsManager::onBannerLoadedFailed},
        {AdsManager::INTERSTITIAL_REQUESTING, &AdsManager::onInterstitialRequest},
        {AdsManager::INTERSTITIAL_LOADED, &AdsManager::onInterstitialLoaded},
        {AdsManager::INTERSTITIAL_FAILED, &AdsManager::onInterstitialLoadedFailed},
        {AdsManager::INTERSTITIAL_OPEN, &AdsManager::onInterstitialOpen},
        {AdsManager::INTERSTITIAL_CLOSE, &AdsManager::onInterstitialClose},
        {AdsManager::INTERSTITIAL_CLICK, &AdsManager::onInterstitialClick},
        {AdsManager::REWARD_REQUESTING, &AdsManager::onRewardRequest},
        {AdsManager::REWARD_LOADED, &AdsManager::onRewardLoaded},
        {AdsManager::REWARD_FAILED, &AdsManager::onRewardLoadFialed},
        {AdsManager::REWARD_OPEN, &AdsManager::onRewardOpen},
        // Closed before its end.
        {AdsManager::REWARD_CLOSE, &AdsManager::onRewardInterrupt},
        {AdsManager::REWARD_PLAY_ERROR, &AdsManager::onRewardPlayError},
        {AdsManager::REWARD_COMPLETE, &AdsManager::onRewardComplete},
        {AdsManager::REWARD_CLICK, &AdsManager::onRewardClick},
        {AdsManager::NATIVE_LOADED, &AdsManager::onNativeLoaded},
        {AdsManager::NATIVE_FAILED, &AdsManager::onNativeLoadedFailed},
        {AdsManager::NATIVE_CLICK, &AdsManager::onNativeClick},
        {AdsManager::NATIVE_OPEN, &AdsManager::onNativeOpen},
        {AdsManager::NATIVE_CLOSE, &AdsManager::onNativeClose},
        {AdsManager::INTERSPAGE_LOADED, &AdsManager::onIntersPageLoaded},
        {AdsManager::INTERSPAGE_FAILED, &AdsManager::onIntersPageLoadedFailed},
        {AdsManager::INTERSPAGE_OPEN, &AdsManager::onIntersPageOpen},
        {AdsManager::INTERSPAGE_CLOSE, &AdsManager::onIntersPageClose},
        {AdsManager::INTERSPAGE_CLICK, &AdsManager::onIntersPageClick},
    };
    return table;
}

// The flag belongs to the process, not to a component, so the Awake of a second AdsManager
// registers nothing again. The strings are the names messages are matched by; they must stay as
// they are even if a C++ method is renamed.
void registerReceivers() {
    static bool done = false;
    if (done) return;
    done = true;
    tw::NativeMessages::Register<AdsManager>("Callback", &AdsManager::Callback);
    tw::NativeMessages::Register<AdsManager>("GetIDCallback", &AdsManager::GetIDCallback);
    tw::NativeMessages::Register<AdsManager>("ImpressionCallback", &AdsManager::ImpressionCallback);
    tw::NativeMessages::Register<AdsManager>("AnalyticsCallback", &AdsManager::AnalyticsCallback);
    tw::NativeMessages::Register<AdsManager>("ReyunAttributionCallback", &AdsManager::ReyunAttributionCallback);
}

// Asked for anew by each request that passes it; no activity is stored here between calls.
tw::JavaObject activity() { return AndroidManager::GetCurrentlyActivity(); }

} // namespace

// While a first component lives, a second one leaves instance alone, yet still persists across
// scenes and takes its own handle to the Java object. The handle is fetched only here, so if it
// comes back empty, later requests on this component fail too.
void AdsManager::Awake() {
    registerReceivers();
    if (!instance) instance = this;
    gameObject().DontDestroyOnLoad();
    AndroidAdsManager = tw::JavaBridge::StaticObject(kJavaClass);
}

// Sums three groups that together cover each event of the class: the two init events, the table's
// events and the four that carry text. One listener on onInitAdsSucceed and two on
// onRewardComplete give 3. A new event is counted only once it joins one of the groups.
int AdsManager::SubscriberCount() const {
    int n = onInitAdsSucceed.listenerCount() + onInitAdsFailed.listenerCount();
    for (auto& [message, event] : messageEvents()) n += (this->*event).listenerCount();
    // These four share one type, tw::Event<const std::string&>, which the braced list needs to
    // deduce its element type; an event with other arguments cannot join it.
    for (auto event : {&AdsManager::onGetAdvertismentID, &AdsManager::onImpressionDataCallback,
                       &AdsManager::onAnalyticsCallback, &AdsManager::onReyunAttributionCallback})
        n += (this->*event).listenerCount();
    return n;
}

// Only starts the initialization. The outcome arrives as INIT_SUCCEED or INIT_FAIL in Callback, so
// isInitAdsSucceed is unchanged when this returns.
void AdsManager::Init() {
    tw::Log::Info("初始化广告");
    if (!AndroidAdsManager) {
        tw::Log::Error("聚合初始化异常");
        return;
    }
    tw::SafeJava::Call(AndroidAdsManager, "initAds", {activity()});
}

// Hands on the text of getRealCountry as it comes. A failed call also gives "", so a caller cannot
// tell it from an empty answer.
std::string AdsManager::GetIPAddress() { return tw::SafeJava::Text(AndroidAdsManager, "getRealCountry", {}); }
bool AdsManager::CheckGdprStatus() { return tw::SafeJava::Bool(AndroidAdsManager, "getGDPRStatus", {}); }
void AdsManager::LoadSplash(bool isTop) { tw::SafeJava::Call(AndroidAdsManager, "loadSplash", {activity(), isTop}); }
void AdsManager::ShowSplash() { tw::SafeJava::Call(AndroidAdsManager, "showSplash", {activity()}); }
void AdsManager::ShowBanner(bool isTop) { tw::SafeJava::Call(AndroidAdsManager, "showBanner", {activity(), isTop}); }
void AdsManager::HideBanenr() { tw::SafeJava::Call(AndroidAdsManager, "hideBanner", {}); }
// False means either that no ad is ready or that the call failed; only the log tells them apart.
bool AdsManager::IsAvailableInterstitial() {
    return tw::SafeJava::Bool(AndroidAdsManager, "hasInterstitial", {activity()});
}
// Does not check availability itself; callers ask IsAvailableInterstitial first, as ADManager
// does.
void AdsManager::ShowInterstitial(const std::string& scenes) {
    tw::SafeJava::Call(AndroidAdsManager, "showInterstitial", {activity(), scenes});
}
bool AdsManager::IsAvailableIntersPage() {
    return tw::SafeJava::Bool(AndroidAdsManager, "hasIntersPage", {activity()});
}
void AdsManager::ShowIntersPage(const std::string& scenes) {
    tw::SafeJava::Call(AndroidAdsManager, "showIntersPage", {activity(), scenes});
}
// This check and ShowRewardVideo have the signatures of the two member pointers that
// ADManager::showAfterWait takes, as the interstitial pair does, so changing one means changing
// that too.
bool AdsManager::IsAvailableRewardVideo() {
    return tw::SafeJava::Bool(AndroidAdsManager, "hasRewardVideo", {activity()});
}
void AdsManager::ShowRewardVideo(const std::string& scenes) {
    tw::SafeJava::Call(AndroidAdsManager, "showRewardVideo", {activity(), scenes});
}
// Server-side reward verification and the advertising-id prompt exist on the other phone platform only.
void AdsManager::ShowRewardVideoVerify(const std::string&) {}
void AdsManager::GetIOSIDFA() {}
void AdsManager::AgreeGDPR(bool isAuthorization) {
    tw::SafeJava::Call(AndroidAdsManager, "agreeGDPR", {isAuthorization});
}
void AdsManager::AgreeCOPPA(bool state) { tw::SafeJava::Call(AndroidAdsManager, "agreeCOPPA", {state}); }
// Returns no result: success or failure comes later as INTERSTITIAL_LOADED or INTERSTITIAL_FAILED.
void AdsManager::LoadInterstitialAD() { tw::SafeJava::Call(AndroidAdsManager, "loadInterstitialAd", {activity()}); }
void AdsManager::LoadRewardedAD() { tw::SafeJava::Call(AndroidAdsManager, "loadRewardedAd", {activity()}); }
void AdsManager::LoadNative(double weight, double height) {
    tw::SafeJava::Call(AndroidAdsManager, "loadNativeAd", {activity(), weight, height});
}
// Passes no activity, unlike the other three availability checks. The argument list has to fit the
// Java method, or the call is logged as failed and answers false.
bool AdsManager::IsAvailableNative() { return tw::SafeJava::Bool(AndroidAdsManager, "hasNative", {}); }
void AdsManager::ShowNative(double x, double y) {
    tw::SafeJava::Call(AndroidAdsManager, "showNativeAd", {activity(), x, y});
}
void AdsManager::HideNative() { tw::SafeJava::Call(AndroidAdsManager, "hideNative", {}); }
void AdsManager::SetAdSoundEnable(bool isEnable) {
    tw::SafeJava::Call(AndroidAdsManager, "setAdSoundEnable", {isEnable});
}
void AdsManager::SetTopOnChannel(const std::string& channel) {
    tw::SafeJava::Call(AndroidAdsManager, "setChannel", {channel});
}
void AdsManager::SetTopOnSupChannel(const std::string& channel) {
    tw::SafeJava::Call(AndroidAdsManager, "setSubChannel", {channel});
}
// The Java method has a different name, showAppDialog, so search for that on the native side.
void AdsManager::SetDownloadDialog(bool isShow) { tw::SafeJava::Call(AndroidAdsManager, "showAppDialog", {isShow}); }

// A null message is logged as empty text and dropped before it is dereferenced. Matching is exact:
// "REWARD_CLOSE" raises onRewardInterrupt, while a text without an entry is only logged.
void AdsManager::Callback(const std::optional<std::string>& message) {
    tw::Log::Info("VLSDK.AdsManager.Callback - " + message.value_or(""));
    if (!message) return;
    if (*message == INIT_SUCCEED) {
        // Set before the event, so a listener that asks IsAdsInitSucceed already sees the new
        // value.
        isInitAdsSucceed = true;
        onInitAdsSucceed.Invoke(gameObject().name());
        return;
    }
    if (*message == INIT_FAIL) {
        // Also takes back an earlier success.
        isInitAdsSucceed = false;
        onInitAdsFailed.Invoke(gameObject().name());
        return;
    }
    auto it = messageEvents().find(*message);
    if (it != messageEvents().end()) (this->*(it->second)).Invoke(gameObject().name());
}

// Does not log the id, unlike the other four receivers.
void AdsManager::GetIDCallback(const std::string& id) { onGetAdvertismentID.Invoke(gameObject().name(), id); }

// The text goes out by reference; a listener that needs it after the call must keep a copy.
void AdsManager::ImpressionCallback(const std::string& data) {
    tw::Log::Info("用户级别的数据返回" + data);
    onImpressionDataCallback.Invoke(gameObject().name(), data);
}

void AdsManager::AnalyticsCallback(const std::string& network) {
    tw::Log::Info("adjustnetwork返回" + network);
    onAnalyticsCallback.Invoke(gameObject().name(), network);
}

void AdsManager::ReyunAttributionCallback(const std::string& attribution) {
    tw::Log::Info("热云归因数据返回" + attribution);
    onReyunAttributionCallback.Invoke(gameObject().name(), attribution);
}
