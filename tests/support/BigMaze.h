// Large levels in the level text format, made on the spot: a square field of short wall bars on a lattice, with
// corridors all round them and a hole here and there. Header only, so the benchmarks share it with the tests.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tw::test {

using MazeRows = std::vector<std::string>;

inline MazeRows BarField(int size, unsigned seed) {
    std::mt19937 random(seed);
    MazeRows g(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
    for (int i = 0; i < size; ++i) g[0][i] = g[size - 1][i] = g[i][0] = g[i][size - 1] = '#';
    for (int r = 2; r + 4 < size; r += 4)
        for (int c = 2; c + 4 < size; c += 4) {
            const unsigned k = random() % 100;
            for (int d = 0; d < 3 && k < 90; ++d) (k < 45 ? g[r][c + d] : g[r + d][c]) = '#';
            if (k >= 90 && k < 95) g[r + 1][c + 1] = 'o';
        }
    return g;
}

// The grid rows of a level's text (everything after its "---" line).
inline MazeRows GridRows(const std::string& text) {
    MazeRows rows;
    const size_t grid = text.find("---\n");
    for (size_t at = grid == std::string::npos ? text.size() : grid + 4; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) rows.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return rows;
}

inline std::string LevelText(const MazeRows& rows, std::string_view title) {
    std::string text = "title: " + std::string(title) + "\ntheme: meadow\n---\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// 201 x 201 cells, the start near the near edge, the destination 150 rows further, three stars well off the line.
inline std::string FarGoalMaze() {
    MazeRows g = BarField(201, 7);
    g[195][100] = 'S';
    g[45][100] = 'D';
    g[150][40] = g[100][170] = g[60][60] = '*';
    return LevelText(g, "Far goal");
}

// `size` x `size` cells around the grid of `small` (a level's text), which sits in the middle: the ball plays
// the small level's route, the rest of the maze only exists.
inline std::string MazeAround(const std::string& small, int size) {
    const MazeRows inner = GridRows(small);
    MazeRows g = BarField(size, 11);
    const int r0 = (size - static_cast<int>(inner.size())) / 2;
    for (size_t i = 0; i < inner.size(); ++i) {
        const int c0 = (size - static_cast<int>(inner[i].size())) / 2;
        g[r0 + i].replace(static_cast<size_t>(c0), inner[i].size(), inner[i]);
    }
    return LevelText(g, "Around");
}

} // namespace tw::test
