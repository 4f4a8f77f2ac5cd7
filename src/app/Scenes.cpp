#include "app/Scenes.h"

#include "diagnostics/GyroscopeTestScene.h"
#include "platform/core/Scene.h"

void RegisterScenes() {
    tw::SceneManager::Register(0, "splash", nullptr);
    tw::SceneManager::Register(1, "main", nullptr);
    RegisterGyroscopeTestScene(2);
}
