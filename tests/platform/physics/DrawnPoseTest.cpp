#include "PhysicsFixture.h"

#include <glm/geometric.hpp>

#include <cstring>
#include <vector>

namespace tw::test {
namespace {

// Where the renderer finds each dynamic body during the render phase, as a renderer would read it.
class DrawProbe final : public EngineModule {
public:
    explicit DrawProbe(GameObject& ball) : ball_(ball) {}
    void render() override { drawn.push_back(ball_.transform().position()); }
    std::vector<glm::vec3> drawn;

private:
    GameObject& ball_;
};

// Puts its object somewhere else once, in the first update.
class Teleport : public Component {
public:
    void Update() override {
        if (!done) transform().setPosition({-20, 3, 4});
        done = true;
    }
    bool done = false;
};

class DrawnPoseTest : public PhysicsFixture {
protected:
    // A ball gliding through empty space at a constant 8 m/s along x.
    GameObject* glidingBall() {
        GameObject* b = ball("ball", {0, 5, 0});
        body(b).setUseGravity(false);
        body(b).setNeverSleep(true);
        body(b).setVelocity({8, 0, 0});
        return b;
    }
};

TEST_F(DrawnPoseTest, TheDrawnPoseLiesBetweenTheLastTwoStepsByTheLoopsFraction) {
    GameObject* b = glidingBall();
    body(b).setAngularVelocity({0, 0, -6});
    steps(3);
    const glm::vec3 before = b->transform().position();
    const glm::quat turnedBefore = b->transform().rotation();
    // One step and half of the next one.
    step(kStep * 1000.0 * 1.5);
    ASSERT_EQ(engine->fixedStepsLastFrame(), 1);
    const glm::vec3 after = b->transform().position();
    const glm::quat turnedAfter = b->transform().rotation();
    ASSERT_GT(after.x - before.x, 0.1f);
    EXPECT_NEAR(engine->stepFraction(), 0.5f, 1e-4f);

    const glm::vec3 drawn = body(b).drawnPosition();
    EXPECT_NEAR(glm::length(drawn - (before + after) * 0.5f), 0.f, 1e-4f) << "halfway along the step";
    for (float f : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
        SCOPED_TRACE(f);
        const glm::vec3 p = body(b).drawnPosition(f);
        EXPECT_NEAR(glm::distance(before, p) + glm::distance(p, after), glm::distance(before, after), 1e-4f)
            << "on the way from one state to the next";
        EXPECT_NEAR(glm::distance(before, p), f * glm::distance(before, after), 1e-4f);
    }
    EXPECT_EQ(body(b).drawnPosition(1.f), after) << "the later state exactly";
    EXPECT_EQ(body(b).drawnPosition(0.f), before);
    EXPECT_EQ(body(b).drawnRotation(1.f), turnedAfter);
    const float turn = glm::angle(glm::inverse(turnedBefore) * turnedAfter);
    ASSERT_GT(turn, 0.05f) << "the ball rolls";
    const glm::quat halfway = body(b).drawnRotation(0.5f);
    EXPECT_NEAR(glm::angle(glm::inverse(turnedBefore) * halfway), turn * 0.5f, 1e-3f);
}

TEST_F(DrawnPoseTest, TheRendererSeesTheDrawnPoseAndTheGameThePhysicsState) {
    GameObject* b = glidingBall();
    steps(2);
    DrawProbe probe(*b);
    engine->addModule(&probe);
    step(kStep * 1000.0 * 1.25);
    engine->removeModule(&probe);
    ASSERT_EQ(probe.drawn.size(), 1u);
    EXPECT_EQ(probe.drawn[0], body(b).drawnPosition(engine->stepFraction()));
    EXPECT_LT(probe.drawn[0].x, b->transform().position().x) << "drawn a quarter step behind the physics";
    // Outside the drawing the transform holds what the step left, and the next step goes on from there.
    const glm::vec3 state = b->transform().position();
    steps(1);
    EXPECT_NEAR(b->transform().position().x - state.x, 8.f * kStep, 1e-4f);
}

// At any display rate no frame shows the ball where the frame before did, and none jumps ahead.
TEST_F(DrawnPoseTest, EveryFrameMovesTheBallByItsShareOfTheMotion) {
    for (double fps : {60.0, 90.0, 144.0, 240.0}) {
        SCOPED_TRACE(fps);
        newWorld();
        GameObject* b = glidingBall();
        steps(2);
        DrawProbe probe(*b);
        engine->addModule(&probe);
        for (int i = 0; i < static_cast<int>(fps); ++i) step(1000.0 / fps);
        engine->removeModule(&probe);
        const float perFrame = 8.f / static_cast<float>(fps);
        for (size_t i = 1; i < probe.drawn.size(); ++i) {
            const float moved = probe.drawn[i].x - probe.drawn[i - 1].x;
            ASSERT_NEAR(moved, perFrame, perFrame * 0.02f) << "frame " << i;
        }
        DestroyImmediate(b);
    }
}

TEST_F(DrawnPoseTest, ABodyMovedByCodeIsDrawnWhereTheCodePutIt) {
    GameObject* b = glidingBall();
    steps(2);
    DrawProbe probe(*b);
    engine->addModule(&probe);
    b->AddComponent<Teleport>();
    step(kStep * 1000.0 * 1.5);
    engine->removeModule(&probe);
    ASSERT_EQ(probe.drawn.size(), 1u);
    EXPECT_EQ(probe.drawn[0], glm::vec3(-20, 3, 4));
    EXPECT_EQ(b->transform().position(), glm::vec3(-20, 3, 4));
    steps(1);
    EXPECT_NEAR(b->transform().position().x, -20.f + 8.f * kStep, 1e-4f) << "the step starts from there";
}

// Drawing between steps leaves the physics as it was: the same steps with and without frames drawn between
// them, at a display rate that is no multiple of the step, end bit for bit the same.
TEST_F(DrawnPoseTest, DrawingBetweenStepsChangesNoPhysicsResult) {
    auto play = [this](bool drawn) {
        newWorld();
        GameObject* floor = box("floor", {0, -0.5f, 0}, {30, 1, 30});
        GameObject* b = ball("ball", {0.3f, 2.f, -0.7f}, 0.425f);
        body(b).setNeverSleep(true);
        body(b).setRollingFriction(0.02f);
        body(b).setVelocity({3, 0, 2});
        physics->setGravity({2.f, -9.81f, -1.f});
        if (drawn) {
            int stepsDone = 0;
            while (stepsDone < 300) {
                step(1000.0 / 144.0);
                stepsDone += engine->fixedStepsLastFrame();
            }
            EXPECT_EQ(stepsDone, 300);
        } else {
            for (int i = 0; i < 300; ++i) physics->fixedStep(kStep);
        }
        std::vector<unsigned char> bytes(sizeof(glm::vec3) + sizeof(glm::quat));
        const glm::vec3 p = b->transform().position();
        const glm::quat q = b->transform().rotation();
        std::memcpy(bytes.data(), &p, sizeof p);
        std::memcpy(bytes.data() + sizeof p, &q, sizeof q);
        DestroyImmediate(b);
        DestroyImmediate(floor);
        return bytes;
    };
    EXPECT_EQ(play(false), play(true));
}

} // namespace
} // namespace tw::test
