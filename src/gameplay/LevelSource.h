// A level's text (content/levels/NN.txt, and the maps the maze editor saves): a header of "key: value" lines, a
// "---" line, then the maze as a grid of characters, first row at the far end. The content tool and the editor
// both read and check it here, so a map the editor accepts is one the build takes as it stands. Standard library
// only: the content tool links it without the engine.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The cells of a maze grid.
namespace mapcell {
inline constexpr char kWall = '#';
inline constexpr char kFloor = '.';
inline constexpr char kHole = 'o';
inline constexpr char kStart = 'S';
inline constexpr char kDestination = 'D';
inline constexpr char kStar = '*';
inline constexpr std::string_view kAll = "#.oSD*";
} // namespace mapcell

namespace levelsource {

inline constexpr int kMaxStars = 3;
// The colour sets a level can choose with its "theme" header, in the order the editor cycles through them.
inline constexpr std::array<std::string_view, 6> kThemes = {"meadow", "sand", "dusk", "ice", "lava", "night"};
bool IsTheme(std::string_view name);
// "meadow, sand, ..." for messages.
std::string ThemeList();

struct GridCell {
    int row = 0;
    int column = 0;
    bool operator==(const GridCell&) const = default;
};

struct Level {
    std::string title;
    std::string theme;
    std::vector<std::string> rows; // as written; a row shorter than `columns` ends in holes
    int columns = 0;
    // Text line of grid row 0: where the "---" line puts it, or where `Write` does.
    int gridLine = 4;

    int rowCount() const { return static_cast<int>(rows.size()); }
    // The cell character; outside the grid and past a short row's end it is a hole.
    char at(int row, int column) const;
    bool at(GridCell cell, char c) const { return at(cell.row, cell.column) == c; }
    // Floor under it: everything but holes (walls stand on floor).
    bool hasFloor(int row, int column) const { return at(row, column) != mapcell::kHole; }
    bool isWall(int row, int column) const { return at(row, column) == mapcell::kWall; }
    // Where the ball can roll: floor without a wall on it.
    bool isOpen(int row, int column) const { return hasFloor(row, column) && !isWall(row, column); }
    // The cells holding `c`, in reading order (the level table names the star objects by this order).
    std::vector<GridCell> cellsOf(char c) const;
};

// What is wrong with a level's text, twice worded: `message` at its 1-based line and column for the content tool
// (line 0: the whole text; column 0: the whole line), `brief` for the editor's log.
struct Fault {
    int line = 0;
    int column = 0;
    std::string message;
    std::string brief;
};

// The level in the text, or nothing and the first fault: a header line that is not a known "key: value", a
// second title or theme, an unknown theme, no theme, no "---", an empty grid, an unknown cell character.
std::optional<Level> Parse(std::string_view text, Fault* fault);
// The text `Parse` reads back: "title: <title>", "theme: <theme>", "---", then the rows.
std::string Write(const Level& level);
// Why the ball could not play it, in reading order: a second start or destination or a fourth star, no start, no
// destination, then a destination or star the ball cannot reach from the start. Touching the destination ends the
// level, so a star only reachable through it counts as unreachable.
std::optional<Fault> FindProblem(const Level& level);

} // namespace levelsource
