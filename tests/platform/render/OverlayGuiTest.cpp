/*
 * Draws real frames in a hidden window and checks what lies on top of the scene, overlays and
 * debug text, and how the window and its GL context behave around it. The fixture supplies the
 * engine, window and renderer, and a camera with a black background is added so that stray pixels
 * show. The later tests feed made-up window events, resize the window, and replace the window and
 * renderer while a texture lives on.
 */
#include "platform/core/GameObject.h"
#include "platform/input/SdlEvents_local.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugText.h"
#include "platform/render/GlFixture.h"
#include "platform/render/GlTextures.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Screen.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace tw {
namespace {

std::shared_ptr<Texture> solid(const glm::vec4& c) {
    auto t = std::make_shared<Texture>(1, 1);
    auto& px = t->mutablePixels();
    // The cast cuts off fractions, so 0.5 would become 127; the colours used here are 0 or 1 and
    // come out exact.
    for (int i = 0; i < 4; ++i) px[i] = static_cast<uint8_t>(c[i] * 255.f);
    return t;
}

// Draws a coloured rectangle over the frame, the way the UI toolkit's overlay will.
struct RectOverlay : RenderOverlay {
    RectOverlay(GlRenderer* r, std::shared_ptr<Texture> t, glm::vec4 area)
        : renderer(r), texture(std::move(t)), rect(area) {}
    GlRenderer* renderer;
    std::shared_ptr<Texture> texture;
    // x, y, width and height in pixels, from the bottom left of the frame.
    glm::vec4 rect;
    int calls = 0;
    glm::ivec2 size{0};
    bool messUpState = false;
    void DrawOverlay(int w, int h) override {
        ++calls;
        size = {w, h};
        renderer->DrawTexture(*texture, rect.x, rect.y, rect.z, rect.w);
        // Leaves depth test and culling on, the window's own framebuffer bound and a viewport of
        // one pixel. An overlay drawn next would miss the frame if the renderer relied on the
        // state it had set earlier.
        if (messUpState) {
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, 1, 1);
        }
    }
};

class OverlayGui : public test::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // The skip in the base SetUp returns from that function only, so without this check the
        // camera would be set up even when there is no window or renderer.
        if (IsSkipped()) return;
        GameObject* eye = GameObject::Create("Main Camera");
        camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override {
        // The queue of labels is static and outlives a test, so it is emptied here to keep
        // leftover text out of the next one.
        DebugText::Clear();
        GlFixture::TearDown();
    }
    Camera* camera = nullptr;
};

TEST_F(OverlayGui, OverlaysDrawOverTheSceneInOrder) {
    // Red covers 0 to 200 on both axes and green 100 to 300, so they overlap between 100 and 200.
    // Red is added first but has the higher order, which tells sorting by order apart from drawing
    // in the order of adding.
    RectOverlay red{renderer.get(), solid({1, 0, 0, 1}), {0, 0, 200, 200}};
    RectOverlay green{renderer.get(), solid({0, 1, 0, 1}), {100, 100, 200, 200}};
    renderer->addOverlay(&red, 10);
    renderer->addOverlay(&green, 0);
    frame();
    EXPECT_EQ(red.size, glm::ivec2(width, height));
    EXPECT_NEAR(pixel(50, 50).r, 1.f, 0.01f);
    EXPECT_NEAR(pixel(150, 150).r, 1.f, 0.01f) << "the higher order draws later, on top";
    EXPECT_NEAR(pixel(250, 250).g, 1.f, 0.01f);
    EXPECT_LT(pixel(width - 5.f, height - 5.f).r + pixel(width - 5.f, height - 5.f).g, 0.01f);

    renderer->removeOverlay(&red);
    frame();
    EXPECT_EQ(red.calls, 1);
    EXPECT_EQ(green.calls, 2);
    EXPECT_NEAR(pixel(150, 150).g, 1.f, 0.01f);
}

TEST_F(OverlayGui, AnOverlayThatChangesGlStateDoesNotSpoilTheNextFrame) {
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
    // A quad's front faces -Z, so at z = 1 it faces the camera without being turned. Unlit shading
    // lets it show its colour with no light in the scene.
    quad->transform().setPosition({0, 0, 1});
    quad->GetComponent<MeshRenderer>()->material->shading = ShadingModel::Unlit;
    RectOverlay messy{renderer.get(), solid({0, 0, 1, 1}), {0, 0, 20, 20}};
    messy.messUpState = true;
    RectOverlay after{renderer.get(), solid({1, 0, 1, 1}), {30, 0, 20, 20}};
    renderer->addOverlay(&messy, 0);
    renderer->addOverlay(&after, 1);
    frame();
    // The second frame starts with whatever GL state the first one left, which is the case under
    // test.
    frame();
    EXPECT_NEAR(pixel(width / 2.f, height / 2.f).g, 1.f, 0.01f) << "the white quad is drawn";
    EXPECT_NEAR(pixel(40, 10).r, 1.f, 0.01f) << "the next overlay still draws into the frame";
    EXPECT_NEAR(pixel(40, 10).b, 1.f, 0.01f);
}

TEST_F(OverlayGui, DebugTextShowsForOneFrameAtTheTopLeft) {
    DebugText::Label(10, 10, "HELLO", 32, {1, 1, 1, 1});
    frame();
    // Counts bright pixels in the 150 by 50 block at the top left. pixel() has y pointing up, so
    // the top rows are the ones from height - 50, while the label's own position counts down from
    // the top.
    int white = 0;
    for (int y = height - 50; y < height; ++y)
        for (int x = 0; x < 150; ++x) white += pixel(x, y).r > 0.9f;
    EXPECT_GT(white, 150);
    EXPECT_TRUE(DebugText::Queued().empty());
    frame();
    white = 0;
    for (int y = height - 50; y < height; ++y)
        for (int x = 0; x < 150; ++x) white += pixel(x, y).r > 0.9f;
    EXPECT_EQ(white, 0);
}

struct FocusWatcher : Component {
    std::vector<bool> changes;
    void OnApplicationFocus(bool hasFocus) override { changes.push_back(hasFocus); }
};

TEST_F(OverlayGui, WindowEventsReachTheEngine) {
    auto* watcher = GameObject::Create("watcher")->AddComponent<FocusWatcher>();
    step();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Events are matched to a window by this id. DispatchEvent returns true when a window took the
    // event and false when it is left for others, as with the unknown id and the key press below.
    e.window.windowID = window->windowId();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(Window::DispatchEvent(FromSdlEvent(e)));
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_TRUE(Window::DispatchEvent(FromSdlEvent(e)));
    EXPECT_EQ(watcher->changes, (std::vector<bool>{false, true}));

    e.window.windowID = window->windowId() + 100;
    EXPECT_FALSE(Window::DispatchEvent(FromSdlEvent(e))) << "another window's event";
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(Window::DispatchEvent(FromSdlEvent(key))) << "input events are the pump's";

    EXPECT_FALSE(engine->quitRequested());
    e.window.windowID = window->windowId();
    // Closing the window only asks the engine to quit; the window object stays alive until
    // TearDown.
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_TRUE(Window::DispatchEvent(FromSdlEvent(e)));
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(OverlayGui, ResizedWindowResizesTheFrameAndTheScreen) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(window->nativeWindow()), 300, 500);
    // No SDL event is dispatched here, so the window is told directly to read its new size.
    window->refreshSize();
    if (window->drawableWidth() != 300) GTEST_SKIP() << "this display does not resize hidden windows";
    frame();
    EXPECT_EQ(shotWidth, 300);
    EXPECT_EQ(shotHeight, 500);
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(camera->pixelHeight(), 500);
}

TEST_F(OverlayGui, TexturesOfAnEndedContextAreUploadedAgainInTheNext) {
    auto texture = solid({0, 1, 0, 1});
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
    quad->transform().setPosition({0, 0, 1});
    auto& m = *quad->GetComponent<MeshRenderer>()->material;
    m.shading = ShadingModel::Unlit;
    m.texture = texture;
    frame();
    const unsigned firstContext = texture->gpuContext;
    EXPECT_NE(texture->gpuHandle, 0u);

    // The order matters: the engine holds a plain pointer to the renderer, so that goes first, and
    // the renderer needs the window's GL context while it is destroyed. The texture belongs to the
    // test and survives both.
    engine->removeModule(renderer.get());
    renderer.reset();
    window.reset();
    EXPECT_EQ(Texture::currentGpuContext, 0u);
    EXPECT_EQ(Texture::gpuRelease, nullptr);
    { auto orphan = solid({1, 1, 1, 1}); } // goes without a context: nothing to free, nothing called

    WindowSettings s;
    s.hidden = true;
    s.fitDisplay = false;
    s.width = width;
    s.height = height;
    window = Window::Open(s);
    ASSERT_NE(window, nullptr);
    // Stored in the fixture's members again, so that TearDown takes this pair apart like the
    // first.
    renderer = std::make_unique<GlRenderer>(*window);
    engine->addModule(renderer.get());
    frame();
    // The handle could not prove a fresh upload, since a new context may give out the same number
    // again; the changed context id does.
    EXPECT_NE(texture->gpuContext, firstContext);
    EXPECT_NEAR(pixel(width / 2.f, height / 2.f).g, 1.f, 0.01f);
    EXPECT_LT(pixel(width / 2.f, height / 2.f).r, 0.01f);
}

} // namespace
} // namespace tw
