/*
 * Checks the camera's projection arithmetic and the frame order around it, using a renderer that
 * needs no window and reports a 540 by 960 screen. World points go to the screen and back for
 * perspective, orthographic, shifted and partial-viewport cameras, and pixel values are compared
 * with figures worked out by hand. Other tests cover the choice of the main camera, drawing order
 * by depth, and the chain of screen effects. Those that need a frame call step(), and failures
 * inside a frame are looked for in the log.
 */
#include "platform/render/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/io/Files.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenEffect.h"
#include "support/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

#include <stdexcept>

namespace tw {
namespace {

class CameraTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        renderer = std::make_unique<NullRenderer>();
        engine->addModule(renderer.get());
    }
    // The renderer is unhooked while the engine still runs and freed last, since the engine holds
    // only a raw pointer to it.
    void TearDown() override {
        engine->removeModule(renderer.get());
        EngineFixture::TearDown();
        renderer.reset();
    }
    Camera* makeCamera(const std::string& name = "Main Camera") {
        GameObject* o = GameObject::Create(name);
        return o->AddComponent<Camera>();
    }
    std::unique_ptr<NullRenderer> renderer;
};

TEST_F(CameraTest, NullRendererPublishesAPhoneShapedScreen) {
    Camera* c = makeCamera();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(c->pixelWidth(), 540);
    EXPECT_EQ(c->pixelHeight(), 960);
    EXPECT_STREQ(Screen::OrientationName(Screen::orientation()), "Portrait");
    // Wider than tall now, so the reported orientation has to follow the new size.
    renderer->resize(1280, 720);
    EXPECT_STREQ(Screen::OrientationName(Screen::orientation()), "LandscapeLeft");
}

// The flat start of a level: the camera 20 above the maze, Euler (90, 0, 0), looking straight down.
TEST_F(CameraTest, TopDownCameraPutsWorldPlusZAtTheTopAndPlusXOnTheRight) {
    Camera* c = makeCamera();
    c->transform().setPosition({0, 20, 0});
    c->transform().setEulerAngles({90, 0, 0});

    // The point straight ahead lands in the middle of the screen, at 540 / 2 and 960 / 2.
    glm::vec3 centre = c->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.f, 1e-3f);
    EXPECT_NEAR(centre.z, 20.f, 1e-4f) << "z is the distance in front of the camera";

    glm::vec3 north = c->WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(north.x, 270.f, 1e-3f);
    EXPECT_GT(north.y, 480.f + 100.f) << "+z is up the screen";
    // Five units along x also come to 480 * 0.25 / tan(30) = 207.8 pixels, because pixels are
    // square. The bound of 100 checks just the direction.
    glm::vec3 east = c->WorldToScreenPoint({5, 0, 0});
    EXPECT_GT(east.x, 270.f + 100.f) << "+x is to the right";
    EXPECT_NEAR(east.y, 480.f, 1e-3f);

    // 5 units at a distance of 20 with a 60 degree vertical view: tan(angle) = 0.25 of tan(30) of half the height.
    EXPECT_NEAR(north.y - 480.f, 480.f * 0.25f / std::tan(glm::radians(30.f)), 0.05f);
}

TEST_F(CameraTest, LookAtWithTheForwardUpHintMatchesTheTopDownStart) {
    Camera* c = makeCamera();
    c->transform().setPosition({0, 20, 0});
    // Looking straight down, the view is parallel to the world's y axis, which therefore cannot
    // say where up is on the screen. The +z hint settles it.
    c->transform().LookAt({0, 0, 0}, {0, 0, 1});
    EXPECT_GT(c->WorldToScreenPoint({0, 0, 5}).y, 480.f + 100.f);
    EXPECT_GT(c->WorldToScreenPoint({5, 0, 0}).x, 270.f + 100.f);

    // Tilted to the device's right: the camera moves to (-10, 17.32, 0) and still looks at the maze with +z up.
    c->transform().setPosition({-10.f, 17.32f, 0.f});
    c->transform().LookAt({0, 0, 0}, {0, 0, 1});
    glm::vec3 centre = c->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.f, 1e-2f);
    EXPECT_NEAR(centre.y, 480.f, 1e-2f);
    // The distance stays 20, since 10² + 17.32² is about 400: the camera has swung by 30 degrees
    // on a circle around the maze.
    EXPECT_NEAR(centre.z, 20.f, 1e-3f);
    EXPECT_GT(c->WorldToScreenPoint({0, 0, 5}).y, 480.f + 100.f);
    // The bound is lower than in the flat case because the x axis is now seen at a slant: 4.33
    // units sideways at a depth of 22.5 come to about 160 pixels.
    EXPECT_GT(c->WorldToScreenPoint({5, 0, 0}).x, 270.f + 50.f);
}

// Makes the round trip for both projections, with and without rotation and lens shift. Screen z
// carries the depth, without which a pixel would stand for a whole line of world points.
TEST_F(CameraTest, ScreenPointsGoBackToTheWorldPointsTheyCameFrom) {
    struct Case {
        bool orthographic;
        glm::vec3 position, euler;
        glm::vec2 lensShift{0.f};
    } cases[] = {{false, {0, 20, 0}, {90, 0, 0}},
                 {false, {3, 4, -7}, {20, -35, 10}},
                 {false, {0, 20, 0}, {90, 0, 0}, {0.1f, -0.2f}},
                 {true, {0, 20, 0}, {90, 0, 0}},
                 {true, {-2, 1, -5}, {5, 15, 0}, {-0.3f, 0.05f}}};
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 0.5f, 6}};
    for (const Case& k : cases) {
        Camera* c = makeCamera("cam");
        // Set before the first projection call, so that all three points are measured with the
        // same settings.
        c->orthographic = k.orthographic;
        c->lensShift = k.lensShift;
        c->transform().setPosition(k.position);
        c->transform().setEulerAngles(k.euler);
        for (const glm::vec3& p : points) {
            glm::vec3 s = c->WorldToScreenPoint(p);
            glm::vec3 back = c->ScreenToWorldPoint(s);
            EXPECT_TRUE(glm::all(glm::epsilonEqual(back, p, 1e-3f)))
                << "ortho " << k.orthographic << " point " << p.x << "," << p.y << "," << p.z;
            Ray ray = c->ScreenPointToRay({s.x, s.y});
            // The ray through a point's screen position passes through the point.
            glm::vec3 toPoint = p - ray.origin;
            float along = glm::dot(toPoint, ray.direction);
            // Subtracting the part along the ray leaves the sideways distance, which must be zero.
            // The formula needs a direction of length 1.
            EXPECT_NEAR(glm::length(toPoint - along * ray.direction), 0.f, 1e-3f);
            // Rules out a ray that runs through the point but backwards.
            EXPECT_GT(along, 0.f);
        }
        // Each case gets its own camera, removed here so that none pile up in the engine.
        DestroyImmediate(&c->gameObject());
    }
}

TEST_F(CameraTest, RayThroughTheCentreIsTheCameraForward) {
    Camera* c = makeCamera();
    c->transform().setPosition({1, 2, 3});
    c->transform().setEulerAngles({30, 45, 0});
    Ray ray = c->ScreenPointToRay({270.f, 480.f});
    EXPECT_TRUE(glm::all(glm::epsilonEqual(ray.direction, c->transform().forward(), 1e-4f)));
    // The ray starts on the near plane and not at the camera: its origin lies nearClipPlane ahead
    // along the view.
    EXPECT_NEAR(glm::dot(ray.origin - glm::vec3(1, 2, 3), ray.direction), c->nearClipPlane, 1e-4f);
}

TEST_F(CameraTest, ALensShiftMovesThePictureWithoutTurningTheCamera) {
    Camera* c = makeCamera();
    c->transform().setPosition({0, 20, 0});
    c->transform().setEulerAngles({90, 0, 0});
    // Taken before the shift, as the reference for how far this off-centre point moves.
    const glm::vec3 corner = c->WorldToScreenPoint({4, 0, 3});
    c->lensShift = {0.25f, -0.1f};
    glm::vec3 centre = c->WorldToScreenPoint({0, 0, 0});
    // The shift is a fraction of the screen size: 0.25 of 540 is 135 to the right, and -0.1 of 960
    // is 96 down.
    EXPECT_NEAR(centre.x, 270.f + 0.25f * 540.f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.f - 0.1f * 960.f, 1e-3f);
    EXPECT_NEAR(centre.z, 20.f, 1e-4f);
    // Every point moves by the same amount: the picture slides, it neither turns nor grows.
    glm::vec3 shifted = c->WorldToScreenPoint({4, 0, 3});
    EXPECT_NEAR(shifted.x - corner.x, 0.25f * 540.f, 1e-2f);
    EXPECT_NEAR(shifted.y - corner.y, -0.1f * 960.f, 1e-2f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(c->transform().forward(), glm::vec3(0, -1, 0), 1e-5f)));
}

TEST_F(CameraTest, ViewportRectangleOffsetsScreenPoints) {
    Camera* c = makeCamera();
    c->rect = {0.5f, 0.f, 0.5f, 0.5f}; // bottom-right quarter
    // Fractions of the screen become pixels: x starts at 540 * 0.5 = 270, and the size is 270 by
    // 480.
    EXPECT_EQ(c->pixelRect(), glm::ivec4(270, 0, 270, 480));
    c->transform().setPosition({0, 0, -10});
    glm::vec3 s = c->WorldToScreenPoint({0, 0, 0});
    // Screen points count from the screen's corner, not the viewport's: 270 + 135 = 405 and 0 +
    // 240 = 240.
    EXPECT_NEAR(s.x, 405.f, 1e-3f);
    EXPECT_NEAR(s.y, 240.f, 1e-3f);
    EXPECT_NEAR(c->aspect(), 270.f / 480.f, 1e-6f);
}

// Goes through what makes a camera drop out: no tag, a disabled component, an inactive object,
// destruction. The answer must change right after each call, with no frame in between.
TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* ui = makeCamera("UI Camera");
    EXPECT_EQ(Camera::main(), nullptr) << "untagged cameras are not the main camera";
    Camera* first = makeCamera("First");
    first->gameObject().setTag("MainCamera");
    Camera* second = makeCamera("Second");
    second->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->setEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    DestroyImmediate(&first->gameObject());
    // The second camera still exists with its tag, but its object is inactive and so does not
    // count.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{ui});
}

TEST_F(CameraTest, NullRendererDrawsCamerasInDepthOrder) {
    Camera* a = makeCamera("a");
    Camera* b = makeCamera("b");
    Camera* c = makeCamera("c");
    a->depth = 2;
    b->depth = -1;
    c->depth = 2;
    step();
    // Lower depth is drawn first. a and c share depth 2 and keep the order in which they were
    // made.
    EXPECT_EQ(renderer->camerasLastFrame(), (std::vector<Camera*>{b, a, c}));
    EXPECT_EQ(renderer->frameCount(), 1);
}

TEST_F(CameraTest, ScreenshotWithoutAWindowIsAnErrorAndTheRunGoesOn) {
    renderer->requestScreenshot(*appData / "shot.png", 2);
    step();
    // The request is still open after the first frame; the error is expected only with the second
    // one.
    EXPECT_FALSE(log.contains("Screenshot"));
    step();
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "Screenshot needs a window with a GL context; not written: " + (*appData / "shot.png")));
    EXPECT_FALSE(renderer->screenshotPending());
    EXPECT_FALSE(files::Exists(*appData / "shot.png"));
    // One more frame shows that the failed request does not stop the run.
    step();
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// The texture pointers serve to compare identity between calls. The size is copied during the
// call, so nothing has to be read from a texture later.
struct EffectCall {
    const RenderTexture* source;
    const RenderTexture* destination;
    bool toFrame;
    glm::ivec2 size;
};

// Several effects can write to one list, so the order of its entries is the order in which they
// ran. The list is not owned and must outlive the effect.
struct RecordingEffect : ScreenEffect {
    std::vector<EffectCall>* calls;
    explicit RecordingEffect(std::vector<EffectCall>* c) : calls(c) {}
    void Render(RenderTexture& source, RenderTexture& destination) override {
        calls->push_back({&source, &destination, destination.isFrame(), {destination.width(), destination.height()}});
    }
};

TEST_F(CameraTest, EffectsRunInOrderEachReadingWhatTheLastWroteAndTheLastWritesTheFrame) {
    Camera* c = makeCamera();
    std::vector<EffectCall> calls;
    RecordingEffect first(&calls), second(&calls), third(&calls);
    c->AddEffect(&first);
    c->AddEffect(&second);
    c->AddEffect(&third);
    c->AddEffect(&second); // once only
    step();
    // Three calls, although second was added twice. The assertion also guards the indexing below.
    ASSERT_EQ(calls.size(), 3u);
    // Checks the chain by identity: what one effect wrote to is what the next one reads. Only the
    // last destination is the frame itself.
    EXPECT_EQ(calls[1].source, calls[0].destination);
    EXPECT_EQ(calls[2].source, calls[1].destination);
    EXPECT_FALSE(calls[0].toFrame);
    EXPECT_FALSE(calls[1].toFrame);
    EXPECT_TRUE(calls[2].toFrame);
    EXPECT_EQ(calls[2].size, glm::ivec2(540, 960));
    c->RemoveEffect(&second);
    calls.clear();
    step();
    // With the middle effect gone the chain closes up, and third still writes the frame.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].toFrame);
}

struct ThrowingEffect : ScreenEffect {
    void Render(RenderTexture&, RenderTexture&) override { throw std::runtime_error("effect broke"); }
};

TEST_F(CameraTest, AnEffectThatThrowsIsLoggedAndTheFrameGoesOn) {
    Camera* c = makeCamera();
    ThrowingEffect bad;
    std::vector<EffectCall> calls;
    RecordingEffect after(&calls);
    c->AddEffect(&bad);
    c->AddEffect(&after);
    step();
    EXPECT_TRUE(log.contains(LogLevel::Error, "effect broke"));
    // The effect behind the failing one still gets its turn in the same frame.
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
} // namespace tw
