/*
 * Runs the splash screen from its first frame to its teardown. Start covers the scenes, adds the
 * boot and ad components and subscribes to the splash-ad event. SplashFinish raises bfinish, and
 * the next Update takes the screen down once. bfinish goes from 0 (up) to 1 (close asked for) to
 * -1 (closed), and a loaded ad is shown only at 0.
 */
#include "boot/SplashADSample.h"

#include "ads/AdsManager.h"
#include "boot/GameRoot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/io/Prefs.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"

#include <map>
#include <random>

const SplashADSample::Tips* SplashADSample::TipsFor(const std::string& lang) {
    static const std::map<std::string, Tips> table = {
        {"zh", {"小提示", {"倾斜手机，让小球滚向终点。"}}},
        {"ch", {"小提示", {"倾斜手机，让小球滚向终点。"}}},
        {"en",
         {"Tips",
          {"Tilt your phone gently: small moves keep the ball on track.",
           "Stars near the edge are worth the risk, but mind the holes.",
           "Fell off? The level restarts right away, so try a new line."}}},
        {"de", {"Tipps", {"Neige dein Handy sanft, dann rollt die Kugel sicher ins Ziel."}}},
        {"es",
         {"Consejos",
          {"Inclina el teléfono con suavidad para guiar la bola.",
           "Las estrellas junto a los huecos valen el riesgo."}}},
        {"fr", {"Astuces", {"Incline doucement ton téléphone pour guider la bille jusqu'à l'arrivée."}}},
    };
    // A language missing from the table gives nullptr, and ShowTips then leaves both texts as they
    // were.
    auto it = table.find(lang);
    return it == table.end() ? nullptr : &it->second;
}

void SplashADSample::Start() {
    inst = this;
    gameObject().DontDestroyOnLoad();
    lang = "en";
    // An empty name ends Start here, before the boot and ad components are added.
    if (nextSceneName.empty()) {
        tw::Log::Error("请设置下一个要显示的场景名称");
        return;
    }
    if (tw::Prefs::GetString("isFirstInstall").empty()) tw::Prefs::SetString("isFirstInstall", "1");
    // The panel hides the whole screen until the close: the main scene's cameras need not draw behind it.
    CoverScenes(rectSplash != nullptr);
    gameObject().AddComponent<GameRoot>();
    if (uiLoader) uiLoader->UpdateProg(0.f);
    // A tip to read while the game loads.
    ShowTips();

    tw::GameObject* ads = tw::GameObject::Create("AdsManager");
    ads->DontDestroyOnLoad();
    ads->AddComponent<AdsManager>();
    if (AdsManager::instance) {
        AdsManager::instance->Init();
        // The handler keeps a checked reference, so an event that arrives after this component is
        // gone does nothing.
        tw::Ref<SplashADSample> self(this);
        splashAds_.Add(&AdsManager::onSplashLoaded, [self] {
            if (self) self->OnSplashAdLoaded();
        });
    }
}

void SplashADSample::OnSplashAdLoaded() {
    // Over the splash only: once it is closing, the ad would cover the home screen or a level (the close
    // says that none was shown).
    if (bfinish != 0 || !AdsManager::instance) return;
    splashAdShown_ = true;
    AdsManager::instance->ShowSplash();
}

void SplashADSample::Update() {
    if (bfinish != 1) return;
    // Not back to 0: the test above then skips later frames, and OnSplashAdLoaded keeps refusing
    // ads.
    bfinish = -1;
    if (rectSplash) tw::Destroy(&rectSplash->gameObject());
    if (uiLoader) tw::Destroy(&uiLoader->gameObject());
    CoverScenes(false);
    tw::Log::Info("SplashAD is cLosed!");
    // A splash ad that loads from now on has no splash to show over.
    if (!splashAdShown_) tw::Log::Info(kNoSplashAd);
    splashAds_.Clear();
}

void SplashADSample::CoverScenes(bool cover) {
    // Only a change reaches the renderer, so Update and OnDestroy can both uncover.
    if (cover == coversScenes_) return;
    coversScenes_ = cover;
    tw::Renderer::SetScenesCovered(cover);
}

void SplashADSample::OnDestroy() {
    // Needed when the object goes before a close; otherwise the scenes would stay covered.
    CoverScenes(false);
    splashAds_.Clear();
    if (inst == this) inst = nullptr;
}

void SplashADSample::SplashFinish() {
    // Only a flag, which Update acts on. DontDestroyOnLoad in Start lets this object outlive the
    // unload below and do so.
    bfinish = 1;
    tw::SceneManager::UnloadSceneAsync(0);
}

void SplashADSample::ShowNetworkError(int32_t kind) {
    tw::Log::Error("报错了" + std::to_string(kind));
    if (uiWorkerror) uiWorkerror->Show(kind);
}

void SplashADSample::ShowNetworkError(const std::string& text, std::function<void()> action) {
    tw::Log::Error("报错了 : " + text);
    if (uiWorkerror) uiWorkerror->Show(text, std::move(action));
}

void SplashADSample::HideNetworkError() {
    if (uiWorkerror) uiWorkerror->Close();
}

void SplashADSample::ShowTips() {
    if (tipsRect) tipsRect->gameObject().SetActive(true);
    if (const Tips* tips = TipsFor(lang)) {
        static std::mt19937 rng{std::random_device{}()};
        // Both ends are included, and the - 1 below makes an index: three tips give 1 to 3, so 0
        // to 2. An empty list would make the range invalid.
        std::uniform_int_distribution<int> pick(1, static_cast<int>(tips->tips.size()));
        if (tipTitle) tipTitle->text = tips->title;
        if (tipsTxt) tipsTxt->text = tips->tips[static_cast<size_t>(pick(rng) - 1)];
    }
    // Must follow the text change, since the width comes from the new tip: 600 gives 600 + 84 + 48
    // = 732.
    if (tipsRect && tipsTxt)
        tipsRect->SetSizeWithCurrentAnchors(tw::RectTransform::Axis::Horizontal, tipsTxt->preferredWidth() + 84 + 48);
}
