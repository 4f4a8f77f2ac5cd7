/*
 * Turns readings of a Clock into per-frame times and deltas; reset sets the origin, and each
 * beginFrame measures from the previous one.
 */
#include "platform/tasks/Time.h"

#include "platform/tasks/Clock.h"

#include <algorithm>

namespace tw {

void Time::reset(Clock* clock) {
    clock_ = clock;
    startedAt_ = clock ? clock->now() : 0.0;
    time_ = unscaledTime_ = 0.0;
    deltaTime_ = unscaledDeltaTime_ = 0.f;
    timeScale_ = 1.f;
    fixedDeltaTime_ = 0.02f;
    frameCount_ = 0;
}

void Time::beginFrame() {
    double now = clock_ ? clock_->now() - startedAt_ : unscaledTime_;
    double raw = std::max(0.0, now - unscaledTime_);
    unscaledTime_ = now;
    unscaledDeltaTime_ = static_cast<float>(raw);
    // At scale 1, a 2 second stall gives an unscaledDeltaTime of 2 but a deltaTime of 0.25.
    float capped = std::min(static_cast<float>(raw), kMaxDelta);
    deltaTime_ = capped * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

double Time::realtimeSinceStartup() { return clock_ ? clock_->now() - startedAt_ : unscaledTime_; }

} // namespace tw
