#pragma once
// The game as the benchmarks run it: its own module set headless on a manual clock (audio mixing on OpenAL's
// loopback device, native messages with the simulated SDK, physics, UI input, the null renderer and the
// immediate-mode GUI), the main scene, the packaged boot configuration, the level table and a loaded record.

#include "app/ComponentCatalog.h"
#include "app/SdkNames.h"
#include "boot/GameJsonMain.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/io/Files.h"
#include "platform/json/Json.h"
#include "platform/native/SimulatedSdk.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/AsyncLoader.h"
#include "resources/Functions.h"

#include <optional>
#include <string>

class HeadlessGame {
public:
    HeadlessGame(tw::ManualClock& clock, const std::string& packaged, const std::string& contentSource)
        : clock_(clock), modules(optionsFor(clock)), engine(clock) {
        modules.attach(engine);
        RegisterAllComponents();
        tw::SceneManager::Register(1, "main", nullptr);
        tw::SceneManager::LoadScene(1);
        tw::SceneFile::BuildFromFile(contentSource + "/scenes/main.scene");
        auto gameJson = tw::files::ReadText(packaged + "/game.json");
        const tw::Json datas = tw::ParseJson(*gameJson)["datas"];
        manifest.InitGameJsonManager(tw::WriteJson(datas), "");
        loader.InitAsyncLoader();
        const int version = datas["hotres"]["reboot/xml/level.jsn"].get<int>();
        LevelCFG::InitCFG(Functions::GetJsonByJsn(
            *tw::files::ReadAll(packaged + "/V" + std::to_string(version) + "/reboot/xml/level.jsn")));
        tw::Task<void> load = record.InitUserDataManager();
        for (int i = 0; i < 10 && !load.done(); ++i) tick();
        progress.emplace();
    }

    void tick() {
        clock_.advance(1.0 / 60);
        engine.tick();
    }

private:
    static tw::ModuleOptions optionsFor(tw::ManualClock& clock) {
        tw::ModuleOptions options;
        options.clock = &clock;
        options.audio = tw::AudioOutput::Loopback;
        tw::SimulatedSdk::SetGameNames(GameSdkNames());
        return options;
    }

    tw::ManualClock& clock_;

public:
    tw::StandardModules modules;
    tw::Engine engine;
    GameJsonMain manifest;
    AsyncLoader loader;
    UserDataManager record;
    std::optional<UserManager> progress; // made once the record has loaded, as the game does
};
