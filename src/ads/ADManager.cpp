/*
 * Sits between AdsManager and the game's ad handler. InitADManager must run before an event can
 * reach the handler: it publishes the manager, stores the handler and subscribes to the events,
 * which are then forwarded by name through DoEvent. Requests go the other way after a pause of
 * wait_mSec, and a show request answers false if no ad is available by then. The manager has to be
 * owned by a shared pointer, since the subscriptions and pending requests hold it.
 */
#include "ads/ADManager.h"

#include "ads/AdsManager.h"
#include "platform/log/Log.h"
#include "platform/tasks/Waits.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Looks the instance up on every call instead of keeping it, so code resuming after a wait gets
// the current one, or a runtime_error if there is none.
AdsManager& ads() {
    AdsManager* a = AdsManager::instance.get();
    if (!a) throw std::runtime_error("no AdsManager instance");
    return *a;
}

// Pairs a pointer to an event member with the handler name, so one loop can subscribe to events
// that differ only in name and log text.
struct Listener {
    tw::Event<> AdsManager::*event;
    const char* name;
    std::vector<const char*> messages;
};

// The events without arguments: what each logs, and the handler operation of the same name.
const std::vector<Listener>& listeners() {
    // Static because the subscriptions keep references to its entries long after InitListener
    // returns. Each name must match the string a handler registers letter for letter, odd
    // spellings included: onRewardLoadFialed is found only because ADEvent registers the same one.
    static const std::vector<Listener> table = {
        {&AdsManager::onBannerLoadedFailed, "onBannerLoadedFailed", {"Banner加载失败"}},
        {&AdsManager::onBannerImpression, "onBannerImpression", {"banner展示成功"}},
        {&AdsManager::onBannerClick, "onBannerClick", {"banner click"}},
        {&AdsManager::onInterstitialRequest, "onInterstitialRequest", {"插屏广告正在加载中"}},
        {&AdsManager::onInterstitialLoadedFailed, "onInterstitialLoadedFailed", {"插屏广告加载失败"}},
        {&AdsManager::onInterstitialClick, "onInterstitialClick", {"插屏广告点击"}},
        {&AdsManager::onInterstitialOpen, "onInterstitialOpen", {"插屏广告打开"}},
        {&AdsManager::onInterstitialClose, "onInterstitialClose", {"插屏广告关闭"}},
        {&AdsManager::onInterstitialLoaded, "onInterstitialLoaded", {"插屏广告加载成功"}},
        {&AdsManager::onRewardRequest, "onRewardRequest", {"激励视频正在加载中"}},
        {&AdsManager::onRewardLoadFialed, "onRewardLoadFialed", {"激励视频加载失败"}},
        {&AdsManager::onRewardLoaded, "onRewardLoaded", {"激励加载成功"}},
        {&AdsManager::onRewardInterrupt,
         "onRewardInterrupt",
         {"中途关闭广告", "AdsState.REWARD_CLOSE,可能手动关闭,没播放完"}},
        {&AdsManager::onRewardOpen, "onRewardOpen", {"激励打开"}},
        {&AdsManager::onRewardPlayError, "onRewardPlayError", {"激励视频播放失败"}},
        {&AdsManager::onRewardComplete, "onRewardComplete", {"激励用户"}},
        {&AdsManager::onRewardClick, "onRewardClick", {"激励广告点击"}},
        {&AdsManager::onSplashRequest, "onSplashRequest", {"开屏正在请求中"}},
        {&AdsManager::onSplashLoadedFailed, "onSplashLoadedFailed", {"开屏加载失败"}},
        {&AdsManager::onSplashLoaded, "onSplashLoaded", {"开屏加载成功"}},
        {&AdsManager::onSplashImpression, "onSplashImpression", {"开屏展示成功"}},
        {&AdsManager::onNativeLoaded, "onNativeLoaded", {"Native加载成功"}},
        {&AdsManager::onNativeLoadedFailed, "onNativeLoadedFailed", {"Native加载失败"}},
        {&AdsManager::onNativeOpen, "onNativeOpen", {"Native打开"}},
        {&AdsManager::onNativeClick, "onNativeClick", {"Native点击"}},
        {&AdsManager::onNativeClose, "onNativeClose", {"Native关闭"}},
        {&AdsManager::onIntersPageLoaded, "onIntersPageLoaded", {"静态插屏加载成功"}},
        {&AdsManager::onIntersPageLoadedFailed, "onIntersPageLoadedFailed", {"静态插屏加载失败"}},
        {&AdsManager::onIntersPageClick, "onIntersPageClick", {"静态插屏点击"}},
        {&AdsManager::onIntersPageOpen, "onIntersPageOpen", {"静态插屏开启"}},
        {&AdsManager::onIntersPageClose, "onIntersPageClose", {"静态插屏关闭"}},
    };
    return table;
}

} // namespace

// The handler is stored before subscribing, because the listeners read self->ad when an event
// fires.
void ADManager::InitADManager(std::shared_ptr<ADEventBase> _ad) {
    inst = shared_from_this();
    ad = std::move(_ad);
    InitListener();
}

void ADManager::InitListener() {
    tw::Log::Info("AdManager Init Listener .");
    AdsManager& a = ads();
    // The subscriptions hold the manager: it lives as long as the ad component that calls it.
    std::shared_ptr<ADManager> self = shared_from_this();
    a.onGetAdvertismentID.SetListener([self](const std::string& id) {
        tw::Log::Error("获取到的广告id" + id);
        ADEventBase::DoEvent(self->ad, "onGetAdvertismentID", {});
    });
    for (const Listener& l : listeners()) {
        (a.*(l.event)).AddListener([self, &l] {
            for (const char* m : l.messages) tw::Log::Info(m);
            ADEventBase::DoEvent(self->ad, l.name, {});
        });
    }
    a.onImpressionDataCallback.AddListener(
        [self](const std::string& data) { ADEventBase::DoEvent(self->ad, "onImpressionDataCallback", {data}); });
}

bool ADManager::HasAvailableRewardVideo() { return ads().IsAvailableRewardVideo(); }

bool ADManager::HasAvailableInterstitial() { return ads().IsAvailableInterstitial(); }

// True means that the show call was made, not that the ad was watched; that outcome arrives as an
// event. Availability is tested after the first wait, so an ad that becomes ready meanwhile still
// counts. With one available the caller waits wait_mSec twice, otherwise once. The type is passed
// on as decimal text, 3 becoming "3".
tw::Task<bool> ADManager::showAfterWait(bool (AdsManager::*available)(), void (AdsManager::*show)(const std::string&),
                                        int32_t type) {
    auto self = shared_from_this();
    co_await tw::WaitMilliseconds(wait_mSec);
    if (!(ads().*available)()) co_return false;
    (ads().*show)(std::to_string(type));
    co_await tw::WaitMilliseconds(wait_mSec);
    co_return true;
}

tw::Task<bool> ADManager::OnShowRewardVideo(int32_t reward_type) {
    return showAfterWait(&AdsManager::IsAvailableRewardVideo, &AdsManager::ShowRewardVideo, reward_type);
}

tw::Task<bool> ADManager::OnShowInterstitial(int32_t _type) {
    return showAfterWait(&AdsManager::IsAvailableInterstitial, &AdsManager::ShowInterstitial, _type);
}

namespace {

// The manager is held until the call is made.
tw::Task<void> bannerLater([[maybe_unused]] std::shared_ptr<ADManager> self, bool show, bool isTop) {
    // The instance is looked up after this wait, not when the banner was requested.
    co_await tw::WaitMilliseconds(ADManager::wait_mSec);
    if (show)
        ads().ShowBanner(isTop);
    else
        ads().HideBanenr();
}

} // namespace

void ADManager::OnShowBanner(bool isTop) { (void)bannerLater(shared_from_this(), true, isTop); }

// The last argument is not used when hiding.
void ADManager::OnHideBanner() { (void)bannerLater(shared_from_this(), false, false); }
