// The colours of each theme a level can choose with its "theme" header: floor, walls, their trims and the
// background sky.
#pragma once

#include <string_view>

namespace tw::content {

struct MazeTheme {
    std::string_view name;
    // sRGB "#rrggbb"; the model stores linear factors, the sky stays as written for the renderer.
    std::string_view floor, wall, trim, rim;
    std::string_view skyTop, skyBottom;
    float floorRoughness, wallRoughness;
    // Emissive share of the trim and rim colours: lava's molten hole edges, night's moonlit wall caps.
    float trimGlow, rimGlow;
};

const MazeTheme* FindMazeTheme(std::string_view name);

} // namespace tw::content
