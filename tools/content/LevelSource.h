// One level's text source (content/levels/NN.txt), read with the game's own level reader; parsing checks
// everything the game relies on.
#pragma once

#include "gameplay/LevelSource.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace tw::content {

using levelsource::GridCell;

struct LevelSource : levelsource::Level {
    int id = 0;
    std::filesystem::path file;
    GridCell start;
    GridCell destination;
    std::vector<GridCell> stars; // in reading order: the level table names the star objects by this order
};

// Throws ContentError at the file, line and column of the first problem: a header line that is not a known
// "key: value", an unknown theme, a missing "---", an unknown cell character, not exactly one start and one
// destination, more than three stars, a destination or star that the ball cannot reach from the start.
LevelSource ParseLevelSource(std::string_view text, const std::filesystem::path& file, int id);

} // namespace tw::content
