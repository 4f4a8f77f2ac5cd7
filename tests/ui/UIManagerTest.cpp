// Building the UI root from its package: every screen reachable at once, the UI camera, the failures.
#include "ScreenFixture.h"

#include "platform/core/GameObject.h"
#include "platform/io/Files.h"
#include "platform/io/Web.h"
#include "platform/package/Builders.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "resources/Language.h"
#include "ui/EggManager.h"
#include "ui/UIEgg.h"
#include "ui/UIFinish.h"
#include "ui/UIGame.h"
#include "ui/UIHome.h"
#include "ui/UIMain.h"
#include "ui/UIManager.h"
#include "ui/UIMap.h"
#include "ui/UISetting.h"

namespace tw {
namespace {

// Builds the UI root from a package file and checks what exists afterwards, for good packages and
// for loads that fail. The helpers write bytes to a file, fetch it through a web request and wait
// for it to finish; the UI manager then receives the finished request. Success is judged by the
// static instances of the screens, which must be set even for inactive objects, and by the log.
// The last tests go on to the built screens themselves: their one-time set-up and the size of
// their touch targets.
class UIManagerTest : public test::ScreenFixture {
protected:
    // Writes the bytes to one fixed path, replacing the package of an earlier call, and returns
    // the request once it has read them.
    std::shared_ptr<WebRequest> requestFor(const std::vector<uint8_t>& bytes) {
        const std::string path = packaged->path() + "/package.ui";
        EXPECT_TRUE(files::WriteAtomic(path, bytes));
        return finished("file://" + path);
    }
    // Waits only for the request to be done, which a failed one also becomes; the missing-file
    // case relies on that to hand over a finished failure.
    std::shared_ptr<WebRequest> finished(const std::string& url) {
        auto request = WebRequest::Get(url);
        EXPECT_TRUE(runUntil([&] { return request->isDone(); }));
        return request;
    }
};

TEST_F(UIManagerTest, BuildsTheRootOnceWithEveryScreenReachableWhileHidden) {
    buildUI();
    ASSERT_TRUE(UIMain::inst);
    EXPECT_EQ(UIMain::inst->gameObject().name(), "UIMain");
    EXPECT_TRUE(log.contains(LogLevel::Info, "init uimain - need"));
    // The template names only fonts, sprites and fields that exist.
    for (const LogLine& line : log.lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.text;

    // Hidden in the template, and still there by inst.
    EXPECT_TRUE(UIHome::inst && !UIHome::inst->gameObject().activeSelf());
    // The instance and the inactive flag are checked together: a screen has to be reachable before
    // it has ever been active.
    EXPECT_TRUE(UIGame::inst && !UIGame::inst->gameObject().activeSelf());
    EXPECT_TRUE(UIFinish::inst && !UIFinish::inst->gameObject().activeSelf());
    EXPECT_TRUE(UIMap::inst && !UIMap::inst->gameObject().activeSelf());
    EXPECT_TRUE(UISetting::inst && !UISetting::inst->gameObject().activeSelf());
    EXPECT_TRUE(UIEgg::inst && !UIEgg::inst->gameObject().activeSelf());
    EXPECT_TRUE(EggManager::inst);

    // The canvas draws through the UI camera, which was inactive and is now on.
    auto* camera = uiCameraObject->GetComponent<Camera>();
    EXPECT_TRUE(uiCameraObject->activeSelf());
    EXPECT_EQ(UIMain::inst->uiCamera.get(), camera);
    auto* canvas = UIMain::inst->gameObject().GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera.get(), camera);
    EXPECT_TRUE(canvas->isShown());
}

TEST_F(UIManagerTest, OnlyTheFirstAssetOfThePackageIsBuilt) {
    // The smallest root that will do: a canvas with the main component and no children, so any
    // child or home screen found later must have come from the second asset.
    const std::string tiny = R"({"name": "Tiny", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
        {"type": "UIMain"}]})";
    // The real template second: it must not be built.
    auto bytes =
        test::MakeZip({{"a_tiny.tpl", test::ToBytes(tiny)}, {"uimain.tpl", test::ToBytes(test::UITemplateText())}});
    ASSERT_NO_THROW(uiManager->AppendUIMain(requestFor(bytes)));
    ASSERT_TRUE(UIMain::inst);
    EXPECT_EQ(UIMain::inst->gameObject().childCount(), 0);
    EXPECT_FALSE(UIHome::inst);
}

TEST_F(UIManagerTest, AFailedLoadBuildsNothingAndStopsTheCaller) {
    struct Case {
        const char* what;
        // A function rather than a ready request, so that each one is made when its case runs,
        // after the log has been cleared.
        std::function<std::shared_ptr<WebRequest>()> request;
        // Having no request, or a failed one, logs the failure line. Bytes that were fetched but
        // cannot be opened as a package still throw, but without that line.
        bool logsTheFailureLine;
    };
    const std::vector<Case> cases = {
        {"no request", [] { return nullptr; }, true},
        {"a failed request", [&] { return finished("file://" + packaged->path() + "/missing.ui"); }, true},
        {"bytes that are no package", [&] { return requestFor(test::ToBytes("not a zip")); }, false},
    };
    for (const Case& c : cases) {
        log.clear();
        // The exception is what stops the caller; the checks after it make sure that no part of
        // the root was left behind.
        EXPECT_ANY_THROW(uiManager->AppendUIMain(c.request())) << c.what;
        EXPECT_EQ(log.contains(LogLevel::Error, "uimain init failed ! (uimain加载失败了!)"), c.logsTheFailureLine)
            << c.what;
        EXPECT_FALSE(log.contains(LogLevel::Info, "init uimain - need")) << c.what;
        EXPECT_FALSE(UIMain::inst) << c.what;
        EXPECT_FALSE(UIHome::inst) << c.what;
    }
}

TEST_F(UIManagerTest, AHiddenScreenSetsItselfUpOnceInsideItsFirstShow) {
    buildUI();
    // The tip text comes from the text table at set-up, which has not happened yet.
    EXPECT_EQ(UIGame::inst->txtTip->text, "");
    // The object is inactive until now, so its set-up has to run within this call for the text to
    // be there on the next line.
    UIGame::inst->Show();
    EXPECT_EQ(UIGame::inst->txtTip->text, Language::GetLang(1044));
    UIGame::inst->Hide();
    UIGame::inst->Show();
    // A second set-up would have added a second listener, and one press of the button would then
    // be handled twice.
    EXPECT_EQ(UIGame::inst->btnSetting->onClick.listenerCount(), 1);
}

TEST_F(UIManagerTest, EveryTouchTargetIsAtLeast144PixelsAt1080Wide) {
    buildUI();
    // The map's cells exist once it has been shown.
    UIMap::inst->Show();
    step();
    std::vector<Selectable*> targets;
    // The true argument includes inactive objects; without it the buttons of the hidden screens
    // would be passed over.
    UIMain::inst->gameObject().GetComponentsInChildren<Selectable>(targets, true);
    // Guards the loop below, which would pass without checking anything if the search found no
    // targets.
    EXPECT_GT(targets.size(), 20u);
    for (Selectable* s : targets) {
        // The laid-out size in canvas units is measured, and the smaller side decides: a target
        // 400 wide and 100 high would fail.
        const glm::vec2 size = s->gameObject().GetComponent<RectTransform>()->rect().size();
        EXPECT_GE(std::min(size.x, size.y), 144.f) << s->gameObject().name();
    }
}

} // namespace
} // namespace tw
