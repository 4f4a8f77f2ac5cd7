/*
 * Checks when the next frame may start, with hand-written times in place of a clock, so no test
 * sleeps. A frame's start is reported first, and the next start is then asked for; noted input or
 * movement decides between the full and the idle rate. The three numbers given to the pacing are
 * the display's rate, the idle rate and the quiet seconds before idling.
 */
#include "platform/render/FramePacing.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

constexpr double kStart = 100.0;
constexpr double kSlackTolerance = 0.001;

TEST(FramePacing, AFrameWaitsForTheRestOfTheDisplaysPeriod) {
    FramePacing pacing({60.0, 10.0, 2.0}, kStart);
    pacing.frameStarted(kStart);
    EXPECT_NEAR(pacing.nextFrameAt(kStart + 0.004), kStart + 1.0 / 60.0, kSlackTolerance);
    // A late frame does not make the next one early: it may start at once, and then waits a whole period.
    pacing.frameStarted(kStart + 0.05);
    EXPECT_NEAR(pacing.nextFrameAt(kStart + 0.05), kStart + 0.05 + 1.0 / 60.0, kSlackTolerance);
}

TEST(FramePacing, NothingMovingDropsToTheIdleRateAndInputOrMovementBringsTheFullRateBack) {
    FramePacing pacing({120.0, 10.0, 2.0}, kStart);
    struct Case {
        const char* what;
        double activityAt; // < 0: none since the start
        bool byInput;
        double now;
        bool idle;
    } cases[] = {
        {"just started", -1, true, kStart + 1.0, false},
        {"quiet for the whole delay", -1, true, kStart + 2.0, true},
        {"a touch", kStart + 3.0, true, kStart + 3.0, false},
        {"shortly after the touch", kStart + 3.0, true, kStart + 4.9, false},
        {"quiet again", kStart + 3.0, true, kStart + 5.0, true},
        {"the ball rolls", kStart + 9.0, false, kStart + 9.0, false},
        {"the level has ended", kStart + 9.0, false, kStart + 11.5, true},
    };
    // The rows share one pacing and run in order. Noting the same activity time again must not
    // prolong it: the touch at 3.0 still counts at 4.9 and has run out at exactly 5.0.
    for (const Case& c : cases) {
        if (c.activityAt >= 0) c.byInput ? pacing.noteInput(c.activityAt) : pacing.noteMovement(c.activityAt);
        pacing.frameStarted(c.now);
        EXPECT_EQ(pacing.idle(c.now), c.idle) << c.what;
        const double period = c.idle ? 1.0 / 10.0 : 1.0 / 120.0;
        EXPECT_NEAR(pacing.nextFrameAt(c.now), c.now + period, kSlackTolerance) << c.what;
    }
}

TEST(FramePacing, UnknownOrOddRatesFallBackToSaneOnes) {
    FramePacing unknown({0.0, 10.0, 2.0}, kStart);
    EXPECT_EQ(unknown.rates().refreshHz, 60.0);
    // An idle rate above the display's is cut down to it, here from 200 to 30.
    FramePacing tooFastIdle({30.0, 200.0, 2.0}, kStart);
    EXPECT_EQ(tooFastIdle.rates().idleHz, 30.0);
}

} // namespace
} // namespace tw
