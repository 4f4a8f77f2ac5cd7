/*
 * Averages an RGBA8 image down to half its size; calling it again on its own result walks down the
 * mipmap chain to 1x1.
 */
#include "platform/render/MipLevels.h"

#include <algorithm>

namespace tw {

std::vector<uint8_t> HalveRgba(const std::vector<uint8_t>& rgba, int width, int height, int& halfWidth,
                               int& halfHeight) {
    // The incoming sizes are copies, so a caller may pass the same variables as input and output.
    halfWidth = std::max(1, width / 2);
    halfHeight = std::max(1, height / 2);
    std::vector<uint8_t> half(static_cast<size_t>(halfWidth) * halfHeight * 4);
    // Input that is too short gives an all-zero image of the right size instead of a read past the
    // end.
    if (rgba.size() < static_cast<size_t>(width) * height * 4) return half;
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < halfHeight; ++y) {
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < halfWidth; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            // A 1-texel edge takes its texel twice, so every texel is the mean of four samples.
            const uint8_t* a = rgba.data() + y0 * row + x0 * 4;
            const uint8_t* b = rgba.data() + y0 * row + x1 * 4;
            const uint8_t* c = rgba.data() + y1 * row + x0 * 4;
            const uint8_t* d = rgba.data() + y1 * row + x1 * 4;
            uint8_t* out = half.data() + (static_cast<size_t>(y) * halfWidth + x) * 4;
            // Adding 2 before dividing by 4 rounds to nearest: samples summing to 6 give 2, where
            // plain division would give 1.
            for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
    return half;
}

} // namespace tw
