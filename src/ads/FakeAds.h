// Simulated ads with panels of the scene, for runs without the native SDK: showing activates a panel and
// raises the event the SDK would raise on AdsManager::instance; closing an interstitial or a rewarded video
// raises its close event and, 0 to 9 seconds later, the next "loaded". The rewarded video counts down its
// length in a text, one second a step; closing it stops the countdown, and only a video watched to the end
// raises "complete" (once), any earlier close "interrupt".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/tasks/Task.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>

// What FakeAds needs of its countdown label (a text widget).
class FakeAdsText {
public:
    virtual ~FakeAdsText() = default;
    virtual void SetText(const std::string& text) = 0;
};

class FakeAds : public tw::Component {
public:
    // The first one started.
    static inline tw::Ref<FakeAds> instance;

    tw::Ref<tw::GameObject> TopBanner;
    tw::Ref<tw::GameObject> BottomBanner;
    tw::Ref<tw::GameObject> Interstitial;
    tw::Ref<tw::GameObject> RewardVideo;
    std::shared_ptr<FakeAdsText> rewardVideoCountTimeText;
    int32_t rewardVideoTimeLength = 5;

    bool isCompleteWatchRewardVideo = false;
    bool isStop = false;

    void Start() override;

    // Each throws after changing the panels when there is no AdsManager instance.
    void ShowBanner(bool top);
    void HideBanner();
    void ShowInterstitial();
    void OnCloseInterstitial();
    void ShowRewardVideo();
    void OnClickCloseRewardVideo();

    // The source of the 0..9 second delays.
    std::mt19937& random() { return random_; }

private:
    // Ends early once `run` is no longer the current showing.
    tw::Task<void> CountDown(uint64_t run);
    int drawDelay();

    uint64_t countdownRun_ = 0;
    bool rewardVideoOpen_ = false;

    std::mt19937 random_{std::random_device{}()};
};
