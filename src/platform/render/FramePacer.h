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

    // Something on screen moves this frame (for the game's code; the pacer of the loop picks it up).
    static void KeepFullRate() { moving_ = true; }
    void noteInput();
    // After a frame: returns when the next one is due, or earlier when input arrives while idle.
    void waitForNextFrame();
    const FramePacing& pacing() const { return pacing_; }

private:
    static double now();
    FramePacing pacing_;
    static inline bool moving_ = false;
};

} // namespace tw
