// Cold start to the home screen with its level loaded, headless. The start-up sequence prescribes waits (a
// 10 ms cycle per boot resource and 10 ms before the level controller); they are counted apart from the rest,
// which is compared with just reading and decoding the same seven boot files (goal: rest at most 3x that).
#include "app/ComponentCatalog.h"
#include "app/Scenes.h"
#include "app/SdkNames.h"
#include "boot/GameRoot.h"
#include "gameplay/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/package/ResourcePackage.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"
#include "resources/Functions.h"
#include "resources/Language.h"
#include "resources/globalMain.h"
#include "ui/UIHome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

const char* kBootFiles[] = {"reboot/xml/language/lang/en.jsn",
                            "reboot/font/en.font",
                            "reboot/ui/atlas_main_compress.sa",
                            "reboot/ui/atlas_main_hightquality.sa",
                            "reboot/sounds/comm.sds",
                            "reboot/xml/level.jsn",
                            "reboot/ui/uimain.ui"};

double readAndDecodeSeconds() {
    auto t0 = Clock::now();
    for (const char* name : kBootFiles) {
        auto bytes = tw::files::ReadAll(std::string(TILTWISE_BENCH_PACKAGED) + "/V1/" + name);
        std::string n = name;
        if (n.size() > 4 && n.substr(n.size() - 4) == ".jsn") {
            benchmark::DoNotOptimize(Functions::GetJsonByJsn(*bytes));
        } else {
            auto package = tw::ResourcePackage::Open(*bytes, name);
            for (const auto& asset : package->GetAllAssetNames()) benchmark::DoNotOptimize(package->LoadAsset(asset));
        }
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_ColdStart(benchmark::State& state) {
    tw::Log::SetConsole(false);
    RegisterAllComponents();
    RegisterScenes();
    tw::AppFolders::setPackagedDataPath(TILTWISE_BENCH_PACKAGED);
    double total = 0, waits = 0, decode = 0;
    int runs = 0;
    for (auto _ : state) {
        auto appData = std::filesystem::temp_directory_path() / ("tiltwise-boot-" + std::to_string(::getpid()));
        std::filesystem::remove_all(appData);
        tw::AppFolders::setAppDataPath(appData.string());
        globalMain::SetContentServerRoot("http://127.0.0.1:9"); // nothing listens: the packaged data serves
        GameRoot::ResetState();
        Language::langXML.clear();
        tw::ManualClock clock;
        {
            // The game's own module set, headless, as in the frame benchmark.
            tw::ModuleOptions options;
            options.clock = &clock;
            options.audio = tw::AudioOutput::Loopback;
            tw::SimulatedSdk::SetGameNames(GameSdkNames());
            tw::StandardModules modules(options);
            tw::Engine engine(clock);
            modules.attach(engine);
            // The clock follows the wall clock, so the prescribed waits last what they would on a phone.
            auto t0 = Clock::now();
            tw::SceneManager::LoadScene(0);
            while (!(GameManager::inst && GameManager::inst->mapRoot && UIHome::inst && UIHome::inst->shown())) {
                double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
                clock.advance(std::max(0.0, elapsed - clock.now()) + 1e-4);
                engine.tick();
                tw::WebClient::Main().waitForActivity(0);
                if (elapsed > 10) break;
            }
            total += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        // Seven 10 ms cycles of the loading bar and the 10 ms before the level controller.
        waits += 0.080;
        decode += readAndDecodeSeconds();
        ++runs;
        std::filesystem::remove_all(appData);
    }
    state.counters["start_ms"] = total / runs * 1000;
    state.counters["waits_ms"] = waits / runs * 1000;
    state.counters["rest_ms"] = (total - waits) / runs * 1000;
    state.counters["decode_ms"] = decode / runs * 1000;
    state.counters["rest_over_decode"] = (total - waits) / decode;
}
BENCHMARK(BM_ColdStart)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
