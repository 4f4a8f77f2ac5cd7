/*
 * Checks the halving step that builds smaller versions of an RGBA image: the values of one step, a
 * whole chain down to a single texel, and input too short for its stated size. The function
 * returns the new bytes and hands the new width and height back through its last two arguments.
 */
#include "platform/render/MipLevels.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw {
namespace {

struct HalvingCase {
    const char* what;
    int width, height;
    std::vector<uint8_t> rgba;
    int halfWidth, halfHeight;
    std::vector<uint8_t> half;
};

TEST(HalveRgba, EachTexelIsTheRoundedMeanOfWhatItCovers) {
    // In the first case red is (0 + 100 + 200 + 255) / 4 = 138.75, so 139, and blue is 510 / 4 =
    // 127.5, so 128: halves round up.
    const std::vector<HalvingCase> cases = {
        {"2x2 to one texel, every channel alone",
         2,
         2,
         {0, 10, 255, 255, 100, 20, 255, 0, 200, 30, 0, 255, 255, 41, 0, 0},
         1,
         1,
         {139, 25, 128, 128}},
        {"4x2 to 2x1: neighbours do not mix",
         4,
         2,
         {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255,
          0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255},
         2,
         1,
         {0, 0, 0, 0, 255, 255, 255, 255}},
        {"1x2 column: the lone edge counts twice", 1, 2, {0, 0, 0, 0, 255, 255, 255, 255}, 1, 1, {128, 128, 128, 128}},
        {"3x1 row: the odd last texel is dropped",
         3,
         1,
         {10, 10, 10, 10, 30, 30, 30, 30, 250, 250, 250, 250},
         1,
         1,
         {20, 20, 20, 20}},
        {"1x1 stays 1x1", 1, 1, {7, 8, 9, 10}, 1, 1, {7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(HalveRgba(c.rgba, c.width, c.height, w, h), c.half) << c.what;
        EXPECT_EQ(w, c.halfWidth) << c.what;
        EXPECT_EQ(h, c.halfHeight) << c.what;
    }
}

TEST(HalveRgba, AChainFromAnyShapeEndsAtOneTexelWithTheImagesMean) {
    // A 6x3 checker of black and white: every level keeps the grey mean, down to 1x1.
    int w = 6, h = 3;
    std::vector<uint8_t> level(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k) level[(y * w + x) * 4 + k] = (x + y) % 2 ? 255 : 0;
    int levels = 0;
    while (w > 1 || h > 1) {
        // The same w and h give the source size and receive the new one, so the loop shrinks until
        // both are 1.
        level = HalveRgba(level, w, h, w, h);
        ++levels;
    }
    EXPECT_EQ(levels, 2); // 6x3 -> 3x1 -> 1x1
    ASSERT_EQ(level.size(), 4u);
    // A 2x2 block of the checker gives 127.5, stored as 128, hence the tolerance of one.
    EXPECT_NEAR(level[0], 128, 1);
}

TEST(HalveRgba, TooFewBytesGiveABlackLevelOfTheRightSizeNotARead) {
    int w = 0, h = 0;
    // A 4x4 image needs 64 bytes and gets 8; the result is 2x2 with alpha zero too.
    auto half = HalveRgba(std::vector<uint8_t>(8, 255), 4, 4, w, h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(half, std::vector<uint8_t>(16, 0));
}

} // namespace
} // namespace tw
