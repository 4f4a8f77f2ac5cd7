// A list of listeners, for widgets, gestures and the ad events: add (returns a handle), set (one listener
// replaces all), remove by handle, remove all, invoke. Handles are never given out twice by one event, so
// removing by a handle that was replaced or removed already does nothing. Invoking works on a copy of the list,
// so listeners added or removed by a listener count from the next call.
#pragma once

#include "platform/core/World.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tw {

template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = int;

    Handle AddListener(Listener listener) {
        Handle h = nextHandle_++;
        listeners_.push_back({h, std::move(listener)});
        return h;
    }
    // Replaces every listener by this one.
    Handle SetListener(Listener listener) {
        listeners_.clear();
        return AddListener(std::move(listener));
    }
    // False when no listener has this handle.
    bool RemoveListener(Handle handle) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->handle == handle) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    bool HasListener(Handle handle) const {
        for (auto& l : listeners_)
            if (l.handle == handle) return true;
        return false;
    }

    // Calls every listener in the order added. An exception in one is logged at error level under
    // `ownerName` and the others still run.
    void Invoke(const std::string& ownerName, Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy)
            if (l.fn) World::Guard(ownerName, [&] { l.fn(args...); });
    }

private:
    struct Entry {
        Handle handle;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Handle nextHandle_ = 1;
};

} // namespace tw
