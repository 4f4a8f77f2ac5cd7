// Holds a windowed game loop to `FramePacing` on the wall clock. While the full rate applies it sleeps out the
// rest of the display's period; at the idle rate it waits for input instead, so a touch is answered at once.
#pragma once

#include "platform/render/FramePacing.h"

namespace tw {

class Window;

class FramePacer {
public:
    // The display's refresh rate from the window (60 Hz when the display does not say).
    explicit FramePacer(const Window& window, FrameRates rates = {});
    // Logs the frames drawn and their mean cost (the time of a frame without its wait).
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Something on screen moves this frame (for the game's code; the pacer of the loop picks it up).
    static void KeepFullRate() { moving_ = true; }
    void noteInput();
    // After a frame: returns when the next one is due, or earlier when input arrives while idle.
    void waitForNextFrame();
    const FramePacing& pacing() const { return pacing_; }

private:
    static double now();
    FramePacing pacing_;
    long frames_ = 0;
    double frameStart_ = 0.0, workSeconds_ = 0.0;
    static inline bool moving_ = false;
};

} // namespace tw
