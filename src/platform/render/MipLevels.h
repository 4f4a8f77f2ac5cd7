// Mipmap levels made on the CPU, for drivers whose own mipmap generation is slow to start: a software rasteriser
// compiles a blit shader on first use, which costs more than halving a texture here.
#pragma once

#include <cstdint>
#include <vector>

namespace tw {

// The next smaller level of an RGBA8 image (`width` x `height`, rows packed): each texel the mean of the 2x2 (at
// an odd edge 2x1, 1x2 or 1x1) texels it covers, rounded to nearest. The new size is halved, at least 1.
std::vector<uint8_t> HalveRgba(const std::vector<uint8_t>& rgba, int width, int height, int& halfWidth,
                               int& halfHeight);

} // namespace tw
