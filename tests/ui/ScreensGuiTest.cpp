// Draws every screen of the UI root template through the GL backend at 1080x1920 (and the two screens seen
// most at 1920x1080), checks a few pixels, and saves the pictures under the build folder
// (ui-screenshots/screen-*.png). With the art build's atlases available (packaged data or TILTWISE_ART_DIR)
// the pictures show the real art; otherwise plain generated sprites.
#include "ScreenFixture.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/Mine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/io/Files.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIRendererGL.h"
#include "progress/UserManager.h"
#include "ui/UIEgg.h"
#include "ui/UIFinish.h"
#include "ui/UIGame.h"
#include "ui/UIHome.h"
#include "ui/UIMap.h"
#include "ui/UISetting.h"

#include "platform/ui/UITestSupport.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace tw {
namespace {

// Stands in for the 3D pass: the sky the maze is seen against, then the UI.
class BackdropPass : public EngineModule {
public:
    UIRendererGL* ui = nullptr;
    int w = 0, h = 0;
    void render() override {
        glViewport(0, 0, w, h);
        glClearColor(0.27f, 0.47f, 0.74f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        ui->DrawOverlay(w, h);
    }
};

class ScreensGui : public test::ScreenFixture {
protected:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    UIRendererGL renderer;
    BackdropPass pass;

    void SetUp() override {
        ScreenFixture::SetUp();
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "no display";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("screens", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << "no window: " << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        if (!context) GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
        ASSERT_TRUE(renderer.Init());
        pass.ui = &renderer;
        engine->addModule(&pass);

        // Twenty levels, some of them played.
        for (int id = 6; id <= 20; ++id) {
            LevelCFG::XMLS[id] = LevelCFG::XMLS[1];
            LevelCFG::XMLS[id].id = id;
            LevelCFG::LISTS.push_back(id);
        }
        LevelCFG::MaxId = 20;
        UserData& record = UserManager::inst->userData();
        record.lv = 7;
        record.levelpass = {3, 3, 2, 3, 1, 2, 0};
        buildUI();
        startGame();
    }
    void TearDown() override {
        if (engine) engine->removeModule(&pass);
        if (context) {
            // The objects (and their textures) go while the context is still current.
            World::Get().clear();
            renderer.Shutdown();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ScreenFixture::TearDown();
    }

    // One frame at w x h; the pixels, rows from the top, also saved as ui-screenshots/<file>.
    std::vector<uint8_t> shoot(const std::string& file, int w = 1080, int h = 1920) {
        std::vector<uint8_t> rows = test::CaptureFrame(w, h, [&] {
            pass.w = w;
            pass.h = h;
            Screen::SetSize(w, h);
            step();
        });
        const std::string dir = std::string(TILTWISE_BINARY_DIR) + "/ui-screenshots";
        files::CreateDirectories(dir);
        EXPECT_TRUE(files::WriteAtomic(dir + "/" + file, test::EncodePng(rows.data(), w, h)));
        shotW = w;
        shotH = h;
        return rows;
    }
    // The colour at a screen point (origin bottom left) of the last shot.
    Color at(const std::vector<uint8_t>& rows, glm::vec2 p) const {
        int x = static_cast<int>(p.x), y = shotH - 1 - static_cast<int>(p.y);
        const uint8_t* c = &rows[(static_cast<size_t>(y) * shotW + x) * 4];
        return {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1.f};
    }
    static float distance(const Color& a, const Color& b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    }
    glm::vec2 leftInside(const std::string& path, float inset = 30) {
        glm::vec2 c[4];
        ui(path)->GetComponent<RectTransform>()->GetScreenCorners(c);
        return {c[0].x + inset, (c[0].y + c[1].y) * 0.5f};
    }
    int shotW = 0, shotH = 0;
};

TEST_F(ScreensGui, EveryScreenIsDrawn) {
    // Home: the level waiting to be played.
    auto home = shoot("screen-home.png");
    if (realArt) {
        EXPECT_LT(distance(at(home, leftInside("Home/Safe/PlayPulse/BtnStart", 24)), *ParseColor("#2BC4A0")), 0.25f);
    }

    // The level on a phone held the other way.
    shoot("screen-home-landscape.png", 1920, 1080);

    // Playing: the tip, a star lit, a second one on its way.
    tap(ui("Home/Safe/PlayPulse/BtnStart"));
    UIGame::inst->GetStar(1, {3, 0, 3});
    run(800, 10);
    UIGame::inst->Show();
    UIGame::inst->GetStar(1, {3, 0, 3});
    run(800, 10);
    UIGame::inst->GetStar(2, {-4, 0, -5});
    run(300, 10);
    shoot("screen-game.png");
    shoot("screen-game-landscape.png", 1920, 1080);
    // A phone with a notch and a home indicator: the controls keep to the safe area.
    UIScreen::SetSafeArea({0, 60, 1080, 1920 - 60 - 130});
    shoot("screen-game-notch.png");
    glm::vec2 gear[4];
    ui("Game/Safe/BtnSetting")->GetComponent<RectTransform>()->GetScreenCorners(gear);
    EXPECT_LE(gear[1].y, 1920 - 130);
    UIScreen::ClearSafeArea();
    run(600, 10);

    // Won with two stars; the row has finished its reveal.
    GameManager::inst->me->starNum = 2;
    GameManager::inst->Finish();
    run(1500, 10);
    auto finish = shoot("screen-finish.png");
    if (realArt) {
        EXPECT_LT(distance(at(finish, leftInside("Finish/Panel/BtnNext", 24)), *ParseColor("#2BC4A0")), 0.25f);
    }
    tap(ui("Finish/Panel/BtnNext"));
    waitForMaze();

    // The map of twenty levels.
    tap(ui("RootMap/Safe/BtnMap"));
    run(300, 10);
    shoot("screen-map.png");
    UIMap::inst->OnClose();

    // Settings with the entrance open, then the debug panel over it.
    tap(ui("Home/Safe/BtnSetting"));
    UserManager::inst->userData().vibrationSwitch = false;
    UISetting::inst->Show();
    run(300, 10);
    shoot("screen-settings.png");
    UISetting::inst->btnEgg->gameObject().SetActive(true);
    tap(ui("Setting/Panel/BtnEgg"));
    run(200, 10);
    shoot("screen-debug.png");
    UIEgg::inst->OnClose();
    UISetting::inst->OnClose();

    // A maze that could not be loaded.
    LevelCFG::XMLS[GameManager::inst->lastlv].model = "test/none.maze";
    GameManager::inst->BackMain(true, 0);
    ASSERT_TRUE(runUntil([] { return !GameManager::inst->loadError().empty(); }));
    step();
    shoot("screen-home-error.png");
}

} // namespace
} // namespace tw
