/*
 * Builds the autopilot's grid of wall, floor and hole cells from the loaded maze. The rows stored
 * with the model are tried first, and rays cast down onto its bounds are the second choice. The
 * text in `why` steers the two: a reader that returns nothing and leaves it empty lets the next
 * one try, while a set text ends the reading. The map also holds the object whose local space the
 * cells are in, and that object differs between the two readers.
 */
#include "app/AutoPilotMap.h"

#include "gameplay/LevelSource.h"
#include "gameplay/MazeLayout.h"
#include "platform/core/GameObject.h"
#include "platform/package/ModelExtras.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Any character that is neither wall nor hole counts as floor, so whatever else a row marks is
// ground to walk on.
MazeCell CellOf(char c) {
    return c == mapcell::kWall ? MazeCell::Wall : c == mapcell::kHole ? MazeCell::Hole : MazeCell::Floor;
}

// The grid written on the model: rows of cell characters, first row at the far end, centred on the origin.
std::optional<MazeMap> FromGrid(tw::GameObject& maze, const glm::vec3& start, std::string& why) {
    tw::ModelExtras* extras = maze.GetComponentInChildren<tw::ModelExtras>();
    const tw::Json* rows = extras ? tw::FindMember(extras->extras, "grid") : nullptr;
    if (!rows || !rows->is_array() || rows->empty()) return std::nullopt;
    levelsource::Level level;
    for (const tw::Json& row : *rows) {
        if (!row.is_string()) return std::nullopt;
        level.rows.push_back(row.get<std::string>());
        // Rows may differ in length; the longest one sets the width of the grid.
        level.columns = std::max(level.columns, static_cast<int>(level.rows.back().size()));
    }
    // Tested before MazeGrid allocates its cells. Setting `why` here also keeps the caller from
    // falling back to rays.
    if (static_cast<long>(level.rowCount()) * level.columns > kMaxMapCells) {
        why = "its grid has more than " + std::to_string(kMaxMapCells) + " cells";
        return std::nullopt;
    }
    // The rows are laid out in the space of the object that carries them, which may be a child of
    // `maze`, so the start is taken through world space into that object's coordinates below.
    MazeMap map{MazeGrid(level.rowCount(), level.columns), tw::Ref<tw::GameObject>(&extras->gameObject())};
    for (int r = 0; r < level.rowCount(); ++r)
        for (int c = 0; c < level.columns; ++c) map.grid.set({r, c}, CellOf(level.at(r, c)));
    // A grid that does not hold the start is not this maze's.
    const glm::vec3 local = extras->transform().InverseTransformPoint(maze.transform().TransformPoint(start));
    // A start outside the grid fails too, because cells beyond the edge read as holes. `why` stays
    // empty, so the rays get their turn.
    if (!map.grid.walkable(map.grid.cellAt(local))) return std::nullopt;
    return map;
}

// Straight down onto the centre of every cell of the model's bounds: wall tops, floor or nothing.
std::optional<MazeMap> FromRays(tw::GameObject& maze, const glm::vec3& start, tw::PhysicsWorld* physics,
                                std::string& why) {
    std::vector<tw::MeshRenderer*> renderers;
    maze.GetComponentsInChildren(renderers);
    if (!physics || renderers.empty()) {
        why = "nothing to read the maze from";
        return std::nullopt;
    }
    const tw::Transform& frame = maze.transform();
    glm::vec3 lo(0.f), hi(0.f);
    bool first = true;
    for (tw::MeshRenderer* r : renderers) {
        glm::vec3 a, b;
        r->worldBounds(a, b);
        // The bits of k choose the corners of the world box: k = 5 takes b.x, a.y and b.z. All
        // eight are needed because a turned maze can have any of them as its extreme in local
        // space.
        for (int k = 0; k < 8; ++k) {
            glm::vec3 p = frame.InverseTransformPoint({k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z});
            lo = first ? p : glm::min(lo, p);
            hi = first ? p : glm::max(hi, p);
            first = false;
        }
    }
    // Cells on a lattice through the start, as many each way as the bounds reach.
    const float cell = maze::kCellSize;
    // Rounded up so that a partly covered cell is still read: bounds reaching 2.3 cells left and 1
    // cell right of the start give 3 and 1, so 5 columns with the start's own.
    const int left = static_cast<int>(std::ceil((start.x - lo.x) / cell)),
              right = static_cast<int>(std::ceil((hi.x - start.x) / cell));
    const int far = static_cast<int>(std::ceil((hi.z - start.z) / cell)),
              near = static_cast<int>(std::ceil((start.z - lo.z) / cell));
    // A negative reach means the start lies outside the bounds on that side; it counts as zero, so
    // the start's cell is in the lattice regardless.
    const int columns = std::max(left, 0) + std::max(right, 0) + 1, rows = std::max(far, 0) + std::max(near, 0) + 1;
    if (static_cast<long>(rows) * columns > kMaxCastCells) {
        why = "its bounds hold more than " + std::to_string(kMaxCastCells) + " cells";
        return std::nullopt;
    }
    // Row 0 is the far end and column 0 the left one, hence less x and more z.
    const glm::vec3 firstCell = start + glm::vec3(-std::max(left, 0) * cell, 0.f, std::max(far, 0) * cell);
    // MazeGrid is placed by its middle, so the lattice is described that way. With 3 cells left
    // and 1 right, the middle is one cell left of the start, and the start falls on the centre of
    // column 3.
    const glm::vec3 middle = firstCell + glm::vec3((columns - 1) * 0.5f * cell, 0.f, -(rows - 1) * 0.5f * cell);
    MazeMap map{MazeGrid(rows, columns, glm::vec3(middle.x, 0.f, middle.z)), tw::Ref<tw::GameObject>(&maze)};
    const float base = frame.position().y;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const glm::vec3 world = frame.TransformPoint(map.grid.centre({r, c}));
            tw::PhysicsWorld::RaycastHit hit;
            MazeCell kind = MazeCell::Hole;
            // The ray starts 5 above the floor point and is 8 long, so it ends 3 below it. A miss
            // leaves the cell a hole.
            if (physics->Raycast(world + glm::vec3(0, 5, 0), {0, -1, 0}, 8.f, hit)) {
                const float height = hit.point.y - base;
                // Heights are taken along world y from the maze's origin. Above half a wall is
                // wall, down to one floor thickness below the origin is floor, and a hit lower
                // than that is something seen through a hole.
                kind = height > maze::kWallHeight * 0.5f ? MazeCell::Wall
                       : height > -maze::kFloorThickness ? MazeCell::Floor
                                                         : MazeCell::Hole;
            }
            map.grid.set({r, c}, kind);
        }
    return map;
}

} // namespace

// `why` must come in empty: a text left from an earlier call would stop the fallback to rays.
std::optional<MazeMap> ReadMazeMap(tw::GameObject& maze, const glm::vec3& start, tw::PhysicsWorld* physics,
                                   std::string& why) {
    if (auto map = FromGrid(maze, start, why)) return map;
    if (!why.empty()) return std::nullopt;
    return FromRays(maze, start, physics, why);
}
