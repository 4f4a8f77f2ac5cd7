/*
 * Finds cheap walks over the maze grid and joins them into one route through the stars to the
 * destination. A shortest-path search from a cell gives a table of costs and back links; costs are
 * compared through the table, and cells are read out of it only for the walk that is chosen.
 * PlanRoute makes one table for the start and one for each star it keeps, then tries the orders of
 * the stars against them. The destination is a sink in these tables: a walk may end there but not
 * pass through.
 */
#include "app/AutoPilotPlan.h"

#include "gameplay/MazeLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

// Everything beyond the edge is a hole, so callers may ask about neighbours and points outside the
// grid without checking the range first.
MazeCell MazeGrid::at(CellPos p) const {
    if (p.r < 0 || p.c < 0 || p.r >= rows_ || p.c >= columns_) return MazeCell::Hole;
    return cells_[static_cast<size_t>(p.r) * columns_ + p.c];
}

glm::vec3 MazeGrid::centre(CellPos p) const {
    return {middle_.x + maze::CellX(p.c, columns_), maze::kFloorTop, middle_.z + maze::CellZ(p.r, rows_)};
}

// The inverse of centre(). With five columns around x = 0, a point one cell to the right gives 1 +
// 2 = column 3; rows count the other way, so one cell towards the far end gives 2 - 1 = row 1. The
// result can lie outside the grid.
CellPos MazeGrid::cellAt(const glm::vec3& m) const {
    int c = static_cast<int>(std::lround((m.x - middle_.x) / maze::kCellSize + (columns_ - 1) * 0.5f));
    int r = static_cast<int>(std::lround((rows_ - 1) * 0.5f - (m.z - middle_.z) / maze::kCellSize));
    return {r, c};
}

namespace {

constexpr int kUnreached = std::numeric_limits<int>::max();

// Counts all eight neighbours, diagonals included. Cells beyond the edge count as well, so a cell
// in the grid's corner has at least five.
int holesAround(const MazeGrid& g, CellPos p) {
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if ((dr || dc) && g.at({p.r + dr, p.c + dc}) == MazeCell::Hole) ++n;
    return n;
}

// The cheapest walks from one cell to every cell it can reach. `sink` can be reached but not crossed; the search
// stops early once `stop` is settled.
struct Walks {
    // Both are indexed by r * columns + c. A `prev` of -1 marks the first cell of the walk and
    // also cells not reached.
    std::vector<int> cost, prev;
};

// Dijkstra's search over the four straight neighbours. From a cell that is not floor nothing is
// reached, not even the cell itself.
Walks WalkFrom(const MazeGrid& g, CellPos from, std::optional<CellPos> sink, std::optional<CellPos> stop) {
    const int n = g.rows() * g.columns();
    Walks w{std::vector<int>(n, kUnreached), std::vector<int>(n, -1)};
    if (!g.walkable(from)) return w;
    auto idx = [&](CellPos p) { return p.r * g.columns() + p.c; };
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    w.cost[idx(from)] = 0;
    open.push({0, idx(from)});
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!open.empty()) {
        auto [d, i] = open.top();
        open.pop();
        // A cell is pushed again whenever its cost drops, so older entries with a higher cost are
        // still queued and are passed over here.
        if (d != w.cost[i]) continue;
        CellPos p{i / g.columns(), i % g.columns()};
        // The cost of `stop` is final once it is taken from the queue. Other cells may still hold
        // provisional costs, so after an early stop only the walk to `stop` should be read.
        if (stop && p == *stop) break;
        // The sink keeps its cost but is not expanded. A walk that begins on it must still be able
        // to leave.
        if (sink && p == *sink && p != from) continue;
        for (auto& dir : dirs) {
            CellPos q{p.r + dir[0], p.c + dir[1]};
            if (!g.walkable(q)) continue;
            // A cell with no hole around it costs 10 and one beside three holes costs 28, so a
            // detour of one extra clear cell beats it. The cost belongs to the cell entered, so a
            // walk and its reverse can differ.
            int step = 10 + 6 * holesAround(g, q);
            if (d + step < w.cost[idx(q)]) {
                w.cost[idx(q)] = d + step;
                w.prev[idx(q)] = i;
                open.push({d + step, idx(q)});
            }
        }
    }
    return w;
}

// The walkable test also guards the index, since a cell outside the grid is not walkable.
int CostTo(const MazeGrid& g, const Walks& w, CellPos to) {
    return g.walkable(to) ? w.cost[to.r * g.columns() + to.c] : kUnreached;
}

// The walk's cells from its start to `to`, both included.
std::vector<CellPos> PathTo(const MazeGrid& g, const Walks& w, CellPos to) {
    std::vector<CellPos> path;
    for (int i = to.r * g.columns() + to.c; i != -1; i = w.prev[i]) path.push_back({i / g.columns(), i % g.columns()});
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

std::optional<std::vector<CellPos>> FindPath(const MazeGrid& g, CellPos from, CellPos to,
                                             std::optional<CellPos> avoid) {
    if (!g.walkable(to) || (avoid && to == *avoid)) return std::nullopt;
    const Walks w = WalkFrom(g, from, avoid, to);
    if (CostTo(g, w, to) == kUnreached) return std::nullopt;
    return PathTo(g, w, to);
}

std::vector<CellPos> PlanRoute(const MazeGrid& grid, CellPos start, const std::vector<CellPos>& starsIn,
                               CellPos destination) {
    if (!grid.walkable(start) || !grid.walkable(destination)) return {};
    const Walks fromStart = WalkFrom(grid, start, destination, std::nullopt);
    std::vector<CellPos> stars;
    // A star on the destination is left out because the route ends there anyway. Repeated stars
    // and those out of reach are dropped, as one of the latter would make every order impossible.
    for (CellPos s : starsIn)
        if (s != destination && std::find(stars.begin(), stars.end(), s) == stars.end() &&
            CostTo(grid, fromStart, s) != kUnreached)
            stars.push_back(s);
    // Walks from every star; touching the destination ends the level, so no walk crosses it.
    std::vector<Walks> fromStar;
    for (CellPos s : stars) fromStar.push_back(WalkFrom(grid, s, destination, std::nullopt));

    // The order starts sorted, which next_permutation needs to go through all of them. With no
    // stars the loop still runs once and weighs the direct walk to the destination.
    std::vector<int> order(stars.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::vector<int> best;
    long long bestCost = std::numeric_limits<long long>::max();
    // At most three stars: trying every order over the table of walks is cheap.
    do {
        long long total = 0;
        const Walks* at = &fromStart;
        for (int i : order) {
            const int leg = CostTo(grid, *at, stars[i]);
            // An unreached leg is set to the best cost so that the next line gives up on this
            // order. If A then B costs 40 + 30 + 20 = 90, then B first with 60 + 30 is dropped at
            // 90, before its last leg.
            total = leg == kUnreached ? bestCost : total + leg;
            if (total >= bestCost) break;
            at = &fromStar[i];
        }
        const int last = CostTo(grid, *at, destination);
        if (total < bestCost && last != kUnreached && total + last < bestCost) {
            bestCost = total + last;
            best = order;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    if (bestCost == std::numeric_limits<long long>::max()) return {};

    std::vector<CellPos> route{start};
    const Walks* at = &fromStart;
    auto walk = [&](CellPos to) {
        const std::vector<CellPos> leg = PathTo(grid, *at, to);
        // Each leg begins on the cell the route already ends with, so its first cell is skipped to
        // avoid a repeat.
        route.insert(route.end(), leg.begin() + 1, leg.end());
    };
    for (int i : best) {
        walk(stars[i]);
        at = &fromStar[i];
    }
    walk(destination);
    return route;
}
