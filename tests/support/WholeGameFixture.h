// The real game from its first scene, headless, on the manual clock: every component and scene registered,
// physics, and the boot's class-wide state fresh. Tests open scene 0 and run.
#pragma once

#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

#include <memory>

namespace tw::test {

class WholeGameFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // What a new run of the app starts with, on the fixture's engine: scenes, physics, a fresh boot state.
    void prepareGame();
    // Shuts the game down and opens a fresh engine on the same app data folder, as a new run of the app does.
    void restart();

    std::unique_ptr<PhysicsWorld> physics;
};

} // namespace tw::test
