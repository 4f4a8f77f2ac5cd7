// The game's ad event handler: the base requests plus the analytics events of ads and the reward outcome.
// Create() sets the whole ad layer up (this handler and the ad manager).
//   ADEvent::Create();
//   bool shown = co_await ADEvent::inst->OnShowRewardVideo(static_cast<int32_t>(RewardType::revive));
#pragma once

#include "ads/ADEventBase.h"
#include "ads/RewardType.h"

#include <memory>

class ADEvent : public ADEventBase {
public:
    // The most recently constructed handler that still exists (its owner is the ad manager it was given to).
    static inline ADEvent* inst = nullptr;

    // A new handler (it becomes inst) and a new ad manager initialised with it. Needs AdsManager::instance.
    static void Create();

    // Becomes inst at once. Owned by a shared pointer: its requests and dispatches hold it while they run.
    ADEvent();
    ~ADEvent() override;

    tw::Task<bool> OnShowRewardVideo(int32_t _type) override;
    tw::Task<bool> OnShowInterstitial(int32_t _type) override;
    // Always asks for a bottom banner.
    void OnShowBanner(bool isTop) override;
    void OnHideBanner() override;

private:
    // Reported to analytics only; granting the reward is up to the screen that asked.
    void RewardOk(RewardType _type, bool succ);
};
