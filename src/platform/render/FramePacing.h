// When the next windowed frame may start: never sooner than the display refreshes (where the swap interval is
// not honoured, as under Xvfb, nothing else holds the loop back), and at a low rate once nothing has moved for a
// while, as a phone's battery wants. Input and anything that moves bring the full rate back at once.
//
// Times are seconds on the wall clock, handed in by the caller; `FramePacer` waits on them. A game on a manual
// clock (the tests) is never paced: it steps as fast as the machine allows.
#pragma once

namespace tw {

struct FrameRates {
    double refreshHz = 60.0; // the display's
    double idleHz = 4.0;     // while nothing moves: a slow animation still turns, the CPU rests
    double idleAfter = 2.0;  // seconds without input or movement before the idle rate
};

class FramePacing {
public:
    FramePacing(const FrameRates& rates, double now);

    // The player did something (a key, a touch, a window event).
    void noteInput(double now) { lastActivity_ = now; }
    // Something on screen moves this frame (the ball in play): no idle rate now or for `idleAfter` after.
    void noteMovement(double now) { lastActivity_ = now; }
    bool idle(double now) const { return now - lastActivity_ >= rates_.idleAfter; }
    // The earliest start of the next frame.
    double nextFrameAt(double now) const;
    // A frame starts now.
    void frameStarted(double now) { lastStart_ = now; }
    const FrameRates& rates() const { return rates_; }

private:
    FrameRates rates_;
    double lastActivity_;
    double lastStart_;
};

} // namespace tw
