#include "app/App.h"

#include "app/Scenes.h"
#include "diagnostics/ColorCorrectionCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/log/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Window.h"
#include "platform/tasks/Clock.h"

#include <memory>
#include <stdexcept>

static void configureFolders(const Options& o) {
    if (!o.appData.empty()) tw::AppFolders::setAppDataPath(o.appData);
    tw::AppFolders::setPackagedDataPath(o.packagedData.empty() ? TILTWISE_DEFAULT_PACKAGED_DATA : o.packagedData);
    tw::files::CreateDirectories(tw::AppFolders::appDataPath());
    tw::Log::SetFile(tw::AppFolders::appDataPath() + "/tiltwise.log");
}

// A window with the GL renderer, or nothing (and the reason logged) when there is no display.
static std::unique_ptr<tw::Renderer> openWindow(std::unique_ptr<tw::Window>& window) {
    std::string error;
    window = tw::Window::Open({}, &error);
    if (!window) {
        tw::Log::Error("No window (" + error + "); running headless");
        return nullptr;
    }
    try {
        return std::make_unique<tw::GlRenderer>(*window);
    } catch (const std::exception& e) {
        tw::Log::Error(std::string("The renderer cannot start: ") + e.what() + "; running headless");
        window.reset();
        return nullptr;
    }
}

int RunApp(const Options& options) {
    configureFolders(options);
    tw::RegisterRenderComponents();
    ColorCorrectionCtrl::Register();
    RegisterScenes();

    // The renderer and its window outlive the engine: the scene goes first, while the GL context still lives.
    std::unique_ptr<tw::Window> window;
    std::unique_ptr<tw::Renderer> renderer;
    if (!options.headless) renderer = openWindow(window);
    const bool headless = !renderer;
    if (!renderer) renderer = std::make_unique<tw::NullRenderer>();
    if (!options.screenshot.empty()) renderer->requestScreenshot(options.screenshot, options.screenshotFrame);

    // Headless runs step a manual clock at 60 frames a second, as fast as the machine allows.
    std::unique_ptr<tw::Clock> clock;
    tw::ManualClock* manual = nullptr;
    if (headless) {
        auto m = std::make_unique<tw::ManualClock>();
        manual = m.get();
        clock = std::move(m);
    } else {
        clock = std::make_unique<tw::RealClock>();
    }
    tw::Engine engine(*clock);
    engine.addModule(&tw::WebClient::Main());
    engine.addModule(renderer.get());

    int first = options.scene.empty() ? 0 : tw::SceneManager::BuildIndexOf(options.scene);
    if (first < 0) {
        tw::Log::Error("Unknown scene: " + options.scene);
        return 2;
    }
    tw::SceneManager::LoadScene(first);

    long frames = options.frames;
    if (frames < 0 && headless) frames = 600;
    for (long i = 0; (frames < 0 || i < frames) && !engine.quitRequested(); ++i) {
        if (manual) manual->advance(1.0 / 60.0);
        engine.tick();
    }
    if (renderer->screenshotPending())
        tw::Log::Warning("The run ended before frame " + std::to_string(options.screenshotFrame) +
                         "; no screenshot written: " + options.screenshot);
    engine.removeModule(renderer.get());
    return 0;
}
