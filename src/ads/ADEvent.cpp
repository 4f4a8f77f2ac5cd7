/*
 * Turns ad events into log lines and analytics reports, on top of the base class that does the
 * requesting. A show request passes through the base, which records the type and awaits the ad
 * manager, and is then reported here. Outcomes come back separately, by name, to the lambdas set
 * up in the constructor, which read the type the last request left behind.
 */
#include "ads/ADEvent.h"

#include "ads/ADManager.h"
#include "analytics/BWAnalytics.h"
#include "platform/log/Log.h"

void ADEvent::Create() {
    auto handler = std::make_shared<ADEvent>();
    auto manager = std::make_shared<ADManager>();
    manager->InitADManager(std::move(handler));
}

ADEvent::~ADEvent() {
    // A newer handler may already have taken inst, so only the current one clears it.
    if (inst == this) inst = nullptr;
}

ADEvent::ADEvent() {
    inst = this;
    Handle("onRewardLoaded", [this](const Params&) {
        tw::Log::Info("DemoADEvent :激励视频加载成功 : reason :" + std::to_string(rewardType));
    });
    Handle("onRewardComplete", [this](const Params&) {
        tw::Log::Info("DemoADEvent :激励展示成功 " + std::to_string(rewardType));
        RewardOk(static_cast<RewardType>(rewardType), true);
    });
    Handle("onRewardLoadFialed", [this](const Params&) {
        tw::Log::Info("DemoADEvent :激励加载失败了 " + std::to_string(rewardType));
        // Copied before the reset, so a failed request of type 2 is reported as 2 and not as -1.
        int32_t requested = rewardType;
        rewardType = -1;
        RewardOk(static_cast<RewardType>(requested), false);
    });
    Handle("onInterstitialClick",
           [this](const Params&) { tw::Log::Info("DemoADEvent :插屏广告点击 :" + std::to_string(interstitialType)); });
    Handle("onInterstitialClose",
           [](const Params&) { BWAnalytics::LogTaskEventWithPage("inter", "content", "triger", true, std::nullopt); });
}

tw::Task<bool> ADEvent::OnShowRewardVideo(int32_t _type) {
    // Holds the handler across the wait below, as the coroutine itself keeps only a plain this.
    auto self = shared_from_this();
    bool result = co_await ADEventBase::OnShowRewardVideo(_type);
    BWAnalytics::LogShowEventWithPage("adshow", "content", "show2",
                                      BWAnalytics::Args("source", RewardTypeLabel(_type)));
    co_return result;
}

tw::Task<bool> ADEvent::OnShowInterstitial(int32_t _type) {
    auto self = shared_from_this();
    bool result = co_await ADEventBase::OnShowInterstitial(_type);
    BWAnalytics::LogShowEventWithPage("inter", "content", "show");
    co_return result;
}

void ADEvent::OnShowBanner(bool) {
    ADEventBase::OnShowBanner(false);
    BWAnalytics::LogTaskEventWithPage("banner", "banner", "click", true, std::nullopt);
}

void ADEvent::OnHideBanner() { ADEventBase::OnHideBanner(); }

void ADEvent::RewardOk(RewardType _type, bool succ) {
    BWAnalytics::LogTaskEventWithPageNew("adshow", "content", "triger2", succ, {JsonValue(RewardTypeLabel(_type))});
}
