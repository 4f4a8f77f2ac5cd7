// SVG sources to RGBA pixels through rsvg-convert (Debian's librsvg2-bin), run as a child process: librsvg is
// the renderer that draws gradients, blur filters and text best among what Debian ships, and its output for the
// same file and size is the same bytes every time.
#pragma once

#include "content/Files.h"

#include <filesystem>
#include <string>

namespace tw::content {

// Straight (not premultiplied) RGBA, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    Bytes pixels;

    uint8_t* at(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

inline constexpr const char* kRasteriser = "rsvg-convert";

// Renders `svg` at exactly width x height pixels. Throws ContentError naming the file when the program is
// missing, fails, or gives something that is not a PNG of that size. `program` is looked up in PATH.
Image RasteriseSvg(const std::filesystem::path& svg, int width, int height, const std::string& program = kRasteriser);

// The intended pixel size of an SVG: the width and height of its root element in px (or unitless);
// {0, 0} when they are missing or use another unit.
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize SvgPixelSize(std::string_view svgText);

// Decodes a PNG into straight RGBA; throws ContentError (naming `what`) when it does not decode.
Image DecodePng(const Bytes& png, const std::string& what);
// Fixed compression settings, so the same pixels always give the same bytes.
Bytes EncodePng(const Image& image);

} // namespace tw::content
