#include "app/App.h"

#include "app/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tasks/Clock.h"

#include <memory>

static void configureFolders(const Options& o) {
    if (!o.appData.empty()) tw::AppFolders::setAppDataPath(o.appData);
    tw::AppFolders::setPackagedDataPath(o.packagedData.empty() ? TILTWISE_DEFAULT_PACKAGED_DATA : o.packagedData);
    tw::files::CreateDirectories(tw::AppFolders::appDataPath());
    tw::Log::SetFile(tw::AppFolders::appDataPath() + "/tiltwise.log");
}

int RunApp(const Options& options) {
    configureFolders(options);
    tw::RegisterPhysicsComponents();
    RegisterScenes();

    // Headless runs step a manual clock at 60 frames a second, as fast as the machine allows.
    std::unique_ptr<tw::Clock> clock;
    tw::ManualClock* manual = nullptr;
    if (options.headless) {
        auto m = std::make_unique<tw::ManualClock>();
        manual = m.get();
        clock = std::move(m);
    } else {
        clock = std::make_unique<tw::RealClock>();
    }
    tw::Engine engine(*clock);
    engine.addModule(&tw::WebClient::Main());
    tw::PhysicsWorld physics;
    engine.addModule(&physics);

    int first = options.scene.empty() ? 0 : tw::SceneManager::BuildIndexOf(options.scene);
    if (first < 0) {
        tw::Log::Error("Unknown scene: " + options.scene);
        return 2;
    }
    tw::SceneManager::LoadScene(first);

    long frames = options.frames;
    if (frames < 0 && options.headless) frames = 600;
    for (long i = 0; (frames < 0 || i < frames) && !engine.quitRequested(); ++i) {
        if (manual) manual->advance(1.0 / 60.0);
        engine.tick();
    }
    return 0;
}
