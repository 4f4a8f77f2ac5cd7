// An ad event: an ordered list of subscribers. Raising it calls them in the order they were added; raising
// one without subscribers does nothing.
#pragma once

#include <functional>
#include <utility>
#include <vector>

template <class... Args> class AdsEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Add(Handler handler) { handlers_.push_back(std::move(handler)); }
    // Replaces every subscriber by this one.
    void Set(Handler handler) {
        handlers_.clear();
        handlers_.push_back(std::move(handler));
    }
    void Clear() { handlers_.clear(); }
    int Count() const { return static_cast<int>(handlers_.size()); }

    void Invoke(Args... args) const {
        // A subscriber may subscribe others; they hear the next raise.
        auto handlers = handlers_;
        for (auto& h : handlers)
            if (h) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};
