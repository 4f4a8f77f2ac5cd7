// The game without its start-up screens: the engine with physics, the main scene from its source file, the
// manifest, loader, level table and player record from the packaged data folder, and the level controller.
#pragma once

#include "support/EngineFixture.h"

#include <memory>

#include "boot/GameJsonMain.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/AsyncLoader.h"

namespace tw::test {

class GameplayFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Attaches the level controller, which loads the record's level; waits until its maze is in place.
    void startGame();
    // Plays the levels of another packaged data folder (its game.json and level table) from now on.
    void useLevelsOf(const std::string& packagedFolder);

    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<GameJsonMain> manifest;
    std::unique_ptr<AsyncLoader> loader;
    std::unique_ptr<UserDataManager> record;
    std::unique_ptr<UserManager> progress;
    GameObject* host = nullptr;
};

} // namespace tw::test
