// The scene "MazeEditor": the editor's board, its controls and its marker templates.
#pragma once

namespace tw {
class Scene;
}

inline constexpr const char* kMazeEditorSceneName = "MazeEditor";

// Registers the scene under `buildIndex` and the editor's components with the template registry.
void RegisterMazeEditorScene(int buildIndex);
// Builds the editor into the scene being loaded (or the active scene) with a fresh empty map.
void BuildMazeEditorScene(tw::Scene& scene);
