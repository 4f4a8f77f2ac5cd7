// Packing sprites into one atlas page: a deterministic shelf packer with a padding of extruded edge pixels
// around every sprite (so bilinear filtering never samples a neighbour), and the ".atlas" JSON that cuts the
// page back into sprites.
#pragma once

#include "content/SvgRaster.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tw::content {

inline constexpr int kAtlasPadding = 2;

struct AtlasSprite {
    std::string name;
    Image image;
    std::optional<std::array<int, 4>> border; // nine-slice left, bottom, right, top, in page pixels
    std::optional<std::array<double, 2>> pivot;
};

struct PackedAtlas {
    Image page;
    // {"page": pageName, "sprites": [{"name", "rect": [x, y, w, h] from the top left, "pivot"?, "border"?}]},
    // sprites by name.
    nlohmann::ordered_json json;
};

// The page is the smallest power-of-two rectangle (squarest on ties) up to maxSide on each side that holds every
// sprite. Throws ContentError when they do not fit or a name repeats.
PackedAtlas PackAtlas(std::vector<AtlasSprite> sprites, int maxSide, const std::string& pageName);

// Gives fully transparent pixels the colour of their nearest visible neighbours (alpha stays 0), so that
// filtering at a sprite's soft edge fades its own colour out instead of darkening towards black.
void BleedColourIntoTransparency(Image& image, int passes);

} // namespace tw::content
