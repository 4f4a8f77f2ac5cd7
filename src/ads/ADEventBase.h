// The game's side of every ad: what a screen calls to show one (through the ad manager), and the handler
// whose operations the ad manager calls by name when the SDK reports an ad event (DoEvent). Handlers are
// owned by shared pointers, so a pending dispatch or request keeps its handler alive.
#pragma once

#include "platform/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ADEventBase : public std::enable_shared_from_this<ADEventBase> {
public:
    using Params = std::vector<std::string>;

    virtual ~ADEventBase() = default;

    // Remember the reason or type, then ask the ad manager. Throw when there is no ad manager.
    virtual tw::Task<bool> OnShowRewardVideo(int32_t _type);
    virtual tw::Task<bool> OnShowInterstitial(int32_t _type);
    virtual void OnShowBanner(bool isTop);
    virtual void OnHideBanner();

    // Logs "ADEvent:" + funName, waits the ad manager's wait_mSec, then calls the handler's operation of
    // that exact name (case-sensitive) with parms; a name the handler does not have is ignored. Returns at once.
    static void DoEvent(std::shared_ptr<ADEventBase> adevent, const std::string& funName, Params parms);

    // Whether DoEvent reaches an operation of this name.
    bool Handles(const std::string& funName) const { return handlers_.count(funName) > 0; }

protected:
    using Handler = std::function<void(const Params&)>;
    // Fills the name table; each handler class adds the names it handles in its constructor.
    void Handle(const std::string& funName, Handler handler) { handlers_[funName] = std::move(handler); }

    int32_t rewardType = 0;
    int32_t interstitialType = 0;

private:
    static tw::Task<void> dispatch(std::shared_ptr<ADEventBase> adevent, std::string funName, Params parms);
    std::map<std::string, Handler> handlers_;
};
