// An ad event: an ordered list of subscribers. Raising it calls them in the order they were added; raising
// one without subscribers does nothing. Each subscriber has an id by which it can be removed again.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class... Args> class AdsEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    // Replaces every subscriber by this one.
    Id Set(Handler handler) {
        handlers_.clear();
        return Add(std::move(handler));
    }
    // Nothing when that subscriber is gone already (replaced by Set, or removed).
    void Remove(Id id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->id == id) {
                handlers_.erase(it);
                return;
            }
    }
    void Clear() { handlers_.clear(); }
    int Count() const { return static_cast<int>(handlers_.size()); }

    void Invoke(Args... args) const {
        // A subscriber may subscribe or remove others; that takes effect from the next raise.
        auto handlers = handlers_;
        for (auto& h : handlers)
            if (h.handler) h.handler(args...);
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Id lastId_ = 0;
};
