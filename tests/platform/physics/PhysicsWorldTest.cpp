/*
 * Runs the physics world without a window and checks the numbers that come out: free fall,
 * rolling, forces, drag, sleep, fast bodies, moving static colliders, and joining or leaving the
 * world. A case builds its scene with ball() and box(), sets gravity or body fields, advances time
 * with steps() and reads transforms and velocities back. Time moves in steps of 0.02 s, so 50
 * steps are one second, and the expected values are worked out from that. Parameterised suites
 * feed small case structs through one test body. The last suite plays the same maze twice and
 * compares the results bit for bit.
 */
#include "PhysicsFixture.h"
#include "platform/core/Layers.h"
#include "platform/core/Template.h"

#include <cmath>
#include <cstring>

namespace tw::test {
namespace {

class PhysicsWorldTest : public PhysicsFixture {};

TEST_F(PhysicsWorldTest, OneStepIsExactlyTheFixedStep) {
    GameObject* b = ball("ball", {0, 10, 0});
    steps(1);
    // Semi-implicit Euler: the velocity first, then the position with the new velocity.
    EXPECT_NEAR(body(b).velocity().y, -9.81f * kStep, 1e-6f);
    // The drop is 9.81 * 0.02 * 0.02 = 0.0039 m. Moving with the old velocity would leave the ball
    // at exactly 10 after one step, so the tight tolerance tells the two orders apart.
    EXPECT_NEAR(b->transform().position().y, 10.f - 9.81f * kStep * kStep, 1e-6f);
}

struct TiltCase {
    glm::vec3 pull; // horizontal part of the gravity
};

class TiltedGravity : public PhysicsWorldTest, public ::testing::WithParamInterface<TiltCase> {};

// The floor's top is at y = 0 and the ball's radius is 0.5, so it starts in contact and no fall
// disturbs the measured second. Tilting gravity stands in for tilting the floor.
TEST_P(TiltedGravity, BallRollsDownhillAsASolidSphere) {
    const glm::vec3 pull = GetParam().pull;
    box("floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* b = ball("ball", {0, 0.5f, 0});
    physics->setGravity(glm::vec3(0, -9.81f, 0) + pull);
    steps(50);
    // Rolling without slipping: a solid sphere accelerates at 5/7 of the slope's pull.
    const float t = 50 * kStep;
    // For a pull of 2 over 1 s this gives 0.5 * 5/7 * 2 = 0.714 m. A ball sliding without friction
    // would cover 1 m, far outside the tolerance of 0.05.
    const glm::vec3 expected = 0.5f * (5.f / 7.f) * pull * t * t;
    const glm::vec3 p = b->transform().position();
    EXPECT_NEAR(p.x, expected.x, 0.05f);
    EXPECT_NEAR(p.z, expected.z, 0.05f);
    EXPECT_NEAR(p.y, 0.5f, 0.02f) << "stays on the floor";
    // At a pull of 2 the ball reaches 5/7 * 2 = 1.43 m/s, which at radius 0.5 is about 2.9 rad/s.
    EXPECT_GT(glm::length(body(b).angularVelocity()), 1.f) << "it rolls rather than slides";
}

// Both signs of both axes plus a diagonal, so a swapped axis or a lost sign shows up.
INSTANTIATE_TEST_SUITE_P(Directions, TiltedGravity,
                         ::testing::Values(TiltCase{{2, 0, 0}}, TiltCase{{-2, 0, 0}}, TiltCase{{0, 0, 2}},
                                           TiltCase{{0, 0, -2}}, TiltCase{{1.5f, 0, -1.5f}}));

// The game's push: a continuous force that cancels the world's gravity and pulls along the tilt.
class TiltPush : public Component {
public:
    glm::vec3 gravityForward{0, 1, 0};
    void FixedUpdate() override {
        // With the default gravityForward and gravity -9.81 the y part is -39.2 + 9.81 = -29.39.
        // The world then adds its own -9.81, which leaves -39.2 for a body of mass 1. The force
        // lasts a single step, so it is added again in each FixedUpdate.
        glm::vec3 force = -9.8f * (gravityForward * 4.f) - PhysicsWorld::Current()->gravity();
        gameObject().GetComponent<RigidBody>()->AddForce(force);
    }
};

TEST_F(PhysicsWorldTest, TiltPushRollsTheBallTowardsTheLowEdge) {
    box("floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* b = ball("ball", {0, 0.5f, 0});
    body(b).setNeverSleep(true);
    // The device tilted right edge down: the pull is (19.6, -33.95, 0).
    b->AddComponent<TiltPush>()->gravityForward = glm::normalize(glm::vec3(-0.5f, 0.866f, 0));
    steps(50);
    // A pull of 19.6 rolls the ball about 0.5 * 5/7 * 19.6 = 7 m in one second. The bound of 5
    // leaves room for some slip but not for a push in the wrong direction.
    EXPECT_GT(b->transform().position().x, 5.f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->transform().position().z, 0.f, 1e-3f);
}

struct RollingCase {
    float rollingFriction;
    bool stops;
};

class RollingFriction : public PhysicsWorldTest, public ::testing::WithParamInterface<RollingCase> {};

TEST_P(RollingFriction, SlowsARollingBall) {
    // The floor reaches 100 m to each side. A ball that keeps its 3 m/s covers 15 m in the 250
    // steps (5 s), so it cannot run off the edge.
    box("floor", {0, -0.5f, 0}, {200, 1, 200});
    GameObject* b = ball("ball", {0, 0.5f, 0});
    body(b).setRollingFriction(GetParam().rollingFriction);
    // With angular drag off, rolling friction is what separates the two cases.
    body(b).setAngularDrag(0.f);
    body(b).setVelocity({3, 0, 0});
    // 6 rad/s at radius 0.5 is 3 m/s at the rim. The negative z spin moves the contact point
    // backwards at that speed, which cancels the forward velocity there.
    body(b).setAngularVelocity({0, 0, -6}); // already rolling: no sliding phase
    steps(250);
    const float speed = glm::length(body(b).velocity());
    if (GetParam().stops)
        EXPECT_LT(speed, 0.05f);
    else
        EXPECT_GT(speed, 2.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RollingFriction, ::testing::Values(RollingCase{0.f, false}, RollingCase{0.05f, true}));

// A ball gets through exactly when continuous collision is off, whichever kind of collider the
// wall has.
struct TunnelCase {
    bool meshWall;
    bool continuous;
    bool passesThrough;
};

class FastBall : public PhysicsWorldTest, public ::testing::WithParamInterface<TunnelCase> {};

// Builds six faces of five vertices and four triangles each, 30 vertices and 24 triangles in all.
// Corners are repeated for each face rather than shared.
MeshData wallMesh(const glm::vec3& size) {
    // A box as a triangle mesh that is not recognised as one: the centre of each face is a vertex too.
    MeshData m;
    glm::vec3 h = size * 0.5f;
    // Takes the corners in order around the face, so a and c are opposite and their midpoint is
    // the centre. The base index is read before the vertices are appended. The four triangles fan
    // around vertex base + 4, and the % 4 closes the ring: the last one is base + 3, base, base +
    // 4.
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        uint32_t base = static_cast<uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), {a, b, c, d, (a + c) * 0.5f});
        for (uint32_t i = 0; i < 4; ++i) m.indices.insert(m.indices.end(), {base + i, base + (i + 1) % 4, base + 4});
    };
    glm::vec3 p[8];
    // Bits of the index pick the signs: bit 0 is x, bit 1 is y, bit 2 is z. Index 5 (binary 101)
    // is thus +x, -y, +z.
    for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    // p[3] comes before p[2] because the corners must go round the face; in index order the
    // outline would cross itself. All six calls wind the same way: the right-hand cross product of
    // their edges points into the box. Keep that when changing one of them.
    quad(p[0], p[1], p[3], p[2]);
    quad(p[4], p[6], p[7], p[5]);
    quad(p[0], p[4], p[5], p[1]);
    quad(p[2], p[3], p[7], p[6]);
    quad(p[0], p[2], p[6], p[4]);
    quad(p[1], p[5], p[7], p[3]);
    m.computeBounds();
    return m;
}

TEST_P(FastBall, ContinuousCollisionStopsItAtAThinWall) {
    const TunnelCase c = GetParam();
    physics->setGravity({0, 0, 0});
    // 60 m/s moves 1.2 m a step; the ball's centre lands at 9.6 and 10.8, never touching the wall
    // (10.15..10.25) in a step's end position.
    const glm::vec3 wallSize{0.1f, 4, 4};
    GameObject* wall = GameObject::Create("wall");
    wall->transform().setPosition({10.2f, 0, 0});
    if (c.meshWall) {
        auto mesh = std::make_shared<MeshData>(wallMesh(wallSize));
        // If the mesh were recognised as a box, the mesh cases would no longer test a wall of
        // triangles.
        ASSERT_FALSE(mesh->isAxisAlignedBox());
        wall->AddComponent<MeshCollider>()->setMesh(mesh);
    } else {
        wall->AddComponent<BoxCollider>()->setSize(wallSize);
    }
    // With radius 0.25 the ball's front is at 9.85 after step 8 and its back at 10.55 after step
    // 9. Both are clear of the wall, so a test of end positions alone finds no contact.
    GameObject* b = ball("ball", {0, 0, 0}, 0.25f);
    body(b).setUseContinuousCollision(c.continuous);
    body(b).setVelocity({60, 0, 0});
    steps(30);
    // Compared with the wall's faces at 10.15 and 10.25. Thirty steps would take a free ball to
    // 36, so one that passes is well beyond.
    if (c.passesThrough)
        EXPECT_GT(b->transform().position().x, 10.25f);
    else
        EXPECT_LT(b->transform().position().x, 10.15f);
}

INSTANTIATE_TEST_SUITE_P(Walls, FastBall,
                         ::testing::Values(TunnelCase{false, false, true}, TunnelCase{false, true, false},
                                           TunnelCase{true, false, true}, TunnelCase{true, true, false}));

TEST_F(PhysicsWorldTest, KinematicBodyHoldsUntilReleased) {
    GameObject* b = ball("ball", {0, 5, 0});
    body(b).setKinematic(true);
    steps(50);
    // Compared exactly, because physics must not write to the transform of a kinematic body at
    // all.
    EXPECT_EQ(b->transform().position(), glm::vec3(0, 5, 0));
    body(b).setKinematic(false);
    steps(25);
    // Counts only the 25 steps since the release: 25 * 0.1962 = 4.905 m/s. The second spent held
    // must leave no stored velocity behind.
    EXPECT_NEAR(body(b).velocity().y, -9.81f * 25 * kStep, 1e-4f);
    EXPECT_LT(b->transform().position().y, 4.f);
}

TEST_F(PhysicsWorldTest, KinematicBodyMovedByCodePushesADynamicOne) {
    physics->setGravity({0, 0, 0});
    GameObject* pusher = ball("pusher", {0, 0, 0});
    body(pusher).setKinematic(true);
    // Both radii are 0.5, so the gap is 0.2 m and the pusher closes it on its fourth move of 0.05.
    GameObject* target = ball("target", {1.2f, 0, 0});
    steps(1);
    for (int i = 1; i <= 20; ++i) {
        pusher->transform().setPosition({0.05f * i, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.f, 1e-6f) << "physics does not move a kinematic body";
    // The target must carry a velocity of its own and not merely be shifted out of the overlap.
    // The pusher moves 0.05 m per 0.02 s, which is 2.5 m/s.
    EXPECT_GT(body(target).velocity().x, 0.5f);
    // With the pusher's centre at 1, two touching balls put the target at 2; the bound allows a
    // little overlap.
    EXPECT_GT(target->transform().position().x, 1.9f);
}

TEST_F(PhysicsWorldTest, StaticColliderFollowsItsTransformAndScale) {
    GameObject* floor = box("floor", {100, -0.5f, 0}, {2, 1, 2});
    GameObject* b = ball("ball", {0, 3, 0});
    // The first step runs with the floor 100 m away, so the later move and scale have to reach a
    // collider the world already holds.
    steps(1);
    // Moved under the ball and made twice as thick (top at y = 0.5) while the ball falls.
    floor->transform().setPosition({0, -0.5f, 0});
    floor->transform().setLocalScale({1, 2, 1});
    steps(150);
    // The top at 0.5 plus the radius gives 1. With the move but not the scale the ball would rest
    // at 0.5, and without the move it would keep falling.
    EXPECT_NEAR(b->transform().position().y, 1.f, 0.02f);
}

// Static colliders under one parent share one Bullet object; removing and moving members must keep each
// collider where its transform is.
TEST_F(PhysicsWorldTest, StaticCollidersUnderOneParentMoveAndLeaveOneByOne) {
    GameObject* maze = GameObject::Create("maze");
    std::vector<GameObject*> tiles;
    // Tiles are 2 wide and 3 apart, so there is a gap of 1 m between neighbours and each ball
    // depends on the tile at its own x.
    for (int i = 0; i < 5; ++i) {
        tiles.push_back(GameObject::Create("tile" + std::to_string(i), maze));
        tiles.back()->transform().setLocalPosition({i * 3.f, -0.5f, 0});
        tiles.back()->AddComponent<BoxCollider>()->setSize({2, 1, 2});
    }
    steps(1);
    EXPECT_EQ(physics->collisionObjectCount(), 1);
    tiles[1]->SetActive(false);
    // Tile 4 takes the place of tile 1 at x = 3. Ball 1 therefore lands on tile 4, and ball 4 at x
    // = 12 finds nothing below it.
    tiles[4]->transform().setLocalPosition({3, -0.5f, 0}); // into the gap
    tiles[2]->transform().setLocalScale({1, 3, 1});        // top at y = 1
    std::vector<GameObject*> balls;
    for (int i = 0; i < 5; ++i) balls.push_back(ball("ball" + std::to_string(i), {i * 3.f, 3, 0}));
    steps(100);
    // Indexed by ball. Ball 2 rests at 1 + 0.5 on the stretched tile. The last entry is an upper
    // bound, not a resting height: free fall over 100 steps takes that ball from 3 to about -16.8.
    const float expected[5] = {0.5f, 0.5f, 1.5f, 0.5f, -9.f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(balls[i]->transform().position().y, expected[i], 0.02f) << "ball " << i;
    EXPECT_LT(balls[4]->transform().position().y, expected[4]) << "no tile under the last ball any more";
    // The whole maze moved: every tile follows.
    maze->transform().setPosition({0, -1, 0});
    steps(100);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(balls[i]->transform().position().y, expected[i] - 1, 0.02f) << "ball " << i;
}

// A teleport changes the place but not the velocity: x counts 10 steps * 0.02 m from the new
// position, and the jump of 7 m in y must not turn into speed.
TEST_F(PhysicsWorldTest, TeleportedBodyContinuesFromItsNewPlace) {
    physics->setGravity({0, 0, 0});
    GameObject* b = ball("ball", {0, 0, 0});
    body(b).setVelocity({1, 0, 0});
    steps(10);
    b->transform().setPosition({0, 7, 0});
    steps(10);
    EXPECT_NEAR(b->transform().position().x, 10 * kStep, 1e-5f);
    EXPECT_NEAR(b->transform().position().y, 7.f, 1e-5f);
}

struct ForceCase {
    ForceMode mode;
    float mass;
    glm::vec3 input;
    glm::vec3 expectedChange;
};

class AddForce : public PhysicsWorldTest, public ::testing::WithParamInterface<ForceCase> {};

// The ball starts with 1 m/s upwards to show that a force adds to the velocity and does not
// replace it. With gravity off, the second step has to leave the velocity exactly as it was.
TEST_P(AddForce, ChangesTheVelocityOverOneStep) {
    const ForceCase c = GetParam();
    GameObject* b = ball("ball", {0, 0, 0});
    body(b).setMass(c.mass);
    body(b).setUseGravity(false);
    body(b).setVelocity({0, 1, 0});
    body(b).AddForce(c.input, c.mode);
    steps(1);
    const glm::vec3 afterOne = body(b).velocity();
    EXPECT_NEAR(afterOne.x, c.expectedChange.x, 1e-6f);
    EXPECT_NEAR(afterOne.y, 1.f + c.expectedChange.y, 1e-6f);
    steps(1);
    EXPECT_EQ(body(b).velocity(), afterOne) << "a force lasts one step";
}

// Force and Impulse divide by the mass, Acceleration and VelocityChange do not; Force and
// Acceleration are also multiplied by the step. An input of 4 on mass 2 gives 4 with
// VelocityChange and 2 with Impulse, but 0.08 with Acceleration.
INSTANTIATE_TEST_SUITE_P(Modes, AddForce,
                         ::testing::Values(ForceCase{ForceMode::Force, 1.f, {4, 0, 0}, {4 * 0.02f, 0, 0}},
                                           ForceCase{ForceMode::Force, 2.f, {4, -2, 0}, {2 * 0.02f, -1 * 0.02f, 0}},
                                           ForceCase{ForceMode::Force, 0.5f, {1, 0, 0}, {2 * 0.02f, 0, 0}},
                                           ForceCase{ForceMode::Acceleration, 2.f, {4, 0, 0}, {4 * 0.02f, 0, 0}},
                                           ForceCase{ForceMode::Impulse, 2.f, {4, 0, 0}, {2, 0, 0}},
                                           ForceCase{ForceMode::VelocityChange, 2.f, {4, 0, 0}, {4, 0, 0}}));

TEST_F(PhysicsWorldTest, ForceCancellingGravityKeepsTheBallAfloat) {
    GameObject* b = ball("ball", {0, 3, 0});
    body(b).setMass(2.f);
    // A zero vector removes the tilt part, so the push is just the negated gravity, 9.81 N
    // upwards.
    b->AddComponent<TiltPush>()->gravityForward = glm::vec3(0, 0, 0);
    // Only the mass-1 tilt push cancels gravity: for mass 2 half of the gravity is left.
    steps(10);
    // 9.81 N on 2 kg gives 4.905 m/s² up against 9.81 down. After 0.2 s the ball falls at 0.981
    // m/s.
    EXPECT_NEAR(body(b).velocity().y, -0.5f * 9.81f * 10 * kStep, 1e-4f);
}

TEST_F(PhysicsWorldTest, DragSlowsByItsShareEachStep) {
    physics->setGravity({0, 0, 0});
    GameObject* b = ball("ball", {0, 0, 0});
    body(b).setDrag(2.f);
    body(b).setVelocity({10, 0, 0});
    steps(1);
    // Drag divides the speed: 10 / 1.04 = 9.6154. Multiplying by 1 - 0.04 would give 9.6, which
    // the tolerance rejects.
    EXPECT_NEAR(body(b).velocity().x, 10.f / (1.f + 2.f * kStep), 1e-4f);
}

struct SleepCase {
    bool neverSleep;
    bool asleep;
};

class Sleeping : public PhysicsWorldTest, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(Sleeping, ARestingBallSleepsUnlessToldNever) {
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* b = ball("ball", {0, 0.5f, 0});
    body(b).setNeverSleep(GetParam().neverSleep);
    // Five seconds at rest, long enough for the body that may sleep to do so.
    steps(250);
    EXPECT_EQ(body(b).IsSleeping(), GetParam().asleep);
    // A change of gravity wakes it either way.
    physics->setGravity({3, -9.81f, 0});
    steps(20);
    // Rolling under a pull of 3 for 0.4 s gives about 0.86 m/s, while a body still asleep would
    // stay at 0.
    EXPECT_GT(body(b).velocity().x, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sleeping, ::testing::Values(SleepCase{false, true}, SleepCase{true, false}));

// Goes from template text to a live object. The layer is written by name and compared as the
// number that name maps to.
TEST_F(PhysicsWorldTest, TemplateSetsBodyAndColliderFields) {
    TemplatePtr t = Template::ParseText(R"({"name": "Ball", "layer": "player", "components": [
        {"type": "SphereCollider", "radius": 0.25, "center": [0, 0.1, 0]},
        {"type": "RigidBody", "mass": 3, "drag": 0.5, "rollingFriction": 0.1, "isKinematic": true,
         "useContinuousCollision": true, "neverSleep": true}]})",
                                        "ball.tpl");
    GameObject* b = Template::Instantiate(t);
    ASSERT_NE(b->GetComponent<RigidBody>(), nullptr);
    RigidBody& rb = body(b);
    EXPECT_EQ(rb.mass(), 3.f);
    EXPECT_EQ(rb.drag(), 0.5f);
    EXPECT_EQ(rb.rollingFriction(), 0.1f);
    EXPECT_TRUE(rb.isKinematic());
    EXPECT_TRUE(rb.useContinuousCollision());
    EXPECT_TRUE(rb.neverSleep());
    EXPECT_EQ(b->GetComponent<SphereCollider>()->radius(), 0.25f);
    EXPECT_EQ(b->GetComponent<SphereCollider>()->center(), glm::vec3(0, 0.1f, 0));
    EXPECT_EQ(b->layer(), Layers::NameToLayer("player"));
    steps(10);
    // The collider and the body on one object count as a single collision object.
    EXPECT_EQ(physics->collisionObjectCount(), 1);
    EXPECT_EQ(b->transform().position(), glm::vec3(0)) << "kinematic from the template on";
}

// Ties the layer constants used in code to the names used in templates; changing one side alone
// breaks this.
TEST_F(PhysicsWorldTest, ProjectLayersHaveNames) {
    EXPECT_EQ(Layers::NameToLayer("player"), layers::kPlayer);
    EXPECT_EQ(Layers::NameToLayer("star"), layers::kStar);
    EXPECT_EQ(Layers::NameToLayer("destination"), layers::kDestination);
}

TEST_F(PhysicsWorldTest, ObjectsLeaveTheWorldWhenDisabledOrDestroyed) {
    GameObject* floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* b = ball("ball", {0, 0.5f, 0});
    steps(1);
    EXPECT_EQ(physics->collisionObjectCount(), 2);
    floor->SetActive(false);
    // Deactivation is checked without a step in between, so the object must leave the world at
    // once. The return further down is checked only after a step.
    EXPECT_EQ(physics->collisionObjectCount(), 1);
    steps(30);
    EXPECT_LT(b->transform().position().y, 0.f) << "falls through where the floor was";
    floor->SetActive(true);
    steps(1);
    EXPECT_EQ(physics->collisionObjectCount(), 2);
    DestroyImmediate(b);
    EXPECT_EQ(physics->collisionObjectCount(), 1);
    // The floor is all that remains, so the destroyed ball must not leave its entry behind.
    EXPECT_EQ(physics->entryCount(), 1);
}

TEST_F(PhysicsWorldTest, ComponentsEnabledBeforeAWorldExistsJoinIt) {
    // Takes the world away as newWorld() does but puts none in its place, so the ball's components
    // are enabled with no world to join.
    engine->removeModule(physics.get());
    physics.reset();
    GameObject* b = ball("ball", {0, 5, 0});
    newWorld();
    // The new world must know the ball before its first step; the collision object is asked for
    // only after stepping.
    EXPECT_EQ(physics->entryCount(), 1);
    steps(5);
    EXPECT_EQ(physics->collisionObjectCount(), 1);
    EXPECT_LT(b->transform().position().y, 5.f);
}

class Determinism : public PhysicsFixture {
protected:
    // Plays the whole scene in a fresh world and returns the ball's final position and rotation as
    // raw bytes. Nothing may depend on state outside this method, or the second run would differ
    // from the first.
    std::vector<unsigned char> run() {
        newWorld();
        GameObject* root = GameObject::Create("maze");
        // 7 by 7 tiles of 2 m cover -7 to 7 in x and z, with their tops at y = 0.
        for (int x = -3; x <= 3; ++x)
            for (int z = -3; z <= 3; ++z) {
                GameObject* tile = GameObject::Create("tile", root);
                tile->transform().setLocalPosition({x * 2.f, -0.5f, z * 2.f});
                tile->AddComponent<BoxCollider>()->setSize({2, 1, 2});
            }
        for (int i = 0; i < 4; ++i) {
            GameObject* wall = GameObject::Create("wall", root);
            // Walls 0 and 1 stand at x = -7 and 7, walls 2 and 3 at z = -7 and 7. Centre y 1 with
            // height 2 makes them stand on the tiles.
            wall->transform().setLocalPosition(
                {i < 2 ? (i ? 7.f : -7.f) : 0.f, 1, i >= 2 ? (i == 3 ? 7.f : -7.f) : 0.f});
            wall->AddComponent<BoxCollider>()->setSize(i < 2 ? glm::vec3(0.5f, 2, 14) : glm::vec3(14, 2, 0.5f));
        }
        GameObject* b = ball("ball", {0.3f, 2.f, -0.7f}, 0.425f);
        body(b).setRollingFriction(0.02f);
        body(b).setUseContinuousCollision(true);
        body(b).setNeverSleep(true);
        for (int i = 0; i < 400; ++i) {
            float a = i * 0.03f;
            // The two axes swing at different rates, so the ball does not just repeat one circle
            // during the 8 s.
            physics->setGravity({6 * std::sin(a), -9.81f, 6 * std::cos(a * 0.7f)});
            steps(1);
        }
        std::vector<unsigned char> bytes(sizeof(glm::vec3) + sizeof(glm::quat));
        glm::vec3 p = b->transform().position();
        glm::quat q = b->transform().rotation();
        // Copied as bytes because float comparison treats 0 and -0 as equal and here each bit
        // counts.
        std::memcpy(bytes.data(), &p, sizeof p);
        std::memcpy(bytes.data() + sizeof p, &q, sizeof q);
        // Both objects must be gone before the next run, whose new world would otherwise pick up
        // these colliders as well.
        DestroyImmediate(root);
        DestroyImmediate(b);
        return bytes;
    }
};

TEST_F(Determinism, SameSceneTwiceGivesBitIdenticalTransforms) {
    auto first = run();
    auto second = run();
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace tw::test
