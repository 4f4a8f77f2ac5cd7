#include "app/App.h"

#include "app/AutoPilot.h"
#include "app/ComponentCatalog.h"
#include "app/Scenes.h"
#include "app/SdkNames.h"
#include "app/ViewCheckRun.h"
#include "app/WebState.h"
#include "boot/GameRoot.h"
#include "boot/StartWaits.h"
#include "diagnostics/GyroscopeTest.h"
#include "diagnostics/SampleSettings.h"
#include "gameplay/GameManager.h"
#include "gameplay/MazeEditor.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Scene.h"
#include "platform/input/EventPump.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "platform/input/TiltScript.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/log/Log.h"
#include "platform/native/SimulatedSdk.h"
#include "platform/render/FramePacer.h"
#include "platform/render/Renderer.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"
#include "progress/UserDataManager.h"
#include "resources/globalMain.h"
#include "ui/UIHome.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>

static void configureFolders(const Options& o) {
    if (!o.appData.empty()) tw::AppFolders::setAppDataPath(o.appData);
    tw::AppFolders::setPackagedDataPath(o.packagedData.empty() ? TILTWISE_DEFAULT_PACKAGED_DATA : o.packagedData);
    tw::files::CreateDirectories(tw::AppFolders::appDataPath());
#ifndef __EMSCRIPTEN__
    // In the browser the console is the log: a growing file would be written back to IndexedDB all the time.
    tw::Log::SetFile(tw::AppFolders::appDataPath() + "/tiltwise.log");
#endif
    globalMain::SetContentServerRoot(o.contentServer);
}

static void configureInput(const Options& o) {
    if (o.noTilt) tw::Input::gyro().setSupported(false);
    if (!o.tiltScript.empty()) {
        if (auto script = tw::TiltScript::Load(o.tiltScript))
            tw::Input::gyro().SetTiltSource(
                std::make_unique<tw::ScriptedTiltSource>(*script, "script " + o.tiltScript));
    }
    auto& sensor = GyroscopeTest::sensor();
    sensor.isSupported = [] { return tw::Input::gyro().supported(); };
    sensor.setEnabled = [](bool on) { tw::Input::gyro().setEnabled(on); };
    sensor.attitude = [] { return tw::Input::gyro().attitude(); };
}

static tw::ModuleOptions moduleOptions(const Options& o) {
    tw::ModuleOptions modules;
    modules.window = !o.headless;
    if (o.windowSize.size() == 2) {
        modules.windowSettings.width = o.windowSize[0];
        modules.windowSettings.height = o.windowSize[1];
    }
    if (o.safeInsets.size() == 4)
        modules.windowSettings.safeInsets = {o.safeInsets[0], o.safeInsets[1], o.safeInsets[2], o.safeInsets[3]};
    tw::SimulatedSdk::Behaviour sdk;
    tw::SimulatedSdk::ParseBehaviour(o.sdk, sdk);
    modules.sdk = sdk;
    tw::SimulatedSdk::SetGameNames(GameSdkNames());
    return modules;
}

// The demo: the autopilot lives beside the game on its own persistent object and prints a line per level.
static void startAutoPilot(int rounds) {
    tw::GameObject* host = tw::GameObject::Create("AutoPilot");
    host->DontDestroyOnLoad();
    auto* pilot = host->AddComponent<AutoPilot>();
    pilot->rounds = rounds;
    pilot->onLevel = [](const AutoPilot::LevelResult&, const std::string& line) {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    };
}

// The framing check: a line per level on the console, the summary in the log.
static ViewCheckRun* startViewCheck() {
    tw::GameObject* host = tw::GameObject::Create("ViewCheck");
    host->DontDestroyOnLoad();
    auto* run = host->AddComponent<ViewCheckRun>();
    run->onLevel = [](const ViewVerdict& verdict) {
        std::fputs((verdict.Describe() + "\n").c_str(), stdout);
        std::fflush(stdout);
    };
    return run;
}

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) { stopSignal = signal; }

// SIGTERM (how a session or a service manager ends a process) and SIGINT end the loop like a window close,
// so the way out saves. Installed before SDL starts: SDL then leaves these handlers alone.
class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &term_);
        sigaction(SIGINT, &action, &interrupt_);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &term_, nullptr);
        sigaction(SIGINT, &interrupt_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    static bool raised() { return stopSignal != 0; }

private:
    struct sigaction term_ {};
    struct sigaction interrupt_ {};
};

// The start's figure: the first frame that shows the home screen over its loaded level, timed from the run's
// beginning, and how much of that the start-up sequence spent in the waits it prescribes.
class HomeScreenWatch {
public:
    void afterFrame(long frame) {
        if (done_ || !GameManager::inst || !GameManager::inst->mapRoot || !UIHome::inst || !UIHome::inst->shown())
            return;
        done_ = true;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        char line[160];
        std::snprintf(line, sizeof line,
                      "Home screen: first frame after %.1f ms, %.1f ms of them in the start's waits (frame %ld)", ms,
                      StartWaits::TotalSeconds() * 1000.0, frame + 1);
        tw::Log::Info(line);
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool done_ = false;
};

// Whatever ended the loop, the player keeps what was played: a won level only marks the record, and a
// delayed save may still be pending; both are written now.
void saveOnTheWayOut() {
    if (StopSignals::raised())
        tw::Log::Info(std::string("Signal ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + ": the game ends");
    if (UserDataManager::inst) UserDataManager::inst->Save(false);
}

} // namespace

namespace {

void prepare(const Options& options) {
    configureFolders(options);
    RegisterAllComponents();
    RegisterScenes();
    SampleSettings::Apply(options.sampleSettings);
    GameManager::startLevel = options.level;
    MazeEditor::contentFolder = options.editorContent;
}

// One run of the game, on the heap: in a browser the loop goes on after RunApp's stack frame is gone.
// The modules (the window and its renderer among them) outlive the engine: the scene goes first, while the
// GL context still lives. Headless runs step a manual clock at 60 frames a second, as fast as the machine
// allows, and stay silent and deterministic: clips end on the manual clock.
struct Run {
    explicit Run(const Options& o)
        : options(o), prepared((prepare(o), true)), modules(moduleOptions(o)), headless(modules.headless()),
          renderer(*modules.renderer()), manual(modules.manualClock()), engine(modules.clock()) {
        if (!options.screenshot.empty()) renderer.requestScreenshot(options.screenshot, options.screenshotFrame);
        modules.attach(engine);
        configureInput(options);
        // A window on the real clock draws no faster than its display, and slowly while nothing moves.
        if (modules.window()) pacer = std::make_unique<tw::FramePacer>(*modules.window());
        if (pacer) modules.events()->addListener([this](const tw::InputEvent&) { pacer->noteInput(); });
        // Without a display a run ends by itself: the demo when its last level is won, anything else soon, but
        // not in the middle of a download (each one ends by its own time-out).
        endsBySelf = frames < 0 && headless && !options.autoplay && !options.checkView;
        if (endsBySelf) frames = 600;
    }

    bool start() {
        int first = options.scene.empty() ? 0 : tw::SceneManager::BuildIndexOf(options.scene);
        if (first < 0) {
            tw::Log::Error("Unknown scene: " + options.scene);
            return false;
        }
        tw::SceneManager::LoadScene(first);
        if (options.autoplay) {
            // The demo's own lines go to the console; the rest of the story is in the log file.
            if (headless) tw::Log::SetConsoleLevel(tw::LogLevel::Error);
            startAutoPilot(options.rounds);
        }
        if (options.checkView) {
            if (headless) tw::Log::SetConsoleLevel(tw::LogLevel::Error);
            viewCheck = startViewCheck();
        }
        return true;
    }

    bool goesOn() const {
        if (engine.quitRequested() || StopSignals::raised()) return false;
        return frames < 0 || frame < frames || (endsBySelf && tw::WebClient::Main().activeCount() > 0);
    }

    bool step() {
        if (!goesOn()) return false;
        if (manual) {
            // The manual clock races ahead of any server: wait on its sockets (bounded) rather than spin.
            tw::WebClient::Main().waitForActivity(10);
            manual->advance(1.0 / 60.0);
        }
        engine.tick();
        homeScreen.afterFrame(frame);
#ifdef __EMSCRIPTEN__
        WebKeepRecordSaved();
#endif
        if (pacer) pacer->waitForNextFrame();
        ++frame;
        // Nobody can press Retry in a headless run.
        return !(headless && !GameRoot::failure.empty());
    }

    void end() {
        saveOnTheWayOut();
        if (renderer.screenshotPending())
            tw::Log::Warning("The run ended before frame " + std::to_string(options.screenshotFrame) +
                             "; no screenshot written: " + options.screenshot);
        if (headless && !GameRoot::failure.empty()) {
            std::fprintf(stderr, "tiltwise: the start failed: %s\n", GameRoot::failure.c_str());
            exitCode = 1;
        } else if (options.checkView && !(viewCheck && viewCheck->allClear())) {
            exitCode = 3;
        }
    }

    HomeScreenWatch homeScreen;
    const Options options;
    StopSignals stopSignals;
    bool prepared;
    tw::StandardModules modules;
    const bool headless;
    tw::Renderer& renderer;
    tw::ManualClock* manual;
    tw::Engine engine;
    std::unique_ptr<tw::FramePacer> pacer;
    tw::Ref<ViewCheckRun> viewCheck;
    long frames = options.frames;
    bool endsBySelf = false;
    long frame = 0;
    int exitCode = 0;
};

} // namespace

int RunApp(const Options& options) {
    auto run = std::make_shared<Run>(options);
    if (!run->start()) return 2;
    // The loop holds the run; on the desktop it has ended when RunMainLoop returns.
    tw::RunMainLoop([run] { return run->step(); }, [run] { run->end(); });
    return run->exitCode;
}
