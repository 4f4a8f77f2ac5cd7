#include "support/WholeGameFixture.h"

#include "app/ComponentCatalog.h"
#include "app/Scenes.h"
#include "boot/GameRoot.h"
#include "gameplay/LevelCFG.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Prefs.h"
#include "resources/Language.h"
#include "resources/globalMain.h"

namespace tw::test {

void WholeGameFixture::SetUp() {
    EngineFixture::SetUp();
    RegisterAllComponents();
    prepareGame();
}

void WholeGameFixture::prepareGame() {
    RegisterScenes();
    physics = std::make_unique<PhysicsWorld>();
    engine->addModule(physics.get());
    GameRoot::ResetState();
    Language::langXML.clear();
    // The level table's largest id only grows within a process; a new run starts without a table.
    LevelCFG::XMLS.clear();
    LevelCFG::LISTS.clear();
    LevelCFG::MaxId = 0;
}

void WholeGameFixture::restart() {
    engine.reset();
    physics.reset();
    auto keep = std::move(appData); // the app data folder outlives the run
    EngineFixture::TearDown();
    EngineFixture::SetUp();
    appData = std::move(keep);
    AppFolders::setAppDataPath(appData->path());
    Prefs::Reload();
    prepareGame();
    log.clear();
}

void WholeGameFixture::TearDown() {
    globalMain::SetContentServerRoot("http://127.0.0.1:8480");
    engine.reset();
    physics.reset();
    EngineFixture::TearDown();
}

} // namespace tw::test
