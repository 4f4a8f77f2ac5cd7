#include "app/AutoPilotPlan.h"
#include "support/BigMaze.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Parsed {
    MazeGrid grid;
    CellPos start, destination;
    std::vector<CellPos> stars;
};

Parsed parse(const std::vector<std::string>& rows) {
    int columns = 0;
    for (auto& r : rows) columns = std::max(columns, static_cast<int>(r.size()));
    Parsed p{MazeGrid(static_cast<int>(rows.size()), columns), {}, {}, {}};
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            char ch = rows[r][c];
            p.grid.set({r, c}, ch == '#' ? MazeCell::Wall : ch == 'o' ? MazeCell::Hole : MazeCell::Floor);
            if (ch == 'S') p.start = {r, c};
            if (ch == 'D') p.destination = {r, c};
            if (ch == '*') p.stars.push_back({r, c});
        }
    return p;
}

bool visits(const std::vector<CellPos>& route, CellPos cell) {
    return std::find(route.begin(), route.end(), cell) != route.end();
}

TEST(AutoPilotPlanTest, TheRouteCollectsEveryStarThenEndsAtTheDestination) {
    auto p = parse({"#######", "#*...D#", "#.###.#", "#S...*#", "#######"});
    auto route = PlanRoute(p.grid, p.start, p.stars, p.destination);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), p.start);
    EXPECT_EQ(route.back(), p.destination);
    for (auto s : p.stars) EXPECT_TRUE(visits(route, s));
    for (size_t i = 1; i < route.size(); ++i)
        EXPECT_EQ(std::abs(route[i].r - route[i - 1].r) + std::abs(route[i].c - route[i - 1].c), 1);
}

TEST(AutoPilotPlanTest, TheRouteKeepsAwayFromHolesWhenThereIsRoom) {
    // Two ways round: the upper one runs along a row of holes, the lower one is one step longer but safe.
    auto p = parse({"#########", "#ooooooo#", "#S.....D#", "#.......#", "#########"});
    auto route = PlanRoute(p.grid, p.start, {}, p.destination);
    ASSERT_FALSE(route.empty());
    int alongHoles = 0;
    for (auto c : route)
        if (c.r == 2 && c.c > 1 && c.c < 7) ++alongHoles;
    EXPECT_EQ(alongHoles, 0);
}

TEST(AutoPilotPlanTest, UnreachableStarsAreSkippedAndAnUnreachableGoalGivesNoRoute) {
    auto p = parse({"#######", "#S.o*.#", "#..o..#", "#.D####", "#######"});
    auto route = PlanRoute(p.grid, p.start, p.stars, p.destination);
    ASSERT_FALSE(route.empty());
    EXPECT_FALSE(visits(route, p.stars[0]));
    auto q = parse({"#####", "#SoD#", "#####"});
    EXPECT_TRUE(PlanRoute(q.grid, q.start, {}, q.destination).empty());
}

TEST(AutoPilotPlanTest, TheRouteTouchesTheDestinationOnlyAtItsEnd) {
    // The only way to the far star runs past the goal; the route goes round instead.
    auto p = parse({"#######", "#*...D#", "#.###.#", "#.....#", "#S#####", "#######"});
    auto route = PlanRoute(p.grid, p.start, p.stars, p.destination);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(std::count(route.begin(), route.end(), p.destination), 1);
    EXPECT_EQ(route.back(), p.destination);
}

TEST(AutoPilotPlanTest, CellCentresAndPointsMapBothWays) {
    MazeGrid g(9, 7);
    for (CellPos c : {CellPos{0, 0}, CellPos{4, 3}, CellPos{8, 6}}) EXPECT_EQ(g.cellAt(g.centre(c)), c);
    EXPECT_FLOAT_EQ(g.centre({4, 3}).x, 0.f);
    EXPECT_FLOAT_EQ(g.centre({4, 3}).z, 0.f);
    EXPECT_GT(g.centre({0, 3}).z, 0.f); // row 0 is the far end
    EXPECT_LT(g.centre({4, 0}).x, 0.f); // column 0 is the left
    // A grid whose middle is elsewhere (a map cast on a lattice through the start) maps the same way round it.
    for (glm::vec3 middle : {glm::vec3(0.75f, 0, -2.25f), glm::vec3(-30.f, 0, 45.f)}) {
        MazeGrid shifted(9, 7, middle);
        for (CellPos c : {CellPos{0, 0}, CellPos{4, 3}, CellPos{8, 6}}) {
            EXPECT_EQ(shifted.cellAt(shifted.centre(c)), c);
            EXPECT_FLOAT_EQ(shifted.centre(c).x, g.centre(c).x + middle.x);
            EXPECT_FLOAT_EQ(shifted.centre(c).z, g.centre(c).z + middle.z);
        }
    }
}

// A whole 201 x 201 maze, its goal 150 rows from the start: the plan reaches it through all three stars, in
// single steps over open floor, and takes the cheapest order of the stars.
TEST(AutoPilotPlanTest, AWholeLargeMazeIsPlannedThroughEveryStarToAFarGoal) {
    auto p = parse(tw::test::GridRows(tw::test::FarGoalMaze()));
    ASSERT_EQ(p.grid.rows(), 201);
    ASSERT_EQ(p.stars.size(), 3u);
    ASSERT_GE(std::abs(p.destination.r - p.start.r), 150);
    auto route = PlanRoute(p.grid, p.start, p.stars, p.destination);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), p.start);
    EXPECT_EQ(route.back(), p.destination);
    EXPECT_EQ(std::count(route.begin(), route.end(), p.destination), 1);
    for (auto s : p.stars) EXPECT_TRUE(visits(route, s));
    for (size_t i = 0; i < route.size(); ++i) {
        ASSERT_TRUE(p.grid.walkable(route[i])) << i;
        if (i) {
            ASSERT_EQ(std::abs(route[i].r - route[i - 1].r) + std::abs(route[i].c - route[i - 1].c), 1) << i;
        }
    }
    // Every order of the stars walked leg by leg: none is shorter than the plan.
    std::vector<int> order{0, 1, 2};
    size_t shortest = SIZE_MAX;
    do {
        size_t length = 1;
        CellPos at = p.start;
        for (int i : order) {
            length += FindPath(p.grid, at, p.stars[i], p.destination)->size() - 1;
            at = p.stars[i];
        }
        length += FindPath(p.grid, at, p.destination)->size() - 1;
        shortest = std::min(shortest, length);
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_LE(route.size(), shortest + shortest / 20) << "the plan should take about the shortest order";
}

} // namespace
