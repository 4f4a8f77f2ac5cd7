// One physics step of a ball in a 400-tile maze: our PhysicsWorld against a bare Bullet world with the same
// shapes, settings and layout: the game puts a maze's boxes on one object (its merged tiles), which our world
// makes one compound shape, and the bare world is given that one compound too. The "ratio" counter is our
// step's time over the bare step's time, measured in interleaved chunks in the same run (goal: at most 1.1).
// "ratio_per_box" compares with the bare world written with one static object per box, as Bullet is often used.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/setup/StandardModules.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kTiles = 20;
constexpr float kTile = 2.f;
constexpr float kStep = 0.02f;
constexpr float kBallRadius = 0.425f;
constexpr float kRollingFriction = 0.02f;
constexpr int kResetEvery = 500; // steps: the ball goes back to the start so every run sees the same mix
const btVector3 kGravity(3.f, -9.81f, 2.f);
const btVector3 kStart(1.f, 2.f, 1.f);

struct Box {
    btVector3 center, size;
};

// 20 x 20 floor tiles, the outer walls and inner walls every other cell, in one fixed order.
std::vector<Box> mazeBoxes() {
    std::vector<Box> boxes;
    const float half = kTiles * kTile * 0.5f;
    for (int x = 0; x < kTiles; ++x)
        for (int z = 0; z < kTiles; ++z)
            boxes.push_back(
                {btVector3(x * kTile - half + 1, -0.25f, z * kTile - half + 1), btVector3(kTile, 0.5f, kTile)});
    for (int i = 0; i < kTiles; ++i) {
        float c = i * kTile - half + 1;
        boxes.push_back({btVector3(c, 0.5f, -half), btVector3(kTile, 1, 0.2f)});
        boxes.push_back({btVector3(c, 0.5f, half), btVector3(kTile, 1, 0.2f)});
        boxes.push_back({btVector3(-half, 0.5f, c), btVector3(0.2f, 1, kTile)});
        boxes.push_back({btVector3(half, 0.5f, c), btVector3(0.2f, 1, kTile)});
    }
    for (int x = 1; x < kTiles; x += 2)
        for (int z = 1; z < kTiles; z += 3)
            boxes.push_back({btVector3(x * kTile - half, 0.5f, z * kTile - half + 1), btVector3(0.2f, 1, kTile)});
    return boxes;
}

class OurScene {
public:
    OurScene() : modules_(physicsOnly()), engine_(modules_.clock()), world_(modules_.physics()) {
        modules_.attach(engine_);
        tw::SceneManager::Register(0, "bench", nullptr);
        tw::SceneManager::LoadScene(0);
        world_->setGravity({kGravity.x(), kGravity.y(), kGravity.z()});
        // As the game lays out a maze: every tile's box on one object.
        tw::GameObject* maze = tw::GameObject::Create("maze");
        tw::GameObject* tiles = tw::GameObject::Create("tiles", maze);
        for (const Box& b : mazeBoxes()) {
            auto* box = tiles->AddComponent<tw::BoxCollider>();
            box->setCenter({b.center.x(), b.center.y(), b.center.z()});
            box->setSize({b.size.x(), b.size.y(), b.size.z()});
        }
        ball_ = tw::GameObject::Create("player");
        ball_->transform().setPosition({kStart.x(), kStart.y(), kStart.z()});
        ball_->AddComponent<tw::SphereCollider>()->setRadius(kBallRadius);
        body_ = ball_->AddComponent<tw::RigidBody>();
        body_->setRollingFriction(kRollingFriction);
        body_->setUseContinuousCollision(true);
        body_->setNeverSleep(true);
        // Built now, as the bare scenes are built before they are timed: a query builds what joined.
        tw::PhysicsWorld::RaycastHit hit;
        world_->Raycast({0, 5, 0}, {0, -1, 0}, 10.f, hit);
    }
    ~OurScene() { tw::SceneManager::UnloadAll(); }

    void step() {
        if (++steps_ % kResetEvery == 0) {
            ball_->transform().setPosition({kStart.x(), kStart.y(), kStart.z()});
            body_->setVelocity({0, 0, 0});
            body_->setAngularVelocity({0, 0, 0});
        }
        world_->fixedStep(kStep);
    }
    float height() const { return ball_->transform().position().y; }
    btVector3 position() const {
        glm::vec3 p = ball_->transform().position();
        return {p.x, p.y, p.z};
    }

private:
    // The step is timed on its own, so the loop carries nothing else.
    static tw::ModuleOptions physicsOnly() {
        tw::ModuleOptions options;
        options.modules = tw::Modules::Physics;
        options.sdk.reset();
        return options;
    }

    tw::StandardModules modules_;
    tw::Engine engine_;
    tw::PhysicsWorld* world_;
    tw::GameObject* ball_ = nullptr;
    tw::RigidBody* body_ = nullptr;
    long steps_ = 0;
};

// The same scene written straight against Bullet, configured as PhysicsWorld configures it; `grouped` puts
// the boxes into one compound object as PhysicsWorld does with the game's maze.
class BareScene {
public:
    explicit BareScene(bool grouped) {
        broadphase_.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs_);
        world_.setForceUpdateAllAabbs(false);
        world_.setGravity(kGravity);
        if (grouped) compound_ = std::make_unique<btCompoundShape>(true);
        for (const Box& b : mazeBoxes()) {
            const btVector3 half = b.size * 0.5f;
            auto shape = std::make_unique<btBoxShape>(half);
            const float smallest = half[half.minAxis()];
            if (smallest < 0.08f) shape->setMargin(smallest * 0.5f);
            if (grouped) {
                compound_->addChildShape(btTransform(btQuaternion::getIdentity(), b.center), shape.get());
                shapes_.push_back(std::move(shape));
                continue;
            }
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            object->forceActivationState(ISLAND_SLEEPING);
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), b.center));
            world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
            shapes_.push_back(std::move(shape));
            objects_.push_back(std::move(object));
        }
        if (grouped) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(compound_.get());
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            object->forceActivationState(ISLAND_SLEEPING);
            world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
            objects_.push_back(std::move(object));
        }
        btVector3 inertia;
        sphere_.calculateLocalInertia(1.f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &sphere_, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), kStart);
        ball_ = std::make_unique<btRigidBody>(info);
        world_.addRigidBody(ball_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        const float angularDamping = static_cast<float>(1.0 - std::pow(1.0 + 0.05 * kStep, -1.0 / kStep));
        ball_->setDamping(0.f, angularDamping);
        ball_->setFriction(0.5f);
        ball_->setRestitution(0.f);
        ball_->setRollingFriction(kRollingFriction);
        ball_->setCcdMotionThreshold(kBallRadius * 0.5f);
        ball_->setCcdSweptSphereRadius(kBallRadius * 0.9f);
        ball_->forceActivationState(DISABLE_DEACTIVATION);
        for (auto& o : objects_) {
            o->setFriction(1.f);
            o->setRestitution(1.f);
        }
    }
    ~BareScene() {
        world_.removeRigidBody(ball_.get());
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }

    void step() {
        if (++steps_ % kResetEvery == 0) {
            // As a transform moved by code does: the place changes, the turn stays.
            ball_->setWorldTransform(btTransform(ball_->getWorldTransform().getRotation(), kStart));
            ball_->setInterpolationWorldTransform(ball_->getWorldTransform());
            ball_->setLinearVelocity(btVector3(0, 0, 0));
            ball_->setAngularVelocity(btVector3(0, 0, 0));
        }
        world_.stepSimulation(kStep, 0, kStep);
    }
    float height() const { return ball_->getWorldTransform().getOrigin().y(); }
    btVector3 position() const { return ball_->getWorldTransform().getOrigin(); }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btGhostPairCallback ghostPairs_;
    btSphereShape sphere_{kBallRadius};
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::unique_ptr<btRigidBody> ball_;
    long steps_ = 0;
};

double threadNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

void BM_PhysicsWorldStep(benchmark::State& state) {
    OurScene scene;
    for (auto _ : state) scene.step();
    benchmark::DoNotOptimize(scene.height());
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
    BareScene scene(true);
    for (auto _ : state) scene.step();
    benchmark::DoNotOptimize(scene.height());
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

// Both scenes in one run, in alternating chunks so that clock changes and cache effects fall on both.
void BM_PhysicsStepRatio(benchmark::State& state) {
    constexpr int kChunk = 50;
    OurScene ours;
    BareScene bare(false);
    BareScene grouped(true);
    double oursNs = 0, bareNs = 0, groupedNs = 0, gapBeforeReset = -1;
    long steps = 0;
    // The thread's own processor time: other processes on a busy machine do not land on one side.
    auto time = [](auto& scene) {
        const double t0 = threadNs();
        for (int i = 0; i < kChunk; ++i) scene.step();
        return threadNs() - t0;
    };
    for (auto _ : state) {
        // A different one first each time, so that none always runs on a cold cache.
        switch (steps / kChunk % 3) {
        case 0: oursNs += time(ours), bareNs += time(bare), groupedNs += time(grouped); break;
        case 1: bareNs += time(bare), groupedNs += time(grouped), oursNs += time(ours); break;
        default: groupedNs += time(grouped), oursNs += time(ours), bareNs += time(bare); break;
        }
        steps += kChunk;
        // Before the first reset the scenes must have followed the same path to the bit.
        if (steps + kChunk > kResetEvery && steps <= kResetEvery)
            gapBeforeReset = (ours.position() - grouped.position()).length();
    }
    benchmark::DoNotOptimize(ours.height() + bare.height() + grouped.height());
    // The scenes must have followed the same path, or the comparison is not a fair one. They do to the bit until the
    // first reset; a teleport from code starts from the transform's copy of the pose, so after it they may differ
    // in the last bits (well under a millimetre over a run).
    state.counters["path_gap_before_reset_m"] = gapBeforeReset;
    state.counters["path_gap_m"] = (ours.position() - grouped.position()).length();
    state.counters["ratio"] = groupedNs > 0 ? oursNs / groupedNs : 0;
    state.counters["ratio_per_box"] = bareNs > 0 ? oursNs / bareNs : 0;
    state.counters["ours_us"] = oursNs / steps / 1000.0;
    state.counters["bare_us"] = groupedNs / steps / 1000.0;
    state.counters["bare_per_box_us"] = bareNs / steps / 1000.0;
}
BENCHMARK(BM_PhysicsStepRatio)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    tw::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
