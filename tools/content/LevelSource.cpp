#include "content/LevelSource.h"

#include "content/MazeTheme.h"
#include "content/Report.h"

#include <algorithm>
#include <deque>
#include <optional>

namespace tw::content {

namespace {

constexpr std::string_view kCells = "#.oSD*";
constexpr std::string_view kCellHelp = "# wall, . floor, o hole, S start, D destination, * star";
constexpr size_t kMaxStars = 3;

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
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string Quoted(char c) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
        return fmt::format("byte 0x{:02x}", static_cast<unsigned char>(c));
    return fmt::format("'{}'", c);
}

class Parser {
public:
    Parser(std::string_view text, const std::filesystem::path& file, int id) : lines_(SplitLines(text)) {
        level_.file = file;
        level_.id = id;
    }

    LevelSource Parse() {
        size_t separator = ParseHeader();
        ParseGrid(separator);
        CheckReachable();
        return std::move(level_);
    }

private:
    [[noreturn]] void Fail(int line, int column, std::string message) const {
        throw ContentError(level_.file, line, column, std::move(message));
    }
    [[noreturn]] void FailAt(GridCell cell, std::string message) const {
        Fail(gridLine_ + cell.row, cell.column + 1, std::move(message));
    }
    int LineOf(GridCell cell) const { return gridLine_ + cell.row; }

    size_t ParseHeader() {
        int themeLine = 0;
        bool titleSeen = false;
        for (size_t i = 0; i < lines_.size(); ++i) {
            int line = static_cast<int>(i) + 1;
            std::string_view text = Trim(lines_[i]);
            if (text == "---") {
                if (themeLine == 0)
                    Fail(line, 0, fmt::format("the header needs a \"theme: ...\" line (one of {})", MazeThemeNames()));
                return i;
            }
            if (text.empty()) continue;
            size_t colon = text.find(':');
            if (colon == std::string_view::npos)
                Fail(line, 1, "a header line is \"key: value\"; the grid starts after a \"---\" line");
            std::string_view key = Trim(text.substr(0, colon));
            std::string_view value = Trim(text.substr(colon + 1));
            if (key == "title") {
                if (titleSeen) Fail(line, 1, "a second \"title\"");
                titleSeen = true;
                level_.title = value;
            } else if (key == "theme") {
                if (themeLine) Fail(line, 1, fmt::format("a second \"theme\" (the first is at line {})", themeLine));
                themeLine = line;
                if (!FindMazeTheme(value))
                    Fail(line, 1, fmt::format("unknown theme \"{}\" (known: {})", Printable(value), MazeThemeNames()));
                level_.theme = value;
            } else {
                Fail(line, 1, fmt::format("unknown header key \"{}\" (known: title, theme)", Printable(key)));
            }
        }
        Fail(0, 0, "no \"---\" line: a level is a header, a \"---\" line, then the grid");
    }

    void ParseGrid(size_t separator) {
        gridLine_ = static_cast<int>(separator) + 2;
        size_t end = lines_.size();
        while (end > separator + 1 && Trim(lines_[end - 1]).empty())
            --end;
        if (end == separator + 1) Fail(static_cast<int>(separator) + 1, 0, "the grid after \"---\" is empty");

        std::optional<GridCell> start, destination;
        for (size_t i = separator + 1; i < end; ++i) {
            std::string_view row = lines_[i];
            GridCell cell{static_cast<int>(i - separator - 1), 0};
            for (cell.column = 0; cell.column < static_cast<int>(row.size()); ++cell.column) {
                char c = row[cell.column];
                if (kCells.find(c) == std::string_view::npos)
                    FailAt(cell, fmt::format("unknown cell {} (known: {})", Quoted(c), kCellHelp));
                if (c == 'S') Place(start, cell, "start 'S'");
                if (c == 'D') Place(destination, cell, "destination 'D'");
                if (c == '*') {
                    if (level_.stars.size() == kMaxStars)
                        FailAt(cell, fmt::format("a fourth star: a level has at most {} (the in-game display has {} "
                                                 "slots)",
                                                 kMaxStars, kMaxStars));
                    level_.stars.push_back(cell);
                }
            }
            level_.rows.emplace_back(row);
            level_.columns = std::max(level_.columns, static_cast<int>(row.size()));
        }
        int separatorLine = static_cast<int>(separator) + 1;
        if (!start) Fail(separatorLine, 0, "the grid has no start 'S'");
        if (!destination) Fail(separatorLine, 0, "the grid has no destination 'D'");
        level_.start = *start;
        level_.destination = *destination;
    }

    void Place(std::optional<GridCell>& slot, GridCell cell, std::string_view what) {
        if (slot)
            FailAt(cell, fmt::format("a second {} (the first is at line {}, column {}); a level has exactly one", what,
                                     LineOf(*slot), slot->column + 1));
        slot = cell;
    }

    // 4-neighbour flood from the start over cells the ball can roll on. Touching the destination ends the level, so
    // the flood does not go on through it: a star behind the destination could never be collected.
    void CheckReachable() const {
        int rows = level_.rowCount(), columns = level_.columns;
        std::vector<bool> seen(static_cast<size_t>(rows * columns), false);
        auto index = [&](GridCell c) { return static_cast<size_t>(c.row * columns + c.column); };
        std::deque<GridCell> open{level_.start};
        seen[index(level_.start)] = true;
        constexpr GridCell kSteps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        while (!open.empty()) {
            GridCell cell = open.front();
            open.pop_front();
            for (GridCell step : kSteps) {
                GridCell next{cell.row + step.row, cell.column + step.column};
                if (next.row < 0 || next.column < 0 || next.row >= rows || next.column >= columns) continue;
                if (!level_.isOpen(next.row, next.column) || seen[index(next)]) continue;
                seen[index(next)] = true;
                if (next != level_.destination) open.push_back(next);
            }
        }
        std::string from =
            fmt::format("from the start (line {}, column {}) through floor cells without crossing the destination",
                        LineOf(level_.start), level_.start.column + 1);
        if (!seen[index(level_.destination)]) FailAt(level_.destination, "the destination cannot be reached " + from);
        for (GridCell star : level_.stars)
            if (!seen[index(star)]) FailAt(star, "this star cannot be reached " + from);
    }

    std::vector<std::string_view> lines_;
    LevelSource level_;
    int gridLine_ = 0; // file line of grid row 0
};

} // namespace

char LevelSource::at(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0) return 'o';
    const std::string& line = rows[static_cast<size_t>(row)];
    return column < static_cast<int>(line.size()) ? line[static_cast<size_t>(column)] : 'o';
}

LevelSource ParseLevelSource(std::string_view text, const std::filesystem::path& file, int id) {
    return Parser(text, file, id).Parse();
}

} // namespace tw::content
