/*
 * Plays the game headless through its fixture and checks how a level is laid out, when play may
 * begin, how a gravity direction becomes a pull and a camera position, and what a fall or a level
 * choice does next. Tests advance frames with run, step or runUntil, then read the single
 * GameManager through its static inst. Tilt enters through a source plugged into the gyroscope,
 * manual for fixed angles and scripted for the replay test.
 */
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/Mine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "platform/input/TiltScript.h"
#include "platform/input/TiltSource.h"
#include "platform/render/Camera.h"
#include "progress/UserDataManager.h"
#include "support/GameplayFixture.h"

#include <cstring>

namespace {

using tw::test::GameplayFixture;

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 0.02f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class GameManagerTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        auto source = std::make_unique<tw::ManualTiltSource>();
        // The raw pointer must be taken before the move, because the gyroscope owns the source
        // afterwards. Don't use tilt once the gyroscope has been given another source.
        tilt = source.get();
        tw::Input::gyro().SetTiltSource(std::move(source));
    }
    void TearDown() override {
        // The gyroscope is shared by all tests in the process, so this test's source is taken out
        // before the next one starts.
        tw::Input::gyro().UseDefaultSource();
        GameplayFixture::TearDown();
    }
    GameManager& gm() { return *GameManager::inst; }
    tw::ManualTiltSource* tilt = nullptr;
};

TEST_F(GameManagerTest, ALoadedLevelPlacesTheBallTheGoalAndTheNamedStars) {
    startGame();
    EXPECT_EQ(gm().GameStat, 1);
    EXPECT_EQ(gm().me->gameObject().name(), "player");
    const LevelXML& level = *gm().xml;
    expectNear(gm().me->transform().position(), level.origin + glm::vec3(0, 2, 0), 1e-4f);
    EXPECT_NE(gm().mapRoot->Find("destination"), nullptr);
    for (size_t i = 0; i < level.stars.size(); ++i)
        EXPECT_NE(gm().mapRoot->Find("star_" + std::to_string(i)), nullptr) << i;
    // Star names count from zero, so the name one past the last must be missing; this shows that
    // no extra star was made.
    EXPECT_EQ(gm().mapRoot->Find("star_" + std::to_string(level.stars.size())), nullptr);
    expectNear(tw::Camera::main()->transform().position(), {0, 20, 0}, 1e-4f);
}

TEST_F(GameManagerTest, AFlatStartPullsStraightDownAndATiltCirclesTheCamera) {
    startGame();
    run(200);
    ASSERT_TRUE(gm().Begin());
    run(100);
    expectNear(gm().gravityForward, {0, 1, 0}, 1e-3f);
    expectNear(tw::Camera::main()->transform().position(), {0, 20, 0}, 0.01f);
    // Started flat, then g = (0.5, 0, -0.866): the camera stands at (-10, 17.32, 0), the pull is towards +x.
    const glm::vec3 tilted{0.5f, 0.f, -0.866f};
    // The vector points against gravity, with the input's -z as the world's up: x gives -0.5 and z
    // gives 0.866. Times 20 that is the camera's place, and times -39.2 it is the pull on the
    // ball.
    expectNear(GameManager::TiltVector(tilted), {-0.5f, 0.866f, 0.f}, 1e-3f);
    expectNear(-39.2f * GameManager::TiltVector(tilted), {19.6f, -33.95f, 0.f}, 0.01f);
    // Live, through the gyroscope's smoothing filter, which settles a hair short of the target.
    tilt->setGravity(tilted);
    run(1000);
    expectNear(gm().gravityForward, {-0.5f, 0.866f, 0.f});
    // Camera and gravityForward come from the same filtered value, so they agree closely. Against
    // the ideal target the tolerance is wider, since an error in the direction is 20 times larger
    // in the position.
    expectNear(tw::Camera::main()->transform().position(), 20.f * gm().gravityForward, 1e-4f);
    expectNear(tw::Camera::main()->transform().position(), {-10.f, 17.32f, 0.f}, 0.1f);
    // The camera keeps looking at the maze.
    glm::vec3 look = tw::Camera::main()->transform().forward();
    expectNear(look, glm::normalize(-tw::Camera::main()->transform().position()), 1e-3f);
}

TEST_F(GameManagerTest, TheBallsForceCancelsTheWorldGravity) {
    // The tilt pull is 4 * -9.8 = -39.2 along y. Taking away the world's own -9.81 leaves -29.39,
    // so both together give the ball exactly the tilt pull.
    glm::vec3 f = Mine::TiltForce({0, 1, 0}, 4, -9.8f, {0, -9.81f, 0});
    EXPECT_NEAR(f.x, 0.f, 1e-6);
    EXPECT_NEAR(f.y, -29.39f, 1e-4);
    EXPECT_NEAR(f.z, 0.f, 1e-6);
}

TEST_F(GameManagerTest, BeginIsRefusedUntilTheMazeHasArrived) {
    host = tw::GameObject::Create("game");
    host->AddComponent<GameManager>();
    step(); // the level controller starts and asks for the maze
    EXPECT_FALSE(gm().mapRoot);
    EXPECT_FALSE(gm().Begin());
    EXPECT_EQ(gm().GameStat, 1);
    ASSERT_TRUE(runUntil([&] { return static_cast<bool>(gm().mapRoot); }));
    EXPECT_TRUE(gm().Begin());
    EXPECT_EQ(gm().GameStat, 2);
}

TEST_F(GameManagerTest, AFallReloadsTheSameLevelAndASecondFinishDoesNothing) {
    startGame();
    run(200);
    ASSERT_TRUE(gm().Begin());
    const int level = gm().lastlv;
    // A height of -11 counts as a fall, and a single step both ends the level and sets it up
    // again.
    gm().me->transform().setPosition({0, -11, 0});
    step();
    EXPECT_TRUE(log.contains("结束:True"));
    EXPECT_EQ(gm().lastlv, level);
    EXPECT_EQ(gm().GameStat, 1);
    EXPECT_FALSE(gm().dead);
    // The log is emptied so that the line of the first finish can't be mistaken for one from the
    // second.
    log.clear();
    gm().Finish();
    EXPECT_FALSE(log.contains("结束:"));
    EXPECT_EQ(UserDataManager::inst->userData().lv, 1);
}

TEST_F(GameManagerTest, BackMainPicksTheLevel) {
    startGame();
    struct Case {
        bool again;
        int tolv;
        int expected;
    } cases[] = {{false, 0, 1}, {false, 7, 7}, {true, 7, 7}, {false, 9999, LevelCFG::MaxId}};
    for (auto& c : cases) {
        gm().BackMain(c.again, c.tolv);
        EXPECT_EQ(gm().lastlv, c.expected) << c.again << " " << c.tolv;
    }
}

// The same recorded tilt, replayed on a fresh game, ends with the ball in exactly the same place.
TEST_F(GameManagerTest, AReplayedTiltScriptGivesTheSameBallTransformBitForBit) {
    std::string script = "tiltscript 1\nmode steps\nunits degrees\n";
    for (int i = 0; i < 400; ++i) {
        float right = 18.f * std::sin(i * 0.021f), up = 14.f * std::cos(i * 0.017f + 0.5f);
        script += std::to_string(right) + " " + std::to_string(up) + "\n";
    }
    auto playOnce = [&]() {
        std::string error;
        auto parsed = tw::TiltScript::Parse(script, "replay", &error);
        EXPECT_TRUE(parsed);
        tw::Input::gyro().SetTiltSource(std::make_unique<tw::ScriptedTiltSource>(*parsed, "replay"));
        startGame();
        EXPECT_TRUE(gm().Begin());
        run(8000, 1000.0 / 60);
        return std::make_pair(gm().me->transform().position(), gm().me->transform().rotation());
    };
    auto first = playOnce();
    // Teardown and setup are called by hand to get a fresh game within one test. The framework's
    // own final teardown then matches this second setup.
    TearDown();
    SetUp();
    auto second = playOnce();
    // Comparing bytes is stricter than comparing floats, since it also tells 0.0 from -0.0.
    EXPECT_EQ(std::memcmp(&first.first, &second.first, sizeof(glm::vec3)), 0);
    EXPECT_EQ(std::memcmp(&first.second, &second.second, sizeof(glm::quat)), 0);
}

} // namespace
