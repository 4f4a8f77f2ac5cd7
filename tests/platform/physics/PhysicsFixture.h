// A headless engine with a physics world, and builders for the few objects the physics tests need.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace tw::test {

// Writes down every trigger entry its object hears of.
class TriggerLog : public Component {
public:
    std::vector<std::string> entered;
    void OnTriggerEnter(GameObject& other) override { entered.push_back(other.name()); }
};

// Owns one PhysicsWorld per test and hands the engine only a raw pointer to it, so the engine must
// let go of a world before that world is freed.
class PhysicsFixture : public EngineFixture {
protected:
    // In seconds, while step() is given milliseconds, hence the factor of 1000 in steps().
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        EngineFixture::SetUp();
        RegisterPhysicsComponents();
        newWorld();
    }
    // The base teardown runs first because the engine still holds the raw pointer to the world.
    void TearDown() override {
        EngineFixture::TearDown();
        physics.reset();
    }
    // Unhooks and frees the old world before building the next. Assigning the new one directly
    // would construct it while the old one still lives.
    void newWorld() {
        if (physics) engine->removeModule(physics.get());
        physics.reset();
        physics = std::make_unique<PhysicsWorld>();
        engine->addModule(physics.get());
    }
    // Frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) step(kStep * 1000.0);
    }

    GameObject* ball(const std::string& name, const glm::vec3& at, float radius = 0.5f, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->transform().setPosition(at);
        o->AddComponent<SphereCollider>()->setRadius(radius);
        o->AddComponent<RigidBody>();
        return o;
    }
    // Adds no RigidBody, so the box is static. The size is in full edge lengths: centre y -0.5
    // with height 1 puts the top at 0.
    GameObject* box(const std::string& name, const glm::vec3& at, const glm::vec3& size, bool trigger = false) {
        GameObject* o = GameObject::Create(name);
        o->transform().setPosition(at);
        auto* c = o->AddComponent<BoxCollider>();
        c->setSize(size);
        c->setIsTrigger(trigger);
        return o;
    }
    // Dereferences without a check, so it fits objects from ball() but not from box().
    static RigidBody& body(GameObject* o) { return *o->GetComponent<RigidBody>(); }

    std::unique_ptr<PhysicsWorld> physics;
};

} // namespace tw::test
