#include "content/MazeTheme.h"

#include "gameplay/LevelSource.h"

#include <algorithm>

namespace tw::content {

namespace {

// Soft, slightly desaturated tones: the floor carries the mood, walls contrast with it in value, trims catch the
// light on top of the walls and rims are the darkest tone so that holes read at a glance.
constexpr MazeTheme kThemes[] = {
    {"meadow", "#9bcb7c", "#c99f72", "#ddb98c", "#3f5e36", "#7ec8f2", "#e3f6ff", 0.85f, 0.7f, 0.f, 0.f},
    {"sand", "#eed9a8", "#d08c5b", "#e3a673", "#7a4a2a", "#f4a259", "#fce8c4", 0.9f, 0.75f, 0.f, 0.f},
    {"dusk", "#8e7cc3", "#f4a98a", "#f8bea5", "#2e2449", "#3a2d6b", "#f28c7b", 0.8f, 0.7f, 0.f, 0.f},
    {"ice", "#dceff7", "#7fb6d6", "#a9d3ea", "#2f6485", "#a8dcf5", "#f4fbff", 0.35f, 0.4f, 0.f, 0.f},
    {"lava", "#4b3f3c", "#2e2626", "#6b5650", "#ff5a1f", "#1e0b0e", "#a8361c", 0.9f, 0.8f, 0.f, 0.6f},
    {"night", "#34406a", "#6076b8", "#8c9fe3", "#10152e", "#0a0f24", "#2c3b70", 0.8f, 0.65f, 0.15f, 0.f},
};

// Every theme a level may name has its colours here, under the same name.
static_assert(std::equal(std::begin(kThemes), std::end(kThemes), levelsource::kThemes.begin(),
                         levelsource::kThemes.end(),
                         [](const MazeTheme& theme, std::string_view name) { return theme.name == name; }),
              "the colour table and levelsource::kThemes name the same themes in the same order");

} // namespace

const MazeTheme* FindMazeTheme(std::string_view name) {
    for (const MazeTheme& theme : kThemes)
        if (theme.name == name) return &theme;
    return nullptr;
}

} // namespace tw::content
