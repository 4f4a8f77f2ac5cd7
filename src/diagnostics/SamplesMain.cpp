/*
 * Builds the samples menu and registers the sample scenes at consecutive build indices. A button
 * press runs a method of Main, which passes a log line and a scene name to open(). That looks up
 * the index for the name and starts loading, so a scene must be registered before its button can
 * open it.
 */
#include "diagnostics/SamplesMain.h"

#include "diagnostics/AdsSample.h"
#include "diagnostics/AnalyticsSample.h"
#include "diagnostics/BWAnalyticsSample.h"
#include "diagnostics/CommonUtilsSample.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/ui/devui/SampleUI.h"

namespace {

namespace ui = sampleui;

} // namespace

void Main::open(const std::string& line, const std::string& scene) {
    tw::Log::Info(line);
    // Going by name keeps the menu independent of the registration order. A negative index means
    // no such scene, and the menu then stays open.
    int index = tw::SceneManager::BuildIndexOf(scene);
    if (index < 0) {
        tw::Log::Error("No scene named " + scene + " in this build");
        return;
    }
    tw::SceneManager::LoadSceneAsync(index, tw::LoadSceneMode::Single);
}

void Main::OnClickAdsSampleBtn() { open("进入广告测试场景", "SplashAdSample"); }

void Main::OnClickPromotionSampleBtn() { open("进入自推广测试场景", "PromotionSample"); }

void Main::OnClickUtilsSampleBtn() { open("进入工具类测试场景", "CommonUtilsSample"); }

void Main::onClickAnalyticsSample() { open("进入打点测试场景", "AnalyticsSample"); }

void BuildSamplesMainScene(tw::Scene&) {
    ui::SamplePage page = ui::MakeSamplePage("SamplesMain", "SDK samples", "Try the maker's SDK without the game", "");
    auto* menu = page.root->AddComponent<Main>();
    // Ties a method of Main to this menu object, so the list of buttons below can give plain
    // method pointers.
    auto call = [menu](void (Main::*operation)()) { return ui::Bound(menu, operation); };
    // The style is a copy, so the larger font and radius stay with this page.
    ui::ButtonStyle style = ui::kPrimaryButton;
    style.fontSize = 60.f;
    style.radius = 48.f;
    tw::GameObject* buttons = tw::GameObject::Create("Buttons", page.content);
    ui::Place(buttons, {0.1f, 0.2f}, {0.9f, 0.9f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    ui::AddOperationButtons(buttons,
                            {{"OnClickAdsSampleBtn", "Ads", call(&Main::OnClickAdsSampleBtn)},
                             {"OnClickPromotionSampleBtn", "Promotion", call(&Main::OnClickPromotionSampleBtn)},
                             {"OnClickUtilsSampleBtn", "Device utilities", call(&Main::OnClickUtilsSampleBtn)},
                             {"onClickAnalyticsSample", "Analytics", call(&Main::onClickAnalyticsSample)}},
                            1, style);
}

int RegisterSampleScenes(int firstIndex) {
    // With firstIndex 10 the menu gets 10, the ads sample 11 and 12, the remaining samples 13 to
    // 15, and 16 is returned.
    int i = firstIndex;
    tw::SceneManager::Register(i++, kSamplesMainSceneName, BuildSamplesMainScene);
    RegisterAdsSampleScene(i++);
    RegisterAdsSampleScene(i++, "SplashAdSample");
    RegisterAnalyticsSampleScene(i++);
    RegisterBWAnalyticsSampleScene(i++);
    RegisterCommonUtilsSampleScene(i++);
    return i;
}
