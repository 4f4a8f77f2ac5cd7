// The autopilot's plan: the maze as a grid of cells, and a route through it that collects the stars and then
// reaches the destination, along the middle of the corridors and away from holes.
#pragma once

#include "platform/core/Math.h"

#include <optional>
#include <vector>

enum class MazeCell { Hole, Floor, Wall };

struct CellPos {
    int r = 0, c = 0;
    bool operator==(const CellPos&) const = default;
};

class MazeGrid {
public:
    // `middle`: where the grid's centre lies in maze coordinates (the content tool centres its grids on the origin).
    MazeGrid(int rows, int columns, glm::vec3 middle = glm::vec3(0.f))
        : rows_(rows), columns_(columns), middle_(middle), cells_(static_cast<size_t>(rows) * columns, MazeCell::Hole) {
    }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    MazeCell at(CellPos p) const;
    void set(CellPos p, MazeCell cell) { cells_[static_cast<size_t>(p.r) * columns_ + p.c] = cell; }
    bool walkable(CellPos p) const { return at(p) == MazeCell::Floor; }
    // Maze coordinates of a cell's centre, and the cell under a point.
    glm::vec3 centre(CellPos p) const;
    CellPos cellAt(const glm::vec3& mazePoint) const;

private:
    int rows_, columns_;
    glm::vec3 middle_;
    std::vector<MazeCell> cells_;
};

// The cheapest walk between two cells; a cell next to a hole costs more, so the route keeps to safe ground.
// `avoid` is a cell the walk must not cross (the destination, while stars are still to collect).
std::optional<std::vector<CellPos>> FindPath(const MazeGrid& grid, CellPos from, CellPos to,
                                             std::optional<CellPos> avoid = std::nullopt);

// The whole route: every reachable star, in the order that makes the walk cheapest, then the destination, which
// the route touches only at its end (touching it ends the level). One search over the maze per star and one from
// the start, whatever the maze's size. Empty when the destination cannot be reached.
std::vector<CellPos> PlanRoute(const MazeGrid& grid, CellPos start, const std::vector<CellPos>& stars,
                               CellPos destination);
