#include "platform/render/FramePacer.h"

#include "platform/log/Log.h"
#include "platform/render/Window.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace tw {

namespace {
FrameRates withRefresh(FrameRates rates, const Window& window) {
    if (int hz = window.refreshRate(); hz > 0) rates.refreshHz = hz;
    return rates;
}
} // namespace

FramePacer::FramePacer(const Window& window, FrameRates rates)
    : pacing_(withRefresh(rates, window), now()), frameStart_(now()) {
    Log::Info("Frames paced to " + std::to_string(static_cast<int>(pacing_.rates().refreshHz)) + " Hz, " +
              std::to_string(static_cast<int>(pacing_.rates().idleHz)) + " Hz while nothing moves");
}

FramePacer::~FramePacer() {
    if (frames_ == 0) return;
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.2f", 1000.0 * workSeconds_ / frames_);
    Log::Info("Frames: " + std::to_string(frames_) + " drawn, " + mean + " ms of work each on average");
}

double FramePacer::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FramePacer::noteInput() { pacing_.noteInput(now()); }

void FramePacer::waitForNextFrame() {
    double t = now();
    ++frames_;
    workSeconds_ += t - frameStart_;
    if (moving_) pacing_.noteMovement(t);
    moving_ = false;
    const double due = pacing_.nextFrameAt(t);
#ifdef __EMSCRIPTEN__
    // The browser calls each frame at the display's pace; a page that waits would hold up the browser itself.
    (void)due;
#else
    if (!pacing_.idle(t)) {
        if (due > t) std::this_thread::sleep_for(std::chrono::duration<double>(due - t));
    } else {
        // Leaves the event in the queue for the event pump; a pending event ends the wait.
        while ((t = now()) < due)
            if (SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil((due - t) * 1000.0)))) == 1) break;
    }
#endif
    frameStart_ = now();
    pacing_.frameStarted(frameStart_);
}

} // namespace tw
