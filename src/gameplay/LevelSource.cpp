/*
 * Reads a level from its text form into a Level, writes it back, and names the first thing that
 * makes it unplayable. Parse checks only the form: header lines, a "---" line, then a grid of
 * known cell characters. The rules of play (one start, one destination, the star limit, and a way
 * to reach them) are left to FindProblem, which expects rows no longer than the level's columns,
 * as Parse builds them. Faults carry a line and column counted from 1, with 0 where no single
 * place applies.
 */
#include "gameplay/LevelSource.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace levelsource {

namespace {

constexpr std::string_view kCellHelp = "# wall, . floor, o hole, S start, D destination, * star";

// Returns views into the text, so the text has to outlive them. Both common line endings are
// taken, as a '\r' before the '\n' is cut. The loop runs once more at begin == size, so "a\nb\n"
// first gives "a", "b" and an empty line, which is then dropped; an empty text gives no lines at
// all.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        begin = end + 1;
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back(); // the final newline starts no line
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string Hex(unsigned char byte, const char* format) {
    char out[8];
    std::snprintf(out, sizeof out, format, byte);
    return out;
}

// Control characters (NUL included) as \uXXXX, so that a quoted name cannot break the message's line.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? Hex(byte, "\\u%04x") : std::string(1, c);
    }
    return out;
}

std::string Quoted(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return Hex(byte, "byte 0x%02x");
    return std::string("'") + c + "'";
}

std::string LineAndColumn(const Level& level, GridCell cell) {
    return "line " + std::to_string(level.gridLine + cell.row) + ", column " + std::to_string(cell.column + 1);
}

Fault AtCell(const Level& level, GridCell cell, std::string message, std::string brief) {
    return {level.gridLine + cell.row, cell.column + 1, std::move(message), std::move(brief)};
}

// 4-neighbour flood from the start over cells the ball can roll on. It does not go on through the destination.
std::vector<bool> Reachable(const Level& level, GridCell start, GridCell destination) {
    int rows = level.rowCount(), columns = level.columns;
    // One flat array of rows * columns, sized by the widest row; FindProblem reads it with the
    // same row * columns + column index.
    std::vector<bool> seen(static_cast<size_t>(rows * columns), false);
    auto index = [&](GridCell c) { return static_cast<size_t>(c.row * columns + c.column); };
    std::deque<GridCell> open{start};
    seen[index(start)] = true;
    constexpr GridCell kSteps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!open.empty()) {
        GridCell cell = open.front();
        open.pop_front();
        for (GridCell step : kSteps) {
            GridCell next{cell.row + step.row, cell.column + step.column};
            if (next.row < 0 || next.column < 0 || next.row >= rows || next.column >= columns) continue;
            if (!level.isOpen(next.row, next.column) || seen[index(next)]) continue;
            // Marked on being found, not on being taken out, so that a cell with two open
            // neighbours is queued just once.
            seen[index(next)] = true;
            if (next != destination) open.push_back(next);
        }
    }
    return seen;
}

// Good for one Parse call, as the result and the fault are moved out of it. It holds views of the
// text, while the Level gets its own copies.
class Parser {
public:
    explicit Parser(std::string_view text) : lines_(SplitLines(text)) {}

    std::optional<Level> Parse(Fault* fault) {
        std::optional<size_t> separator = ParseHeader();
        if (separator && ParseGrid(*separator)) return std::move(level_);
        if (fault) *fault = std::move(fault_);
        return std::nullopt;
    }

private:
    void Fail(int line, int column, std::string message, std::string brief) {
        fault_ = {line, column, std::move(message), std::move(brief)};
    }

    // Returns the index of the "---" line in lines_, or none with fault_ set. Blank lines are
    // skipped, a title is optional and a theme is required.
    std::optional<size_t> ParseHeader() {
        int themeLine = 0;
        bool titleSeen = false;
        for (size_t i = 0; i < lines_.size(); ++i) {
            int line = static_cast<int>(i) + 1;
            std::string_view text = Trim(lines_[i]);
            if (text == "---") {
                // themeLine doubles as the "seen" flag: lines count from 1, so 0 means no theme
                // yet.
                if (themeLine != 0) return i;
                Fail(line, 0, "the header needs a \"theme: ...\" line (one of " + ThemeList() + ")",
                     "no \"theme\" line in the header");
                return std::nullopt;
            }
            if (text.empty()) continue;
            size_t colon = text.find(':');
            if (colon == std::string_view::npos) {
                Fail(line, 1, "a header line is \"key: value\"; the grid starts after a \"---\" line",
                     "a header line is \"key: value\"");
                return std::nullopt;
            }
            // Split at the first colon only, so "title: Maze: two" keeps the title "Maze: two".
            std::string_view key = Trim(text.substr(0, colon));
            std::string_view value = Trim(text.substr(colon + 1));
            if (key == "title") {
                if (titleSeen) {
                    Fail(line, 1, "a second \"title\"", "a second \"title\"");
                    return std::nullopt;
                }
                titleSeen = true;
                level_.title = value;
            } else if (key == "theme") {
                if (themeLine) {
                    Fail(line, 1, "a second \"theme\" (the first is at line " + std::to_string(themeLine) + ")",
                         "a second \"theme\"");
                    return std::nullopt;
                }
                themeLine = line;
                if (!IsTheme(value)) {
                    std::string unknown = "unknown theme \"" + Printable(value) + "\"";
                    Fail(line, 1, unknown + " (known: " + ThemeList() + ")", unknown);
                    return std::nullopt;
                }
                level_.theme = value;
            } else {
                std::string unknown = "unknown header key \"" + Printable(key) + "\"";
                Fail(line, 1, unknown + " (known: title, theme)", unknown);
                return std::nullopt;
            }
        }
        Fail(0, 0, "no \"---\" line: a level is a header, a \"---\" line, then the grid",
             "no \"---\" line before the grid");
        return std::nullopt;
    }

    bool ParseGrid(size_t separator) {
        level_.gridLine = static_cast<int>(separator) + 2;
        // Blank lines at the end are no rows. A blank line between rows stays as an empty row,
        // which at() reads as holes.
        size_t end = lines_.size();
        while (end > separator + 1 && Trim(lines_[end - 1]).empty()) --end;
        if (end == separator + 1) {
            Fail(static_cast<int>(separator) + 1, 0, "the grid after \"---\" is empty", "the grid is empty");
            return false;
        }
        for (size_t i = separator + 1; i < end; ++i) {
            std::string_view row = lines_[i];
            GridCell cell{static_cast<int>(i - separator - 1), 0};
            for (cell.column = 0; cell.column < static_cast<int>(row.size()); ++cell.column) {
                char c = row[static_cast<size_t>(cell.column)];
                if (mapcell::kAll.find(c) != std::string_view::npos) continue;
                std::string unknown = "unknown cell " + Quoted(c);
                fault_ = AtCell(level_, cell, unknown + " (known: " + std::string(kCellHelp) + ")", unknown);
                return false;
            }
            // Rows keep their own lengths; columns becomes the longest, and at() fills the rest
            // with holes.
            level_.rows.emplace_back(row);
            level_.columns = std::max(level_.columns, static_cast<int>(row.size()));
        }
        return true;
    }

    std::vector<std::string_view> lines_;
    Level level_;
    Fault fault_;
};

} // namespace

bool IsTheme(std::string_view name) { return std::find(kThemes.begin(), kThemes.end(), name) != kThemes.end(); }

std::string ThemeList() {
    std::string out;
    for (std::string_view theme : kThemes) out += (out.empty() ? "" : ", ") + std::string(theme);
    return out;
}

// A place outside the grid or past the end of a short row is a hole: with the rows "####" and
// "#.", at(1, 3) is a hole although columns is 4.
char Level::at(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0) return mapcell::kHole;
    const std::string& line = rows[static_cast<size_t>(row)];
    return column < static_cast<int>(line.size()) ? line[static_cast<size_t>(column)] : mapcell::kHole;
}

// Goes row by row from the top, left to right, so FindProblem names the topmost unreachable star
// first.
std::vector<GridCell> Level::cellsOf(char c) const {
    std::vector<GridCell> cells;
    for (int r = 0; r < rowCount(); ++r)
        for (int column = 0; column < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++column)
            if (at(r, column) == c) cells.push_back({r, column});
    return cells;
}

std::optional<Level> Parse(std::string_view text, Fault* fault) { return Parser(text).Parse(fault); }

// A level made by Parse comes back from this text with the same title, theme and rows; blank
// header lines, spaces around values and '\r' of the source text are not kept.
std::string Write(const Level& level) {
    std::string out = "title: " + level.title + "\ntheme: " + level.theme + "\n---\n";
    for (const std::string& row : level.rows) out += row + "\n";
    return out;
}

// Stops at the first problem, in this order: duplicates and extra stars as the scan meets them, a
// missing start, a missing destination, an unreachable destination, an unreachable star.
// Reachability comes last because it needs both cells.
std::optional<Fault> FindProblem(const Level& level) {
    std::optional<GridCell> start, destination;
    int stars = 0;
    auto second = [&](GridCell cell, GridCell first, const std::string& what, const char* brief) {
        return AtCell(level, cell,
                      "a second " + what + " (the first is at " + LineAndColumn(level, first) +
                          "); a level has exactly one",
                      brief);
    };
    for (int r = 0; r < level.rowCount(); ++r)
        for (int column = 0; column < static_cast<int>(level.rows[static_cast<size_t>(r)].size()); ++column) {
            GridCell cell{r, column};
            char c = level.at(r, column);
            if (c == mapcell::kStart) {
                if (start) return second(cell, *start, "start 'S'", "more than one start");
                start = cell;
            } else if (c == mapcell::kDestination) {
                if (destination) return second(cell, *destination, "destination 'D'", "more than one destination");
                destination = cell;
            } else if (c == mapcell::kStar && ++stars > kMaxStars) {
                std::string most = std::to_string(kMaxStars);
                return AtCell(level, cell,
                              "a fourth star: a level has at most " + most + " (the in-game display has " + most +
                                  " slots)",
                              "more than three stars");
            }
        }
    // A missing cell has no place of its own, so the fault points to the "---" line, one above the
    // grid, with column 0.
    int separatorLine = level.gridLine - 1;
    if (!start) return Fault{separatorLine, 0, "the grid has no start 'S'", "no start"};
    if (!destination) return Fault{separatorLine, 0, "the grid has no destination 'D'", "no destination"};

    // In a corridor "SD*" the flood marks D and stops there, so the destination passes and the
    // star is reported as unreachable.
    std::vector<bool> seen = Reachable(level, *start, *destination);
    auto reached = [&](GridCell c) { return seen[static_cast<size_t>(c.row * level.columns + c.column)]; };
    std::string from =
        "from the start (" + LineAndColumn(level, *start) + ") through floor cells without crossing the destination";
    if (!reached(*destination))
        return AtCell(level, *destination, "the destination cannot be reached " + from,
                      "the destination cannot be reached from the start");
    for (GridCell star : level.cellsOf(mapcell::kStar))
        if (!reached(star))
            return AtCell(level, star, "this star cannot be reached " + from,
                          "a star cannot be reached from the start");
    return std::nullopt;
}

} // namespace levelsource
