// What a task can wait for: real milliseconds, game seconds, the next frame, a condition, other tasks.
#pragma once

#include "platform/tasks/Scheduler.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Time.h"

#include <functional>
#include <vector>

namespace tw {

// Base of the simple waits: suspend unless already satisfied, and resume when `ready` says so.
template <class Derived> class BasicWait : public WaitNode {
public:
    bool await_ready() const { return static_cast<const Derived*>(this)->ready(); }
    void await_suspend(co::coroutine_handle<> h) { enqueue(h); }
    void await_resume() const noexcept {}
};

// Unscaled time: goes on while the game is paused.
class WaitMilliseconds : public BasicWait<WaitMilliseconds> {
public:
    explicit WaitMilliseconds(double ms) : until_(Time::unscaledTime() + ms / 1000.0), zero_(ms <= 0) {}
    bool await_ready() const { return false; }
    bool ready() const override { return zero_ || Time::unscaledTime() >= until_ - 1e-9; }

private:
    double until_;
    bool zero_;
};

// Game time: held while the time scale is 0.
class WaitSeconds : public BasicWait<WaitSeconds> {
public:
    explicit WaitSeconds(double seconds) : until_(Time::time() + seconds), zero_(seconds <= 0) {}
    bool await_ready() const { return false; }
    bool ready() const override { return zero_ || Time::time() >= until_ - 1e-9; }

private:
    double until_;
    bool zero_;
};

class NextFrame : public BasicWait<NextFrame> {
public:
    bool await_ready() const { return false; }
    bool ready() const override { return true; }
};

// Waits until the condition holds; checked between frames. Returns at once when it already holds.
class WaitUntil : public BasicWait<WaitUntil> {
public:
    explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
    bool ready() const override { return condition_(); }

private:
    std::function<bool()> condition_;
};

// Index of a finished task among these; waits while none has finished.
template <class T> Task<int> WhenAny(std::vector<Task<T>*> tasks) {
    auto firstDone = [&tasks]() {
        for (size_t i = 0; i < tasks.size(); ++i)
            if (tasks[i]->done()) return static_cast<int>(i);
        return -1;
    };
    co_await WaitUntil([&] { return tasks.empty() || firstDone() >= 0; });
    co_return firstDone();
}

// Waits until every task has finished; the first error (in list order) goes on to the awaiter.
template <class T> Task<void> WhenAll(std::vector<Task<T>*> tasks) {
    co_await WaitUntil([&] {
        for (auto* t : tasks)
            if (!t->done()) return false;
        return true;
    });
    for (auto* t : tasks)
        if (t->failed()) t->result();
}

} // namespace tw
