// One level's text source (content/levels/NN.txt): a header of "key: value" lines, a "---" line, then the maze
// as a grid of characters, first row at the far end. Parsing checks everything the game relies on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tw::content {

struct GridCell {
    int row = 0;
    int column = 0;
    bool operator==(const GridCell&) const = default;
};

struct LevelSource {
    int id = 0;
    std::filesystem::path file;
    std::string title;
    std::string theme;
    std::vector<std::string> rows; // as written; a row shorter than `columns` ends in holes
    int columns = 0;
    GridCell start;
    GridCell destination;
    std::vector<GridCell> stars; // in reading order: the level table names the star objects by this order

    int rowCount() const { return static_cast<int>(rows.size()); }
    // The cell character; outside the grid and past a short row's end it is a hole.
    char at(int row, int column) const;
    bool at(GridCell cell, char c) const { return at(cell.row, cell.column) == c; }
    // Floor under it: everything but holes (walls stand on floor).
    bool hasFloor(int row, int column) const { return at(row, column) != 'o'; }
    bool isWall(int row, int column) const { return at(row, column) == '#'; }
    // Where the ball can roll: floor without a wall on it.
    bool isOpen(int row, int column) const { return hasFloor(row, column) && !isWall(row, column); }
};

// Throws ContentError at the file, line and column of the first problem: a header line that is not a known
// "key: value", an unknown theme, a missing "---", an unknown cell character, not exactly one start and one
// destination, more than three stars, a destination or star that the ball cannot reach from the start.
LevelSource ParseLevelSource(std::string_view text, const std::filesystem::path& file, int id);

} // namespace tw::content
