// The game-side ad manager between the ad event handler and the SDK's ad component: it turns the
// component's events into named handler calls (logging each), and offers four requests, each spaced from
// its SDK call by wait_mSec. Made with std::make_shared (its subscriptions keep it alive).
#pragma once

#include "ads/ADEventBase.h"
#include "platform/tasks/Task.h"

#include <cstdint>
#include <memory>
#include <string>

class AdsManager;

class ADManager : public std::enable_shared_from_this<ADManager> {
public:
    static inline std::shared_ptr<ADManager> inst;
    static inline int32_t wait_mSec = 200;

    std::shared_ptr<ADEventBase> ad;

    // inst = this, ad = _ad, then subscribes to the ad component's events. Needs AdsManager::instance.
    void InitADManager(std::shared_ptr<ADEventBase> _ad);

    // Asked of the ad component at once.
    bool HasAvailableRewardVideo();
    bool HasAvailableInterstitial();
    // After one wait: false if nothing is available (no show call), else the show call with the type in
    // decimal as its scene text, one more wait, then true. Completes with an error without the ad component.
    tw::Task<bool> OnShowRewardVideo(int32_t reward_type);
    tw::Task<bool> OnShowInterstitial(int32_t _type);
    // Return at once; the SDK call follows the wait.
    void OnShowBanner(bool isTop);
    void OnHideBanner();

private:
    void InitListener();
    tw::Task<bool> showAfterWait(bool (AdsManager::*available)(), void (AdsManager::*show)(const std::string&),
                                 int32_t type);
};
