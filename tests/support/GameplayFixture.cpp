/*
 * Adds the game's own objects to the engine fixture: physics, the main scene, the loader, the
 * level table and the player record, and on request the level controller. The record loads as a
 * task, so SetUp runs frames until it is done and only then updates the progress object. Tests
 * call startGame themselves, after any switch of levels with useLevelsOf.
 */
#include "support/GameplayFixture.h"

#include "app/ComponentCatalog.h"
#include "boot/GameJsonMain.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/json/Json.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderComponents.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/AsyncLoader.h"
#include "resources/Functions.h"

namespace tw::test {

void GameplayFixture::SetUp() {
    EngineFixture::SetUp();
    // The device's tilt and its filter start from rest in every test.
    Input::Reset();
    RegisterAllComponents();
    physics = std::make_unique<PhysicsWorld>();
    engine->addModule(physics.get());
    SceneFile::BuildFromFile(std::string(TILTWISE_CONTENT_SOURCE) + "/scenes/main.scene");

    loader = std::make_unique<AsyncLoader>();
    loader->InitAsyncLoader();
    useLevelsOf(TILTWISE_PACKAGED_DATA);
    record = std::make_unique<UserDataManager>();
    Task<void> load = record->InitUserDataManager();
    ASSERT_TRUE(runUntil([&] { return load.done(); }));
    progress = std::make_unique<UserManager>();
    progress->UpdateData();
}

void GameplayFixture::useLevelsOf(const std::string& folder) {
    // Stays in force after this call; the next test's SetUp puts the default folder back.
    AppFolders::setPackagedDataPath(folder);
    auto gameJson = files::ReadText(folder + "/game.json");
    ASSERT_TRUE(gameJson) << folder;
    auto datas = ParseJson(*gameJson)["datas"];
    manifest = std::make_unique<GameJsonMain>();
    manifest->InitGameJsonManager(WriteJson(datas), "");
    // The manifest's version number picks the folder: a version of 3 reads V3/reboot/xml/level.jsn
    // below the packaged folder.
    const int version = datas["hotres"]["reboot/xml/level.jsn"].get<int>();
    auto table = files::ReadAll(folder + "/V" + std::to_string(version) + "/reboot/xml/level.jsn");
    ASSERT_TRUE(table);
    LevelCFG::InitCFG(Functions::GetJsonByJsn(*table));
}

void GameplayFixture::startGame() {
    host = GameObject::Create("game");
    host->AddComponent<GameManager>();
    // The controller, its map root and the ball appear over several frames, so all three are
    // awaited before a test may use them.
    ASSERT_TRUE(runUntil([] { return GameManager::inst && GameManager::inst->mapRoot && GameManager::inst->me; }));
}

void GameplayFixture::TearDown() {
    // The engine was given a raw pointer to physics, so it must go first. The base TearDown then
    // resets an already empty pointer, which does nothing.
    engine.reset();
    progress.reset();
    record.reset();
    loader.reset();
    manifest.reset();
    physics.reset();
    EngineFixture::TearDown();
}

} // namespace tw::test
