#include "app/App.h"

#include "app/Scenes.h"
#include "boot/globalMain.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/EventPump.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "platform/input/InputDevices.h"
#include "platform/input/TiltScript.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/log/Log.h"
#include "platform/native/NativeMessages.h"
#include "platform/native/SimulatedSdk.h"
#include "platform/tasks/Clock.h"

#include <memory>

static void configureFolders(const Options& o) {
    if (!o.appData.empty()) tw::AppFolders::setAppDataPath(o.appData);
    tw::AppFolders::setPackagedDataPath(o.packagedData.empty() ? TILTWISE_DEFAULT_PACKAGED_DATA : o.packagedData);
    tw::files::CreateDirectories(tw::AppFolders::appDataPath());
    tw::Log::SetFile(tw::AppFolders::appDataPath() + "/tiltwise.log");
    globalMain::SetContentServerRoot(o.contentServer);
}

static void configureInput(const Options& o) {
    // Devices only with a window: a headless run must not steer by whatever controller is plugged in.
    if (!o.headless) tw::InputDevices::Open();
    if (o.noTilt) tw::Input::gyro().setSupported(false);
    if (!o.tiltScript.empty()) {
        if (auto script = tw::TiltScript::Load(o.tiltScript))
            tw::Input::gyro().SetTiltSource(std::make_unique<tw::ScriptedTiltSource>(*script, "script " + o.tiltScript));
    }
}

int RunApp(const Options& options) {
    configureFolders(options);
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
    tw::EventPump events;
    engine.addModule(&events); // first: everything after it reads this frame's input
    engine.addModule(&tw::WebClient::Main());
    configureInput(options);
    // Headless runs stay silent and deterministic: clips end on the manual clock.
    tw::AudioSystem audio(options.headless ? tw::AudioOutput::None : tw::AudioOutput::Device);
    engine.addModule(&audio);
    tw::RegisterAudioComponents();
#ifndef __ANDROID__
    tw::SimulatedSdk::Behaviour sdk;
    tw::SimulatedSdk::ParseBehaviour(options.sdk, sdk);
    tw::JavaBridge::SetBackend(std::make_unique<tw::SimulatedSdk>(sdk));
#endif
    engine.addModule(&tw::NativeMessages::Module());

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
    tw::InputDevices::Close();
    return 0;
}
