// Loads the main scene during start-up.
#pragma once

#include "platform/tasks/Task.h"

class SceneObjectManager {
public:
    static inline SceneObjectManager* inst = nullptr;
    ~SceneObjectManager();

    void InitSceneObjectManager() { inst = this; }
    // Loads build index 1 additively and makes the scene named "main" active. Throws when there is none.
    tw::Task<void> LoadMainScene();
};
