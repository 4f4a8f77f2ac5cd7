// Draws a sample UI template through the GL backend into an off-screen framebuffer at phone sizes in both
// orientations, checks pixels, and saves the pictures under the build folder.
#include "UITestSupport.h"

#include "platform/io/Files.h"
#include "platform/render/GlTextures.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GridScrollView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRendererGL.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace tw {
namespace {

// The 3D pass stand-in: clears, then draws the UI overlay, as the renderer will.
class OverlayPass : public EngineModule {
public:
    // Not owned; the fixture points it at its renderer before adding this module to the engine.
    UIRendererGL* ui = nullptr;
    // Pixel size of the frame to draw, zero until shoot() sets it for the first shot.
    int w = 0, h = 0;
    void render() override {
        // Set again each frame, because the size changes between shots.
        glViewport(0, 0, w, h);
        glClearColor(0.05f, 0.05f, 0.08f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Comes after the clear, which would otherwise wipe the UI away.
        ui->DrawOverlay(w, h);
    }
};

// Draws the frame-rate line the diagnostics overlay draws.
class FpsLine : public Component {
public:
    // Immediate-mode coordinates start at the top left: the label begins 5 pixels below the top
    // edge and is 50 high. The sample test searches for red pixels in the matching strip.
    void OnGUI() override {
        GUIStyle s;
        s.normal.textColor = Color::Red();
        s.fontSize = 36;
        GUI::Label({20, 5, 680, 50}, " FPS:60 ,Q:2 , npc:0 , bullet:0 ", s);
    }
};

// The sample screen. The tests rely on its object names and on colours such as #35b35a for the
// start button, so change both together. At match 0.5 the canvas scale is 1 for 1080x1920 and for
// 1920x1080, since sqrt(1920/1080 * 1080/1920) = 1, and one unit is one pixel in both shots. Four
// cells of 190 with three gaps of 20 take 820 units; without a safe-area inset the grid is 0.84 *
// 1080 - 40 = 867.2 wide in portrait, so they fit.
constexpr const char* kSample = R"({"name": "UIMain", "components": [
    {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}, {"type": "RectTransform"}],
  "children": [
    {"name": "Background", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "RawImage", "raycastTarget": false}]},
    {"name": "Safe", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "SafeArea"}], "children": [
      {"name": "Level", "components": [{"type": "RectTransform", "anchors": "top-right", "pivot": [1, 1],
          "anchoredPosition": [-40, -36], "sizeDelta": [420, 70]},
          {"type": "Text", "text": "Level 12", "fontSize": 52, "color": "#e8f0ff", "alignment": "upper-right"}]},
      {"name": "Title", "components": [{"type": "RectTransform", "anchors": "top", "pivot": [0.5, 1],
          "anchoredPosition": [0, -100], "sizeDelta": [900, 140]},
          {"type": "Text", "text": "Tiltwise", "fontSize": 120, "color": "#ffffff", "alignment": "middle-center"},
          {"type": "Outline", "effectColor": "#10204080", "effectDistance": [3, -3]}]},
      {"name": "Stars", "components": [{"type": "RectTransform", "anchors": "top", "pivot": [0.5, 1],
          "anchoredPosition": [0, -250], "sizeDelta": [420, 110]}], "children": [
        {"name": "S1", "components": [{"type": "RectTransform", "anchors": "left", "pivot": [0, 0.5], "sizeDelta": [110, 110]},
            {"type": "Image", "sprite": "test_atlas/star"}]},
        {"name": "S2", "scale": [1.2, 1.2, 1], "components": [{"type": "RectTransform", "sizeDelta": [110, 110]},
            {"type": "Image", "sprite": "test_atlas/star"}]},
        {"name": "S3", "components": [{"type": "RectTransform", "anchors": "right", "pivot": [1, 0.5], "sizeDelta": [110, 110]},
            {"type": "Image", "sprite": "test_atlas/star", "color": "#ffffff40"}]}]},
      {"name": "Map", "components": [{"type": "RectTransform", "anchorMin": [0.08, 0.26], "anchorMax": [0.92, 0.62], "sizeDelta": [0, 0]},
          {"type": "Image", "sprite": "test_atlas/card", "imageType": "sliced", "color": "#ffffff26"}], "children": [
        {"name": "Grid", "components": [{"type": "RectTransform", "anchors": "stretch", "sizeDelta": [-40, -40]},
            {"type": "GridScrollView", "constraintCount": 4, "cellSize": [190, 190], "spacing": [20, 20],
             "padding": [0, 0, 10, 10], "cellPrototype": {"ref": "Safe/Map/Grid/Cell"}}], "children": [
          {"name": "Cell", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "test_atlas/card", "imageType": "sliced"},
              {"type": "Button"}], "children": [
            {"name": "Number", "components": [{"type": "RectTransform", "anchors": "stretch", "anchoredPosition": [0, 14]},
                {"type": "Text", "fontSize": 72, "color": "#ffffff", "alignment": "middle-center"},
                {"type": "Shadow", "effectColor": "#00000060", "effectDistance": [2, -3]}]},
            {"name": "Dot", "components": [{"type": "RectTransform", "anchors": "bottom", "anchoredPosition": [0, 34], "sizeDelta": [26, 26]},
                {"type": "Image", "sprite": "test_atlas/dot", "color": "#ffd84a"}]}]}]}]},
      {"name": "Controls", "components": [{"type": "RectTransform", "anchors": "bottom-stretch", "anchoredPosition": [0, 230],
          "sizeDelta": [-80, 60]}], "children": [
        {"name": "Music", "components": [{"type": "RectTransform", "anchors": "left", "pivot": [0, 0.5], "sizeDelta": [120, 60]},
            {"type": "Image", "sprite": "test_atlas/card", "imageType": "sliced", "color": "#5b6475", "pixelsPerUnitMultiplier": 1.5},
            {"type": "Toggle", "isOn": true, "graphic": {"ref": "Safe/Controls/Music/Knob"}}], "children": [
          {"name": "Knob", "components": [{"type": "RectTransform", "anchors": "right", "pivot": [1, 0.5],
              "anchoredPosition": [-6, 0], "sizeDelta": [48, 48]}, {"type": "Image", "sprite": "test_atlas/dot", "color": "#35c46a"}]}]},
        {"name": "Volume", "components": [{"type": "RectTransform", "anchors": "center", "sizeDelta": [360, 24]},
            {"type": "Image", "sprite": "test_atlas/card", "imageType": "sliced", "color": "#2b3345", "pixelsPerUnitMultiplier": 2.5},
            {"type": "Slider", "value": 0.7, "fillRect": {"ref": "Safe/Controls/Volume/Fill"}, "handleRect": {"ref": "Safe/Controls/Volume/Handle"}}],
         "children": [
          {"name": "Fill", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "Image", "sprite": "test_atlas/card", "imageType": "sliced",
              "color": "#4a90e2", "pixelsPerUnitMultiplier": 2.5}]},
          {"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [44, 20]}, {"type": "Image", "sprite": "test_atlas/dot"}]}]},
        {"name": "Name", "components": [{"type": "RectTransform", "anchors": "right", "pivot": [1, 0.5], "sizeDelta": [240, 60]},
            {"type": "Image", "sprite": "test_atlas/card", "imageType": "sliced", "color": "#ffffff", "pixelsPerUnitMultiplier": 1.5},
            {"type": "InputField", "text": "Player 1", "textComponent": {"ref": "Safe/Controls/Name/Text"}}], "children": [
          {"name": "Text", "components": [{"type": "RectTransform", "anchors": "stretch", "sizeDelta": [-30, 0]},
              {"type": "Text", "fontSize": 34, "alignment": "middle-left", "color": "#222831"}]}]}]},
      {"name": "Start", "components": [{"type": "RectTransform", "anchors": "bottom", "anchoredPosition": [-170, 120], "sizeDelta": [300, 120]},
          {"type": "Image", "sprite": "test_atlas/card", "imageType": "sliced", "color": "#35b35a"}, {"type": "Button"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "anchors": "stretch"},
            {"type": "Text", "text": "Start", "fontSize": 60, "color": "#ffffff", "alignment": "middle-center"}]}]},
      {"name": "Settings", "components": [{"type": "RectTransform", "anchors": "bottom", "anchoredPosition": [170, 120], "sizeDelta": [300, 120]},
          {"type": "Image", "sprite": "test_atlas/card", "imageType": "sliced", "color": "#8a93a6"}, {"type": "Button"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "anchors": "stretch"},
            {"type": "Text", "text": "Settings", "fontSize": 52, "color": "#ffffff", "alignment": "middle-center"}]}]}
    ]}]})";

// Owns a hidden window with a GL 3.3 core context and the renderer under test, and offers helpers
// to take a shot and read its pixels. On a machine without a display or GL support the tests are
// skipped, not failed.
class UIRendererGui : public test::UIFixture {
protected:
    // Window and context stay null until SetUp gets that far. TearDown runs after a skipped or
    // failed SetUp too, and uses these pointers to tell what there is to release.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    UIRendererGL renderer;
    OverlayPass pass;

    void SetUp() override {
        UIFixture::SetUp();
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "no display";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        // Its size does not matter: the pictures are drawn into a framebuffer of their own, so
        // 64x64 is enough to carry the context.
        window = SDL_CreateWindow("ui test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << "no window: " << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        if (!context) GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
        // Needs a current context; SDL makes the new one current as it creates it.
        ASSERT_TRUE(renderer.Init());
        ASSERT_TRUE(ImGuiLayer::Main().AttachWindow(nullptr, context));
        pass.ui = &renderer;
        // Added ahead of the ImGui layer. This pass clears the frame, so anything drawn before it
        // would be lost.
        engine->addModule(&pass);
        engine->addModule(&ImGuiLayer::Main());
        // Registered before a test builds its template, so that "test_atlas/..." sprites resolve
        // at once instead of waiting for a request.
        test::RegisterTestAtlas();
    }
    void TearDown() override {
        // The pass is a member of this fixture and the ImGui layer is shared, so the engine must
        // let go of both before they are shut down or destroyed.
        if (engine) {
            engine->removeModule(&pass);
            engine->removeModule(&ImGuiLayer::Main());
        }
        if (context) {
            // Everything that holds GL objects goes first and the context last, because deleting
            // GL objects needs a current context.
            ImGuiLayer::Main().Shutdown();
            // The objects (and their textures) go while the context is still current.
            World::Get().clear();
            renderer.Shutdown();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The base fixture is torn down last, as the steps above still use its engine and the
        // world.
        UIFixture::TearDown();
    }

    // Builds the sample and adds what the template cannot hold: the background texture, the
    // callback that fills the cells, and a separate object for the frame-rate line. The grid stays
    // without items until the caller uses ResetItems.
    GameObject* makeSample() {
        GameObject* ui = make(kSample);
        // A sky-like gradient for the background picture.
        auto sky = std::make_shared<Texture>(2, 64);
        auto& px = sky->mutablePixels();
        // Dividing by 63 rather than 64 makes both ends exact: row 0, the top, is the light blue
        // and row 63 the dark one.
        for (int y = 0; y < 64; ++y) {
            Color c = Color::Lerp(*ParseColor("#4a7fc9"), *ParseColor("#16233f"), y / 63.f);
            // The packed colour holds red in its lowest byte, so shifting by 8 * k yields channel
            // k in the order red, green, blue, alpha.
            uint32_t p = c.rgba8();
            for (int x = 0; x < 2; ++x)
                for (int k = 0; k < 4; ++k) px[(y * 2 + x) * 4 + k] = (p >> (8 * k)) & 255;
        }
        ui->Find("Background")->GetComponent<RawImage>()->texture = sky;
        auto* grid = ui->Find("Safe/Map/Grid")->GetComponent<GridScrollView>();
        // Sets the number, the colour and the dot outright for any level, so a cell filled a
        // second time for another item keeps nothing of the first.
        grid->onFill = [](GridCellHolder& cell) {
            // Items count from 0 and levels from 1: item 11 is level 12, the single orange one.
            // Lower levels are blue with a dot, higher ones grey without.
            int level = cell.itemIndex + 1;
            cell.root->Find("Number")->GetComponent<Text>()->text = std::to_string(level);
            auto* card = cell.root->GetComponent<Image>();
            card->color = level == 12  ? *ParseColor("#f5a623")
                          : level < 12 ? *ParseColor("#3d7bd9")
                                       : *ParseColor("#56607a");
            cell.root->Find("Dot")->SetActive(level < 12);
        };
        GameObject::Create("Overlay")->AddComponent<FpsLine>();
        return ui;
    }

    // Renders one frame at w x h and returns the pixels, rows from the top.
    std::vector<uint8_t> shoot(int w, int h, const std::string& file) {
        // The size goes to the pass and to the UI screen before the step, so the viewport and the
        // layout agree. The step has to run inside the callback, since that is when drawing lands
        // in the captured frame.
        std::vector<uint8_t> rows = test::CaptureFrame(w, h, [&] {
            pass.w = w;
            pass.h = h;
            UIScreen::Set(w, h);
            step();
        });
        // The picture is kept for people to look at. The checks use the returned rows, so a failed
        // write is reported but does not stop the test.
        std::string dir = std::string(TILTWISE_BINARY_DIR) + "/ui-screenshots";
        files::CreateDirectories(dir);
        auto png = test::EncodePng(rows.data(), w, h);
        EXPECT_TRUE(files::WriteAtomic(dir + "/" + file, png));
        return rows;
    }
    // The colour at a screen point (origin bottom left) of a shot.
    static Color at(const std::vector<uint8_t>& rows, int w, int h, glm::vec2 p) {
        // Screen points count from the bottom and rows from the top, so y is mirrored: in a shot
        // 128 high, y = 120 reads row 127 - 120 = 7. The point must lie inside the shot, as
        // nothing is clamped here.
        int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
        const uint8_t* c = &rows[(static_cast<size_t>(y) * w + x) * 4];
        return {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f};
    }
    // Compares red, green and blue but not alpha. The default tolerance of 0.02 is about 5 steps
    // out of 255.
    static void expectColour(const Color& got, const Color& want, float tolerance = 0.02f) {
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
    }
    // Pixels of a screen rectangle whose colour is near `want`.
    static int count(const std::vector<uint8_t>& rows, int w, int h, const Rect& r, const Color& want,
                     float tolerance) {
        int n = 0;
        // Edges are cut to whole pixels, and the right and top ones are left out. The rectangle
        // has to lie within the shot, because at() indexes the rows directly.
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
                Color c = at(rows, w, h, {x, y});
                if (std::fabs(c.r - want.r) < tolerance && std::fabs(c.g - want.g) < tolerance &&
                    std::fabs(c.b - want.b) < tolerance)
                    ++n;
            }
        return n;
    }
    // Corners 0 and 2 are the bottom left and the top right, which describe the whole rectangle as
    // long as the object is not rotated.
    Rect screenRect(GameObject* o) {
        glm::vec2 c[4];
        o->GetComponent<RectTransform>()->GetScreenCorners(c);
        return Rect::MinMax(c[0], c[2]);
    }
};

TEST_F(UIRendererGui, TheSampleScreenIsDrawnCrispInPortraitAndLandscape) {
    GameObject* ui = makeSample();
    step();
    ui->Find("Safe/Map/Grid")->GetComponent<GridScrollView>()->ResetItems(30);
    // The same objects are used for both sizes, so the second round also checks that a screen
    // built in portrait lays itself out anew in landscape.
    for (auto size : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080)}) {
        const int w = size.x, h = size.y;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        UIScreen::Set(w, h);
        auto* grid = ui->Find("Safe/Map/Grid")->GetComponent<GridScrollView>();
        // An offset of 120 is less than the cell height of 190, so the first row is pushed partly
        // out of the top but still shows below the edge. The clipping checks further down depend
        // on that.
        grid->setScrollOffset(120);
        step();
        auto rows = shoot(w, h, "sample-" + std::to_string(w) + "x" + std::to_string(h) + ".png");

        // The start button's middle is its own green; the settings button is grey.
        Rect start = screenRect(ui->Find("Safe/Start"));
        // Sampled 20 pixels in from the left edge, in the free space beside the centred label, so
        // that no letter is hit.
        expectColour(at(rows, w, h, {start.xMin() + 20, start.center().y}), *ParseColor("#35b35a"));
        // Its label is white text: many pure white pixels, and a sharp edge (few in-between shades).
        Rect label = screenRect(ui->Find("Safe/Start/Label"));
        // The narrow tolerance of 0.03, some 7 steps out of 255, leaves out the blended pixels
        // along the letters' edges. Blurred text would have too few fully white ones.
        int white = count(rows, w, h, label, Color::White(), 0.03f);
        EXPECT_GT(white, 400);
        // The title's letters are white inside a dark outline.
        Rect title = screenRect(ui->Find("Safe/Title"));
        EXPECT_GT(count(rows, w, h, title, Color::White(), 0.03f), 3000);
        // Cells are clipped by the grid: just above the grid the panel shows, not a cell.
        Rect gridRect = screenRect(ui->Find("Safe/Map/Grid"));
        // Read after the shot, so the cell's place is the one that was drawn.
        GridCellHolder* first = grid->visibleCells().front();
        Rect cell = screenRect(first->root);
        EXPECT_GT(cell.yMax(), gridRect.yMax()); // scrolled: the first row pokes out of the top...
        // The grid is 20 units smaller than the panel on each side, so a point 4 pixels above its
        // edge is still on the panel. The cell reaches over this point as well, and without
        // clipping its blue would show here.
        Color above = at(rows, w, h, {cell.center().x, gridRect.yMax() + 4});
        Color inside = at(rows, w, h, {cell.center().x, gridRect.yMax() - 4});
        // Blue is the colour of the levels below 12, which the first row belongs to.
        expectColour(inside, *ParseColor("#3d7bd9"), 0.03f);
        EXPECT_GT(std::fabs(above.b - inside.b) + std::fabs(above.r - inside.r), 0.2f); // ...but is not drawn there
        // The immediate-mode frame-rate line is drawn in red at the top left.
        int red = count(rows, w, h, {20, static_cast<float>(h - 55), 400, 50}, Color::Red(), 0.1f);
        EXPECT_GT(red, 100);
    }
}

// A texture the 3D renderer has already copied to the GPU is drawn by the UI from that same copy, the right
// way up: one copy per texture, whichever drew it first.
TEST_F(UIRendererGui, ATextureTheSceneUploadedFirstIsTheRightWayUpInTheUI) {
    // The reference resolution equals the size of the shot, 64x128, so one canvas unit is one
    // pixel and the stretched image fills the frame.
    GameObject* ui = make(R"({"name": "Picture", "components": [
        {"type": "Canvas", "referenceResolution": [64, 128]}, {"type": "RectTransform"}],
      "children": [{"name": "Image", "components": [{"type": "RectTransform", "anchors": "stretch"},
          {"type": "RawImage", "raycastTarget": false}]}]})");
    // Top half red, bottom half blue.
    auto picture = std::make_shared<Texture>(4, 8);
    auto& px = picture->mutablePixels();
    // Row 0 is the top of the picture, so rows 0 to 3 are red and rows 4 to 7 blue. Different
    // halves are what makes an upside-down picture show.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &px[(y * 4 + x) * 4];
            p[0] = y < 4 ? 255 : 0;
            p[1] = 0;
            p[2] = y < 4 ? 0 : 255;
            p[3] = 255;
        }
    // Without smoothing the two halves do not blend, and the sampled points keep their pure
    // colours.
    picture->setLinearFilter(false);
    ui->Find("Image")->GetComponent<RawImage>()->texture = picture;
    // Has to come before the first shot: the UI must meet a texture that already has its GPU copy
    // and not make one itself.
    const uint32_t sceneCopy = gl::UploadTexture(*picture);
    ASSERT_NE(sceneCopy, 0u);

    const int w = 64, h = 128;
    auto rows = shoot(w, h, "scene-uploaded-first.png");
    // Each texture row covers 128 / 8 = 16 pixels. The point at y = 120 is in shot row 7 and so in
    // texture row 0, which is red; y = 8 is in shot row 119 and texture row 7, which is blue.
    expectColour(at(rows, w, h, {32, 120}), Color::Red());
    expectColour(at(rows, w, h, {32, 8}), Color(0, 0, 1));
    // The same GL name shows that the UI drew from the scene's copy and did not upload a second
    // one.
    EXPECT_EQ(UIRendererGL::EnsureTexture(*picture), sceneCopy);
}

} // namespace
} // namespace tw
