/*
 * Passes ad requests down to the ad manager and carries ad events back up to named handlers. The
 * show requests store the type before asking, because the handlers read it when an event arrives
 * later. Events take a detached coroutine that waits first and looks the name up afterwards.
 */
#include "ads/ADEventBase.h"

#include "ads/ADManager.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tasks/Waits.h"

#include <stdexcept>

namespace {

ADManager& manager() {
    if (!ADManager::inst) throw std::runtime_error("no ADManager: ADEvent::Create was never called");
    return *ADManager::inst;
}

} // namespace

// Parameters are taken by value because DoEvent returns while this still waits; references to its
// arguments could dangle.
tw::Task<void> ADEventBase::dispatch(std::shared_ptr<ADEventBase> adevent, std::string funName, Params parms) {
    co_await tw::WaitMilliseconds(ADManager::wait_mSec);
    auto it = adevent->handlers_.find(funName);
    if (it == adevent->handlers_.end()) co_return;
    // A copy, so the running function outlives a change to the table.
    Handler handler = it->second;
    tw::World::Guard("ADEvent", [&] { handler(parms); });
}

tw::Task<bool> ADEventBase::OnShowRewardVideo(int32_t _type) {
    auto self = shared_from_this();
    rewardType = _type;
    co_return co_await manager().OnShowRewardVideo(_type);
}

tw::Task<bool> ADEventBase::OnShowInterstitial(int32_t _type) {
    auto self = shared_from_this();
    interstitialType = _type;
    co_return co_await manager().OnShowInterstitial(_type);
}

void ADEventBase::OnShowBanner(bool isTop) { manager().OnShowBanner(isTop); }

void ADEventBase::OnHideBanner() { manager().OnHideBanner(); }

void ADEventBase::DoEvent(std::shared_ptr<ADEventBase> adevent, const std::string& funName, Params parms) {
    tw::Log::Info("ADEvent:" + funName);
    if (!adevent) return;
    // Detached: it runs on by itself and resumes on the main thread after the wait.
    (void)dispatch(std::move(adevent), funName, std::move(parms));
}
