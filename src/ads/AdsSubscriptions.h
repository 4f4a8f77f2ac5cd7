// Subscriptions of one owner (a scene's component, the splash) to the events of the persistent ad component,
// ended together when the owner ends, so that visits to a scene do not pile subscribers up on it. Safe when
// the ad component is gone first.
//   subscriptions.Add(&AdsManager::onRewardComplete, [self] { ... });
//   subscriptions.Clear(); // in OnDestroy
#pragma once

#include "ads/AdsManager.h"

#include <functional>
#include <utility>
#include <vector>

class AdsSubscriptions {
public:
    AdsSubscriptions() = default;
    AdsSubscriptions(const AdsSubscriptions&) = delete;
    AdsSubscriptions& operator=(const AdsSubscriptions&) = delete;
    ~AdsSubscriptions() { Clear(); }

    // On the events of AdsManager::instance; nothing without one.
    template <class... A> void Add(tw::Event<A...> AdsManager::*event, typename tw::Event<A...>::Listener handler) {
        subscribe(event, std::move(handler), false);
    }
    // Replaces the event's other subscribers, as tw::Event::SetListener does.
    template <class... A> void Set(tw::Event<A...> AdsManager::*event, typename tw::Event<A...>::Listener handler) {
        subscribe(event, std::move(handler), true);
    }

    void Clear() {
        if (AdsManager* a = ads_.get())
            for (auto& remove : removers_) remove(*a);
        removers_.clear();
        ads_ = nullptr;
    }
    int Count() const { return static_cast<int>(removers_.size()); }

private:
    template <class... A>
    void subscribe(tw::Event<A...> AdsManager::*event, typename tw::Event<A...>::Listener handler, bool replace) {
        AdsManager* a = AdsManager::instance.get();
        if (!a) return;
        // Kept for one ad component: a new instance means the old subscriptions died with the old one.
        if (ads_.get() != a) {
            Clear();
            ads_ = a;
        }
        auto& e = a->*event;
        auto id = replace ? e.SetListener(std::move(handler)) : e.AddListener(std::move(handler));
        removers_.push_back([event, id](AdsManager& owner) { (owner.*event).RemoveListener(id); });
    }

    tw::Ref<AdsManager> ads_;
    std::vector<std::function<void(AdsManager&)>> removers_;
};
