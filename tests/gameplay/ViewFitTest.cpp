#include "gameplay/ViewFit.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderer.h"
#include "support/EngineFixture.h"

#include <algorithm>

namespace {

using tw::test::EngineFixture;

class ViewFitTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        renderer = std::make_unique<tw::NullRenderer>();
        engine->addModule(renderer.get());
        camera = tw::GameObject::Create("Main Camera")->AddComponent<tw::Camera>();
        // The level controller's flat start: 20 above the maze's origin, looking down, +z up the screen.
        camera->transform().setPosition({0, 20, 0});
        camera->transform().LookAt({0, 0, 0}, {0, 0, 1});
    }
    void TearDown() override {
        engine->removeModule(renderer.get());
        EngineFixture::TearDown();
        renderer.reset();
    }
    // The screen box of the eight corners as the camera draws them.
    ScreenBox drawn(const glm::vec3& lo, const glm::vec3& hi) const {
        ScreenBox box{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (int i = 0; i < 8; ++i) {
            glm::vec3 p =
                camera->WorldToScreenPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
            box.min = glm::min(box.min, glm::vec2(p));
            box.max = glm::max(box.max, glm::vec2(p));
        }
        return box;
    }
    std::unique_ptr<tw::NullRenderer> renderer;
    tw::Camera* camera = nullptr;
};

// Drawn through the camera the fit was made for, the box fills the free area along one axis, stays inside it
// along the other, and sits in its middle: on tall phones, a tablet and a landscape screen alike.
TEST_F(ViewFitTest, TheBoxFillsTheFreeAreaAndSitsInItsMiddleOnEveryShape) {
    struct Case {
        int width, height;
        glm::vec3 lo, hi;
    } cases[] = {
        {1080, 2400, {-4.5f, -0.5f, -5.5f}, {4.5f, 1.2f, 5.5f}},
        {720, 1280, {-6.5f, -0.5f, -4.5f}, {6.5f, 1.2f, 4.5f}},
        {1536, 2048, {-4.5f, -0.5f, -5.5f}, {4.5f, 1.2f, 5.5f}},
        {1920, 1080, {-4.5f, -0.5f, -5.5f}, {4.5f, 1.2f, 5.5f}},
        {360, 640, {-1.f, -0.5f, -9.f}, {7.f, 1.2f, 3.f}}, // off the origin: the camera looks at the origin
    };
    for (const Case& c : cases) {
        renderer->resize(c.width, c.height);
        const glm::vec2 size(c.width, c.height);
        // A caption band at the top, a tip band at the bottom, a margin at the sides.
        const ScreenBox free{{0.03f * size.x, 0.16f * size.y}, {0.97f * size.x, 0.86f * size.y}};
        auto frame = ViewFit::Fit(camera->worldToCameraMatrix(), ViewFit::Corners(c.lo, c.hi), size, free);
        ASSERT_TRUE(frame) << c.width << "x" << c.height;
        camera->fieldOfView = frame->fieldOfView;
        camera->lensShift = frame->lensShift;
        const ScreenBox box = drawn(c.lo, c.hi);
        const std::string shape = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_GE(box.min.x, free.min.x - 0.5f) << shape;
        EXPECT_GE(box.min.y, free.min.y - 0.5f) << shape;
        EXPECT_LE(box.max.x, free.max.x + 0.5f) << shape;
        EXPECT_LE(box.max.y, free.max.y + 0.5f) << shape;
        const bool fillsWidth = box.max.x - box.min.x > free.max.x - free.min.x - 1.f;
        const bool fillsHeight = box.max.y - box.min.y > free.max.y - free.min.y - 1.f;
        EXPECT_TRUE(fillsWidth || fillsHeight) << shape << ": the box could be drawn larger";
        EXPECT_NEAR((box.min.x + box.max.x) * 0.5f, (free.min.x + free.max.x) * 0.5f, 1.f) << shape;
        EXPECT_NEAR((box.min.y + box.max.y) * 0.5f, (free.min.y + free.max.y) * 0.5f, 1.f) << shape;
    }
}

// Each control takes the edge that costs the maze least: on a portrait phone the caption and the tip take
// the top and the bottom, on a landscape screen controls at the sides take the sides and the maze keeps its
// height.
TEST_F(ViewFitTest, EachControlTakesTheEdgeThatCostsTheBoxLeast) {
    const glm::vec3 lo{-5, 0, -5}, hi{5, 1, 5};
    struct Case {
        const char* what;
        glm::ivec2 screen;
        std::vector<ScreenBox> controls;
        ScreenBox mustMiss; // where no corner may be drawn
        float minBoxHeight; // share of the screen's height the box keeps at least
    } cases[] = {
        {"portrait: a caption above, a tip below",
         {1080, 2400},
         {{{340, 2100}, {740, 2350}}, {{80, 180}, {1000, 390}}},
         {{0, 0}, {1080, 390}},
         0.3f},
        {"landscape: caption and tip at the left side",
         {1920, 1080},
         {{{27, 860}, {250, 980}}, {{27, 27}, {430, 170}}},
         {{0, 0}, {430, 1080}},
         0.85f},
        {"landscape: a caption in the middle of the top takes the top",
         {1920, 1080},
         {{{800, 950}, {1120, 1050}}},
         {{0, 950}, {1920, 1080}},
         0.75f},
    };
    for (const Case& c : cases) {
        renderer->resize(c.screen.x, c.screen.y);
        const glm::vec2 size(c.screen);
        auto frame = ViewFit::Frame(camera->worldToCameraMatrix(), ViewFit::Corners(lo, hi), size, {{0, 0}, size},
                                    c.controls, 8.f);
        ASSERT_TRUE(frame) << c.what;
        camera->fieldOfView = frame->fieldOfView;
        camera->lensShift = frame->lensShift;
        const ScreenBox box = drawn(lo, hi);
        for (const ScreenBox& control : c.controls) {
            const bool apart = box.max.x <= control.min.x || box.min.x >= control.max.x || box.max.y <= control.min.y ||
                               box.min.y >= control.max.y;
            EXPECT_TRUE(apart) << c.what;
        }
        const bool missed = box.max.x <= c.mustMiss.min.x || box.min.x >= c.mustMiss.max.x ||
                            box.max.y <= c.mustMiss.min.y || box.min.y >= c.mustMiss.max.y;
        EXPECT_TRUE(missed) << c.what;
        EXPECT_GE(box.max.y - box.min.y, c.minBoxHeight * size.y) << c.what;
    }
}

TEST_F(ViewFitTest, NothingFitsBehindTheCameraOrIntoNoRoom) {
    const glm::vec2 size(540, 960);
    const glm::mat4 view = camera->worldToCameraMatrix();
    EXPECT_FALSE(ViewFit::Fit(view, ViewFit::Corners({-1, 0, -1}, {1, 25, 1}), size, {{0, 0}, size}))
        << "a corner above the camera";
    EXPECT_FALSE(ViewFit::Fit(view, ViewFit::Corners({-1, 0, -1}, {1, 1, 1}), size, {{0, 500}, {540, 400}}))
        << "an empty area";
    EXPECT_FALSE(ViewFit::Fit(view, {}, size, {{0, 0}, size})) << "nothing to frame";
}

TEST_F(ViewFitTest, TheFieldOfViewStaysWithinItsBounds) {
    const glm::vec2 size(540, 960);
    const ScreenBox all{{0, 0}, size};
    const glm::mat4 view = camera->worldToCameraMatrix();
    auto tiny = ViewFit::Fit(view, ViewFit::Corners({-0.01f, 0, -0.01f}, {0.01f, 0, 0.01f}), size, all);
    ASSERT_TRUE(tiny);
    EXPECT_FLOAT_EQ(tiny->fieldOfView, ViewFit::kMinFieldOfView);
    auto huge = ViewFit::Fit(view, ViewFit::Corners({-500, 0, -500}, {500, 0, 500}), size, all);
    ASSERT_TRUE(huge);
    EXPECT_FLOAT_EQ(huge->fieldOfView, ViewFit::kMaxFieldOfView);
}

} // namespace
