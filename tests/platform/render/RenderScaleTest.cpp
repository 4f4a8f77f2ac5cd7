/*
 * Feeds RenderScale made-up frame times and checks the scale that follows. Costs are shares of a
 * 1/60 s budget, so nothing depends on the real clock. A helper feeds whole windows and records
 * the scale after each, while the hitch test feeds single frames to look inside one window.
 */
#include "platform/render/RenderScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw {
namespace {

constexpr double kBudget = 1.0 / 60.0;

// Feeds whole windows of frames that each cost `share` of the budget; the scale after each window.
std::vector<float> run(RenderScale& scale, const std::vector<double>& shares) {
    std::vector<float> after;
    for (double share : shares) {
        for (int i = 0; i < RenderScale::kWindow; ++i) scale.addFrame(share * kBudget);
        after.push_back(scale.scale());
    }
    return after;
}

TEST(RenderScale, FramesOverTheBudgetLowerTheScaleStepByStepDownToTheFloor) {
    RenderScale scale(1.f, 0.5f, kBudget);
    // The figures fit a factor of 0.85 rounded to the nearest 0.05: 0.85 * 0.85 = 0.7225 gives
    // 0.7, then 0.595 gives 0.6.
    EXPECT_EQ(run(scale, {2, 2, 2, 2, 2, 2}), (std::vector<float>{0.85f, 0.7f, 0.6f, 0.5f, 0.5f, 0.5f}));
}

TEST(RenderScale, CheapFramesRaiseItAgainToFullSizeAndFramesInBetweenKeepIt) {
    RenderScale scale(0.5f, 0.5f, kBudget);
    EXPECT_EQ(run(scale, {0.6, 0.6, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2}),
              (std::vector<float>{0.5f, 0.5f, 0.6f, 0.7f, 0.8f, 0.95f, 1.f, 1.f}));
}

TEST(RenderScale, OnlyAWholeWindowDecidesSoOneSlowFrameChangesNothing) {
    RenderScale scale(1.f, 0.5f, kBudget);
    // One second is 60 budgets, so the mean of n frames stays over the budget while 60 + 0.5 * (n
    // - 1) > n, that is for windows under 119 frames.
    EXPECT_FALSE(scale.addFrame(1.0)); // a hitch of a second
    for (int i = 1; i < RenderScale::kWindow - 1; ++i) EXPECT_FALSE(scale.addFrame(0.5 * kBudget));
    EXPECT_TRUE(scale.addFrame(0.5 * kBudget)) << "the window's mean is over the budget";
    EXPECT_FLOAT_EQ(scale.scale(), 0.85f);
}

TEST(RenderScale, TheStartIsKeptWithinTheFloorAndFullSize) {
    EXPECT_FLOAT_EQ(RenderScale(0.2f, 0.5f, kBudget).scale(), 0.5f);
    EXPECT_FLOAT_EQ(RenderScale(1.7f, 0.5f, kBudget).scale(), 1.f);
    EXPECT_FLOAT_EQ(RenderScale(0.76f, 0.5f, kBudget).scale(), 0.75f);
}

} // namespace
} // namespace tw
