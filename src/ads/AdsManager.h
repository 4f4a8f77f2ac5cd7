// The scene component through which the game talks to the native ad manager (com.velmor.ads.AdsManager):
// each request is one native call with the host activity, and the native side's text messages, delivered
// between frames to the scene object "AdsManager", become events.
//
// The splash screen creates it:
//   auto* go = tw::GameObject::Create("AdsManager");
//   go->DontDestroyOnLoad();
//   go->AddComponent<AdsManager>();
//   AdsManager::instance->Init();
//   AdsManager::instance->onSplashLoaded.AddListener([] { AdsManager::instance->ShowSplash(); });
// Owners that end before it (scenes, the splash) subscribe through AdsSubscriptions.
#pragma once

#include "platform/core/Component.h"
#include "platform/native/JavaBridge.h"
#include "platform/ui/Event.h"

#include <optional>
#include <string>

class AdsManager : public tw::Component {
public:
    // The native ad manager's Java class, and the scene object the SDK's messages go to.
    static constexpr const char* kJavaClass = "com.velmor.ads.AdsManager";
    static constexpr const char* kObjectName = "AdsManager";
    // The first AdsManager created; not replaced by later ones while it lives.
    static inline tw::Ref<AdsManager> instance;

    // The native side's messages.
    static constexpr const char* INIT_SUCCEED = "INIT_SUCCEED";
    static constexpr const char* INIT_FAIL = "INIT_FAIL";
    static constexpr const char* NEED_SHOW_GDPR = "NEED_SHOW_GDPR";
    static constexpr const char* SPLASH_REQUEST = "SPLASH_REQUEST";
    static constexpr const char* SPLASH_LOADED = "SPLASH_LOADED";
    static constexpr const char* SPLASH_FAILED = "SPLASH_FAILED";
    static constexpr const char* SPLASH_IMPRESSION = "SPLASH_IMPRESSION";
    static constexpr const char* BANNER_IM = "BANNER_IMPRESSION";
    static constexpr const char* BANNER_CLICK = "BANNER_CLICK";
    static constexpr const char* BANNER_FAILED = "BANNER_FAILED";
    static constexpr const char* INTERSTITIAL_REQUESTING = "INTERSTITIAL_REQUESTING";
    static constexpr const char* INTERSTITIAL_LOADED = "INTERSTITIAL_LOADED";
    static constexpr const char* INTERSTITIAL_FAILED = "INTERSTITIAL_FAILED";
    static constexpr const char* INTERSTITIAL_OPEN = "INTERSTITIAL_OPEN";
    static constexpr const char* INTERSTITIAL_CLOSE = "INTERSTITIAL_CLOSE";
    static constexpr const char* INTERSTITIAL_CLICK = "INTERSTITIAL_CLICK";
    static constexpr const char* REWARD_REQUESTING = "REWARD_REQUESTING";
    static constexpr const char* REWARD_LOADED = "REWARD_LOADED";
    static constexpr const char* REWARD_FAILED = "REWARD_FAILED";
    static constexpr const char* REWARD_OPEN = "REWARD_OPEN";
    static constexpr const char* REWARD_CLOSE = "REWARD_CLOSE";
    static constexpr const char* REWARD_PLAY_ERROR = "REWARD_PLAY_ERROR";
    static constexpr const char* REWARD_COMPLETE = "REWARD_COMPLETE";
    static constexpr const char* REWARD_CLICK = "REWARD_CLICK";
    static constexpr const char* NATIVE_LOADED = "NATIVE_LOADED";
    static constexpr const char* NATIVE_FAILED = "NATIVE_FAILED";
    static constexpr const char* NATIVE_CLICK = "NATIVE_CLICK";
    static constexpr const char* NATIVE_OPEN = "NATIVE_OPEN";
    static constexpr const char* NATIVE_CLOSE = "NATIVE_CLOSE";
    static constexpr const char* INTERSPAGE_LOADED = "INTERSPAGE_LOADED";
    static constexpr const char* INTERSPAGE_FAILED = "INTERSPAGE_FAILED";
    static constexpr const char* INTERSPAGE_OPEN = "INTERSPAGE_OPEN";
    static constexpr const char* INTERSPAGE_CLOSE = "INTERSPAGE_CLOSE";
    static constexpr const char* INTERSPAGE_CLICK = "INTERSPAGE_CLICK";

    // The native ad manager: "instance" of com.velmor.ads.AdsManager, taken on creation; empty without it.
    tw::JavaObject AndroidAdsManager;
    bool isInitAdsSucceed = false;

    tw::Event<const std::string&> onGetAdvertismentID;
    tw::Event<> onInitAdsSucceed, onInitAdsFailed;
    tw::Event<> onSplashRequest, onSplashLoadedFailed, onSplashLoaded, onSplashImpression;
    tw::Event<> onBannerImpression, onBannerLoadedFailed, onBannerClick;
    tw::Event<> onInterstitialRequest, onInterstitialLoaded, onInterstitialLoadedFailed, onInterstitialClick,
        onInterstitialOpen, onInterstitialClose;
    tw::Event<> onIntersPageLoaded, onIntersPageLoadedFailed, onIntersPageClick, onIntersPageOpen, onIntersPageClose;
    tw::Event<> onNativeLoaded, onNativeLoadedFailed, onNativeClick, onNativeOpen, onNativeClose;
    tw::Event<> onRewardRequest, onRewardLoaded, onRewardLoadFialed, onRewardOpen, onRewardClick, onRewardPlayError,
        onRewardInterrupt, onRewardComplete;
    tw::Event<const std::string&> onImpressionDataCallback, onAnalyticsCallback, onReyunAttributionCallback;

    void Awake() override;

    // Subscribers of all its events together (a scene that forgets to end its subscriptions shows here).
    int SubscriberCount() const;

    // Requests. Without the native ad manager, Init logs the error "聚合初始化异常". None of them throws to
    // its caller: a call the native side cannot take (no native ad manager, no such method, a Java
    // exception) is logged with its method and cause, and answers false or "" (SafeJava).
    void Init();
    bool IsAdsInitSucceed() const { return isInitAdsSucceed; }
    std::string GetIPAddress();
    bool CheckGdprStatus();
    void LoadSplash(bool isTop);
    void ShowSplash();
    void ShowBanner(bool isTop);
    void HideBanenr();
    bool IsAvailableInterstitial();
    void ShowInterstitial(const std::string& scenes);
    bool IsAvailableIntersPage();
    void ShowIntersPage(const std::string& scenes);
    bool IsAvailableRewardVideo();
    void ShowRewardVideo(const std::string& scenes);
    void ShowRewardVideoVerify(const std::string& customString);
    void GetIOSIDFA();
    void AgreeGDPR(bool isAuthorization);
    void AgreeCOPPA(bool state);
    void LoadInterstitialAD();
    void LoadRewardedAD();
    void LoadNative(double weight, double height);
    bool IsAvailableNative();
    void ShowNative(double x, double y);
    void HideNative();
    void SetAdSoundEnable(bool isEnable);
    void SetTopOnChannel(const std::string& channel);
    void SetTopOnSupChannel(const std::string& channel);
    void SetDownloadDialog(bool isShow);

    // Receivers of the native side's messages.
    void Callback(const std::optional<std::string>& message);
    void GetIDCallback(const std::string& id);
    void ImpressionCallback(const std::string& data);
    void AnalyticsCallback(const std::string& network);
    void ReyunAttributionCallback(const std::string& attribution);
};
