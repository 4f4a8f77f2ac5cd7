#include "app/AutoPilotPlan.h"

#include "gameplay/MazeLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

MazeCell MazeGrid::at(CellPos p) const {
    if (p.r < 0 || p.c < 0 || p.r >= rows_ || p.c >= columns_) return MazeCell::Hole;
    return cells_[p.r * columns_ + p.c];
}

glm::vec3 MazeGrid::centre(CellPos p) const {
    return {maze::CellX(p.c, columns_), maze::kFloorTop, maze::CellZ(p.r, rows_)};
}

CellPos MazeGrid::cellAt(const glm::vec3& m) const {
    int c = static_cast<int>(std::lround(m.x / maze::kCellSize + (columns_ - 1) * 0.5f));
    int r = static_cast<int>(std::lround((rows_ - 1) * 0.5f - m.z / maze::kCellSize));
    return {r, c};
}

namespace {

int holesAround(const MazeGrid& g, CellPos p) {
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if ((dr || dc) && g.at({p.r + dr, p.c + dc}) == MazeCell::Hole) ++n;
    return n;
}

} // namespace

std::optional<std::vector<CellPos>> FindPath(const MazeGrid& g, CellPos from, CellPos to,
                                             std::optional<CellPos> avoid) {
    const int n = g.rows() * g.columns();
    std::vector<int> cost(n, std::numeric_limits<int>::max()), prev(n, -1);
    auto idx = [&](CellPos p) { return p.r * g.columns() + p.c; };
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    if (!g.walkable(from) || !g.walkable(to)) return std::nullopt;
    cost[idx(from)] = 0;
    open.push({0, idx(from)});
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!open.empty()) {
        auto [d, i] = open.top();
        open.pop();
        if (d != cost[i]) continue;
        CellPos p{i / g.columns(), i % g.columns()};
        if (p == to) break;
        for (auto& dir : dirs) {
            CellPos q{p.r + dir[0], p.c + dir[1]};
            if (!g.walkable(q) || (avoid && q == *avoid)) continue;
            int step = 10 + 6 * holesAround(g, q);
            if (d + step < cost[idx(q)]) {
                cost[idx(q)] = d + step;
                prev[idx(q)] = i;
                open.push({d + step, idx(q)});
            }
        }
    }
    if (cost[idx(to)] == std::numeric_limits<int>::max()) return std::nullopt;
    std::vector<CellPos> path;
    for (int i = idx(to); i != -1; i = prev[i]) path.push_back({i / g.columns(), i % g.columns()});
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<CellPos> PlanRoute(const MazeGrid& grid, CellPos start, const std::vector<CellPos>& starsIn,
                               CellPos destination) {
    std::vector<CellPos> stars;
    for (auto s : starsIn)
        if (FindPath(grid, start, s, destination)) stars.push_back(s);
    std::vector<int> order(stars.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::vector<CellPos> best;
    size_t bestLength = std::numeric_limits<size_t>::max();
    // At most three stars: trying every order is cheap.
    do {
        std::vector<CellPos> route{start};
        bool ok = true;
        CellPos at = start;
        auto walk = [&](CellPos to) {
            auto leg = FindPath(grid, at, to, to == destination ? std::nullopt : std::optional<CellPos>(destination));
            if (!leg) return false;
            route.insert(route.end(), leg->begin() + 1, leg->end());
            at = to;
            return true;
        };
        for (int i : order) ok = ok && walk(stars[i]);
        ok = ok && walk(destination);
        if (ok && route.size() < bestLength) {
            bestLength = route.size();
            best = std::move(route);
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}
