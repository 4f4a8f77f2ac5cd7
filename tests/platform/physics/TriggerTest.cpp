/*
 * Checks when trigger volumes report an entry, to whom, and what handlers may do while entries are
 * delivered. makeScene() sets a ball and a box-shaped volume 5 m apart, each with a TriggerLog,
 * and the tests bring them together by velocity, by setting positions or by moving the volume.
 * After some steps the logs show the names each side heard of, in order. Gravity is off, so a ball
 * stays where a test puts it. The later tests add handlers that hide, throw or destroy during the
 * callback.
 */
#include "PhysicsFixture.h"

#include "platform/core/Layers.h"

namespace tw::test {
namespace {

class TriggerTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // Must follow the base SetUp, which creates the world.
        physics->setGravity({0, 0, 0});
    }
    // A ball with a log, and a trigger volume with a log, 5 m apart along x.
    void makeScene() {
        player = ball("ball", {0, 0, 0}, 0.25f);
        playerLog = player->AddComponent<TriggerLog>();
        // The volume spans x from 4.5 to 5.5. With the ball's radius of 0.25 they touch while the
        // ball's centre is between 4.25 and 5.75.
        star = box("star", {5, 0, 0}, {1, 1, 1}, true);
        starLog = star->AddComponent<TriggerLog>();
    }
    GameObject* player = nullptr;
    GameObject* star = nullptr;
    TriggerLog* playerLog = nullptr;
    TriggerLog* starLog = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(TriggerTest, EntryReachesBothObjectsOnceAndAgainAfterLeaving) {
    makeScene();
    body(player).setVelocity({5, 0, 0});
    steps(100); // through the volume and 5 m beyond
    EXPECT_EQ(playerLog->entered, Names{"star"});
    EXPECT_EQ(starLog->entered, Names{"ball"});
    body(player).setVelocity({-5, 0, 0});
    steps(100);
    EXPECT_EQ(playerLog->entered, (Names{"star", "star"}));
    EXPECT_EQ(starLog->entered, (Names{"ball", "ball"}));
}

TEST_F(TriggerTest, BodyRestingInsideEntersOnce) {
    makeScene();
    player->transform().setPosition({5, 0, 0});
    steps(50);
    EXPECT_EQ(playerLog->entered, Names{"star"});
    // Jitter across the volume's face (in by 1 cm, out by 5 mm) is no new entry either.
    for (int i = 0; i < 20; ++i) {
        // The limit of touch is 5.75: even turns are 1 cm inside it, odd turns 5 mm outside.
        // Leaving therefore needs more than a tiny gap, or each odd turn would arm a new entry.
        player->transform().setPosition({i % 2 ? 5.755f : 5.74f, 0, 0});
        steps(1);
    }
    EXPECT_EQ(playerLog->entered, Names{"star"});
    // Well out, then in again: a new entry.
    player->transform().setPosition({7, 0, 0});
    steps(2);
    player->transform().setPosition({5.74f, 0, 0});
    steps(2);
    EXPECT_EQ(playerLog->entered, (Names{"star", "star"}));
}

TEST_F(TriggerTest, DeactivatedVolumeLeavesTheWorldAndReturnsWhenActivated) {
    makeScene();
    player->transform().setPosition({5, 0, 0});
    steps(5);
    ASSERT_EQ(playerLog->entered.size(), 1u);
    const int objects = physics->collisionObjectCount();
    star->SetActive(false);
    // No step lies between the two counts, so the volume must go at once.
    EXPECT_EQ(physics->collisionObjectCount(), objects - 1);
    steps(5);
    EXPECT_EQ(playerLog->entered.size(), 1u);
    star->SetActive(true);
    steps(5);
    EXPECT_EQ(playerLog->entered, (Names{"star", "star"})) << "re-added with the ball inside: a new entry";
}

TEST_F(TriggerTest, KinematicBodyEntersToo) {
    makeScene();
    body(player).setKinematic(true);
    // Goes from 0 to 10 in jumps of 0.5 m, made by code and not by velocity. The ball overlaps the
    // volume at 4.5, 5 and 5.5, which is still one entry.
    for (int i = 0; i <= 20; ++i) {
        player->transform().setPosition({0.5f * i, 0, 0});
        steps(1);
    }
    EXPECT_EQ(playerLog->entered, Names{"star"});
    EXPECT_EQ(starLog->entered, Names{"ball"});
}

TEST_F(TriggerTest, StaticCollidersAndOtherVolumesDoNotEnter) {
    makeScene();
    // Wall, second volume and star all overlap near x = 5, but none has a RigidBody, and the ball
    // stays at 0 out of reach.
    GameObject* wall = box("wall", {5, 0, 0}, {0.2f, 3, 3});
    auto* wallLog = wall->AddComponent<TriggerLog>();
    GameObject* other = box("other", {5.2f, 0, 0}, {1, 1, 1}, true);
    auto* otherLog = other->AddComponent<TriggerLog>();
    steps(20);
    EXPECT_TRUE(starLog->entered.empty());
    EXPECT_TRUE(wallLog->entered.empty());
    EXPECT_TRUE(otherLog->entered.empty());
    EXPECT_TRUE(playerLog->entered.empty());
}

TEST_F(TriggerTest, VolumeMovedOntoTheBodyIsEntered) {
    makeScene();
    steps(5);
    // Here the ball stays at rest and the volume comes to it, spanning -0.2 to 0.8.
    star->transform().setPosition({0.3f, 0, 0});
    steps(2);
    EXPECT_EQ(starLog->entered, Names{"ball"});
}

// What the game's ball does with a star: hide it and count it.
class Collector : public Component {
public:
    int stars = 0;
    void OnTriggerEnter(GameObject& other) override {
        if (other.layer() != Layers::NameToLayer("star")) return;
        ++stars;
        // Deactivates the volume from inside its own entry callback, so the world has to cope with
        // an object leaving while it is still handing out entries.
        other.SetActive(false);
    }
};

TEST_F(TriggerTest, HandlerMayHideTheVolumeItEntered) {
    makeScene();
    auto* collector = player->AddComponent<Collector>();
    star->setLayer(layers::kStar);
    // Spans 4.8 to 5.8, so a ball at 5.15 is inside both stars when the step runs.
    GameObject* second = box("star2", {5.3f, 0, 0}, {1, 1, 1}, true);
    second->setLayer(layers::kStar);
    player->transform().setPosition({5.15f, 0, 0});
    steps(3);
    // Both in the same step, counted in contact order; the star still hears of the ball.
    EXPECT_EQ(collector->stars, 2);
    EXPECT_EQ(playerLog->entered, (Names{"star", "star2"}));
    EXPECT_EQ(starLog->entered, Names{"ball"});
    EXPECT_FALSE(star->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    steps(10);
    EXPECT_EQ(collector->stars, 2);
}

class Thrower : public Component {
public:
    void OnTriggerEnter(GameObject&) override { throw std::runtime_error("boom"); }
};

TEST_F(TriggerTest, ExceptionInOneHandlerIsLoggedAndOthersStillRun) {
    makeScene();
    player->AddComponent<Thrower>();
    player->transform().setPosition({5, 0, 0});
    steps(2);
    // The message is prefixed with the name of the object whose handler threw.
    EXPECT_TRUE(log.contains(LogLevel::Error, "ball: boom"));
    EXPECT_EQ(starLog->entered, Names{"ball"});
}

TEST_F(TriggerTest, DestroyingTheBodyInAHandlerIsSafe) {
    makeScene();
    struct Destroyer : Component {
        void OnTriggerEnter(GameObject& other) override { DestroyImmediate(&other); }
    };
    star->AddComponent<Destroyer>();
    player->transform().setPosition({5, 0, 0});
    steps(3);
    // Only the star is left. The player and playerLog pointers now refer to a destroyed object, so
    // just the star's side is read.
    EXPECT_EQ(physics->entryCount(), 1);
    EXPECT_EQ(starLog->entered, Names{"ball"});
}

} // namespace
} // namespace tw::test
