#include "ads/FakeAds.h"

#include "ads/AdsManager.h"
#include "platform/tasks/Waits.h"
#include "services/TimerSchedule.h"

#include <stdexcept>

namespace {

AdsManager& raisingTarget() {
    AdsManager* a = AdsManager::instance.get();
    if (!a) throw std::runtime_error("FakeAds: no AdsManager instance to raise the ad event on");
    return *a;
}

// A subscriber's error is logged under the ad object's name, and the other subscribers still run.
void raise(tw::Event<> AdsManager::*event) {
    AdsManager& a = raisingTarget();
    (a.*event).Invoke(a.gameObject().name());
}

void setActive(const tw::Ref<tw::GameObject>& panel, bool active) {
    if (panel) panel->SetActive(active);
}

} // namespace

void FakeAds::Start() {
    if (!instance) instance = this;
}

int FakeAds::drawDelay() { return std::uniform_int_distribution<int>(0, 9)(random_); }

void FakeAds::ShowBanner(bool top) {
    setActive(top ? TopBanner : BottomBanner, true);
    raise(&AdsManager::onBannerImpression);
}

void FakeAds::HideBanner() {
    // Both, when both were shown.
    setActive(TopBanner, false);
    setActive(BottomBanner, false);
}

void FakeAds::ShowInterstitial() {
    setActive(Interstitial, true);
    raise(&AdsManager::onInterstitialOpen);
}

void FakeAds::OnCloseInterstitial() {
    setActive(Interstitial, false);
    raise(&AdsManager::onInterstitialClose);
    TimerSchedule::Schedule(this, static_cast<float>(drawDelay()), [] { raise(&AdsManager::onInterstitialLoaded); });
}

void FakeAds::ShowRewardVideo() {
    setActive(RewardVideo, true);
    // Every showing is a new video: its own full countdown, whatever an earlier one had reached.
    ++countdownRun_;
    rewardVideoOpen_ = true;
    isStop = false;
    isCompleteWatchRewardVideo = false;
    raise(&AdsManager::onRewardOpen);
    StartRoutine(CountDown(countdownRun_));
}

void FakeAds::OnClickCloseRewardVideo() {
    setActive(RewardVideo, false);
    // A second close of the same video (a double tap) pays nothing more.
    if (!rewardVideoOpen_) return;
    rewardVideoOpen_ = false;
    ++countdownRun_;
    const bool watched = isCompleteWatchRewardVideo;
    isCompleteWatchRewardVideo = false;
    isStop = !watched;
    if (watched)
        raise(&AdsManager::onRewardComplete);
    else
        raise(&AdsManager::onRewardInterrupt);
    TimerSchedule::Schedule(this, static_cast<float>(drawDelay()), [] { raise(&AdsManager::onRewardLoaded); });
}

tw::Task<void> FakeAds::CountDown(uint64_t run) {
    int32_t t = rewardVideoTimeLength;
    while (t > 0) {
        if (rewardVideoCountTimeText) rewardVideoCountTimeText->SetText(std::to_string(t));
        --t;
        co_await tw::WaitSeconds(1.0);
        // Closed (or shown again) meanwhile: this countdown is over and earns nothing.
        if (run != countdownRun_) co_return;
    }
    if (t == 0) {
        if (rewardVideoCountTimeText) rewardVideoCountTimeText->SetText("");
        isCompleteWatchRewardVideo = true;
    }
}
