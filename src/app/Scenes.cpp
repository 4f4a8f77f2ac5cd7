#include "app/Scenes.h"

#include "diagnostics/GyroscopeTestScene.h"
#include "diagnostics/SamplesMain.h"
#include "gameplay/MazeEditorScene.h"
#include "platform/core/Scene.h"

void RegisterScenes() {
    tw::SceneManager::Register(0, "splash", nullptr);
    tw::SceneManager::Register(1, "main", nullptr);
    RegisterGyroscopeTestScene(2);
    RegisterMazeEditorScene(3);
    RegisterSampleScenes(4);
}
