#include "boot/GameMain.h"

#include "boot/BootFailure.h"
#include "boot/GameJsonMain.h"
#include "boot/GameRoot.h"
#include "boot/RebootManager.h"
#include "boot/SceneObjectManager.h"
#include "boot/SplashADSample.h"
#include "boot/StartWaits.h"
#include "boot/UILoader.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelPrefetcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/tasks/Waits.h"
#include "progress/UserDataManager.h"
#include "progress/UserManager.h"
#include "resources/AsyncLoader.h"
#include "resources/AtlasManager.h"
#include "resources/FontManager.h"
#include "resources/Language.h"
#include "services/InputManager.h"
#include "services/PoolManager.h"
#include "services/SoundManager.h"
#include "ui/UIManager.h"

void GameMain::InitGameMain() {
    inst = this;
    StartRoutine(Run());
}

tw::Task<void> GameMain::Run() {
    own(new GameJsonMain())->InitGameJsonManager(GameRoot::build_gameJson, GameRoot::gameJsonTxt);
    own(new AsyncLoader())->InitAsyncLoader();
    own(new SceneObjectManager())->InitSceneObjectManager();
    own(new FontManager())->InitFontManager();
    own(new AtlasManager())->InitAtlasManager();
    own(new PoolManager())->InitPoolManager();
    own(new SoundManager())->InitSoundManager();
    UIManager::inst = own(new UIManager());
    try {
        co_await BeginReboot();
    } catch (const BootFailure& e) {
        Stop(e.kind, e.what());
    } catch (const std::exception& e) {
        // Anything else that stops the start (the player record, the main scene) may pass on a retry.
        Stop(BootFailure::Network, e.what());
    }
}

tw::Task<void> GameMain::BeginReboot() {
    tw::Log::Info("开始加载本地资源。");
    co_await own(new UserDataManager())->InitUserDataManager();
    co_await own(new RebootManager())->InitRebootManager();
    if (UILoader::inst) UILoader::inst->UpdateProg(1.f);
    if (SplashADSample::inst) {
        // A start that a retry brought this far closes the dialog that asked for it.
        SplashADSample::inst->HideNetworkError();
        SplashADSample::inst->SplashFinish();
    }
    tw::Log::Info("Splash关闭开始初始化InputManager。");
    gameObject().AddComponent<InputManager>()->InitInputManager();
    own(new UserManager())->UpdateData();
    co_await StartWaits::Wait(10);
    tw::Log::Info("GameMain 加载完毕。");
    gameObject().AddComponent<GameManager>();
    gameObject().AddComponent<LevelPrefetcher>();
    started_ = true;
}

void GameMain::Stop(int32_t kind, const std::string& cause) {
    failed_ = true;
    tw::Log::Error("GameMain 启动失败: " + cause);
    GameRoot::FailStart(kind, cause);
}

void GameMain::Abandon() {
    if (started_) return;
    StopAllRoutines();
    // Whatever the half-made start put into the main scene goes with it; the tables that only grow start empty.
    if (tw::SceneManager::GetSceneByName("main")) tw::SceneManager::UnloadSceneAsync(1);
    Language::langXML.clear();
    tw::Destroy(this);
}

void GameMain::OnDestroy() {
    if (inst == this) inst = nullptr;
    StopAllRoutines();
    // Loads that a stopped start left running may still call into these managers: they stay for the process.
    static std::vector<std::shared_ptr<void>> retired;
    for (auto& m : managers_) retired.push_back(std::move(m));
    managers_.clear();
}
