#include "gameplay/MapData.h"

#include "gameplay/MazeLayout.h"

#include <algorithm>
#include <deque>
#include <sstream>
#include <string_view>

namespace {

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return trimEnd(s);
}

glm::vec3 cellCentre(const MapData& map, int row, int column, float height) {
    return {maze::CellX(column, map.columnCount()), height, maze::CellZ(row, map.rowCount())};
}

bool isOpen(char c) {
    return c != mapcell::kWall && c != mapcell::kHole;
}

} // namespace

const std::vector<std::string>& MapData::Themes() {
    static const std::vector<std::string> themes{"meadow", "sand", "dusk", "ice", "lava", "night"};
    return themes;
}

char MapData::at(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= static_cast<int>(rows[row].size()))
        return mapcell::kHole;
    return rows[row][column];
}

void MapData::UpdatePositions() {
    origin = destination = glm::vec3(0.f);
    stars.clear();
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            char cell = at(r, c);
            if (cell == mapcell::kStart) origin = cellCentre(*this, r, c, maze::kFloorTop);
            if (cell == mapcell::kDestination) destination = cellCentre(*this, r, c, maze::kFloorTop);
            if (cell == mapcell::kStar) stars.push_back(cellCentre(*this, r, c, maze::kStarHeight));
        }
}

std::string MapData::Problem() const {
    int starts = 0, destinations = 0, starCount = 0;
    int startRow = 0, startColumn = 0;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            char cell = at(r, c);
            if (cell == mapcell::kStart) {
                ++starts;
                startRow = r;
                startColumn = c;
            }
            destinations += cell == mapcell::kDestination;
            starCount += cell == mapcell::kStar;
        }
    if (starts != 1) return starts ? "more than one start" : "no start";
    if (destinations != 1) return destinations ? "more than one destination" : "no destination";
    if (starCount > kMaxStars) return "more than three stars";

    // 4-neighbour flood from the start over open floor, as the content build checks it.
    std::vector<std::string> seen(rows.size(), std::string(columnCount(), '\0'));
    std::deque<std::pair<int, int>> open{{startRow, startColumn}};
    seen[startRow][startColumn] = 1;
    while (!open.empty()) {
        auto [r, c] = open.front();
        open.pop_front();
        for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nr = r + dr, nc = c + dc;
            // Outside the grid is a hole, so `at` keeps the flood inside.
            if (!isOpen(at(nr, nc)) || seen[nr][nc]) continue;
            seen[nr][nc] = 1;
            open.emplace_back(nr, nc);
        }
    }
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            if (seen[r][c]) continue;
            if (at(r, c) == mapcell::kDestination) return "the destination cannot be reached from the start";
            if (at(r, c) == mapcell::kStar) return "a star cannot be reached from the start";
        }
    return "";
}

std::string MapData::ToText() const {
    std::string out = "title: " + mapName + "\ntheme: " + theme + "\n---\n";
    for (const std::string& row : rows)
        out += row + "\n";
    return out;
}

std::optional<MapData> MapData::FromText(const std::string& text, std::string* error) {
    auto refuse = [error](std::string reason) -> std::optional<MapData> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    MapData map;
    std::istringstream in(text);
    std::string line;
    bool inGrid = false, sawTheme = false;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string_view content = trim(line);
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (!inGrid) {
            if (content == "---") {
                inGrid = true;
                continue;
            }
            if (content.empty()) continue;
            size_t colon = content.find(':');
            if (colon == std::string_view::npos)
                return refuse(where + "a header line is \"key: value\"");
            std::string_view key = trim(content.substr(0, colon)), value = trim(content.substr(colon + 1));
            if (key == "title") {
                map.mapName = value;
            } else if (key == "theme") {
                auto& themes = Themes();
                if (std::find(themes.begin(), themes.end(), value) == themes.end())
                    return refuse(where + "unknown theme \"" + std::string(value) + "\"");
                map.theme = value;
                sawTheme = true;
            } else {
                return refuse(where + "unknown header key \"" + std::string(key) + "\"");
            }
            continue;
        }
        if (content.empty()) continue;
        std::string row(trimEnd(line));
        for (char c : row)
            if (std::string_view(mapcell::kAll).find(c) == std::string_view::npos)
                return refuse(where + "unknown cell '" + std::string(1, c) + "'");
        map.rows.push_back(row);
    }
    if (!inGrid) return refuse("no \"---\" line before the grid");
    if (!sawTheme) return refuse("no \"theme\" line in the header");
    if (map.rows.empty()) return refuse("the grid is empty");
    // Missing cells at the end of a short row are holes.
    size_t width = 0;
    for (const std::string& row : map.rows)
        width = std::max(width, row.size());
    for (std::string& row : map.rows)
        row.resize(width, mapcell::kHole);
    map.UpdatePositions();
    return map;
}
