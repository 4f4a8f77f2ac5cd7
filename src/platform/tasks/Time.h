// Frame time as the game sees it: scaled game time, unscaled time, deltas, the time scale and the fixed step.
#pragma once

#include <cstdint>

namespace tw {

class Clock;

class Time {
public:
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void setFixedDeltaTime(float step) { fixedDeltaTime_ = step; }
    static int64_t frameCount() { return frameCount_; }
    // Seconds since start-up read from the clock now, not at the frame start.
    static double realtimeSinceStartup();

    // Driven by the loop.
    static void reset(Clock* clock);
    static void beginFrame();
    static Clock* clock() { return clock_; }

private:
    static inline Clock* clock_ = nullptr;
    static inline double startedAt_ = 0.0;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float deltaTime_ = 0.f;
    static inline float unscaledDeltaTime_ = 0.f;
    static inline float timeScale_ = 1.f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline int64_t frameCount_ = 0;
    // A frame longer than this (a debugger stop, a stall) counts as this long for game time.
    static constexpr float kMaxDelta = 0.25f;
};

} // namespace tw
