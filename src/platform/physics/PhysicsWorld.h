// The physics world: Bullet underneath, driven by the loop's fixed step.
//
// One world at a time is current; rigid bodies and colliders join it when they are enabled and leave it when
// they are disabled or destroyed (a world created later adopts the components already enabled). Each fixed
// step pushes the transforms that code moved (static colliders, kinematic bodies, teleported bodies) into
// Bullet, steps Bullet once by exactly the step's length, writes the dynamic bodies' poses back to their
// transforms and then delivers trigger entries to the components of both objects.
//
// Between the loop's render hooks every dynamic body stands at its drawn pose: interpolated between its poses
// before and after the last step by the loop's step fraction, so that motion looks smooth at any frame rate
// while the step and all its results stay as they are. Afterwards each goes back to the exact pose the step
// left, which is what everything else (game rules, triggers, the next step) reads.
//
// Static colliders that share a parent object and a surface share one Bullet object (a compound shape), so
// that a maze of hundreds of tiles costs Bullet about what one object costs.
//
// Limits: a rigid body's shape is made of the non-trigger colliders on its own object (colliders on child
// objects stay static colliders of their own); a mesh collider on a dynamic body collides as its convex hull.
#pragma once

#include "platform/core/Engine.h"

#include <glm/glm.hpp>

#include <memory>

namespace tw {

class Component;
class RigidBody;
class Collider;
struct PhysicsEntry;

class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world that enabled components join; nullptr when none exists.
    static PhysicsWorld* Current() { return current_; }

    // One Bullet step of exactly `dt` seconds, then transforms and trigger entries.
    void fixedStep(float dt) override;
    void beginDraw(float fraction) override;
    void endDraw() override;

    glm::vec3 gravity() const { return gravity_; }
    // Also wakes every sleeping body, so that a changed pull is felt at once.
    void setGravity(const glm::vec3& gravity);

    // Bullet collision objects in the world (bodies, groups of static colliders, trigger volumes). Objects that joined
    // since the last step are built at the next step (or when a body is asked for its state).
    int collisionObjectCount() const;
    // Scene objects that take part (one entry per object with enabled physics components).
    int entryCount() const;

    struct RaycastHit {
        glm::vec3 point{0.f};
        glm::vec3 normal{0.f};
        float distance = 0.f;
    };
    // The nearest static collider along the ray (trigger volumes and bodies are not hit).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit);

    struct Impl;

private:
    friend class RigidBody;
    friend class Collider;
    friend struct PhysicsEntry;

    // Called by the components' enable, disable and setters.
    static void ComponentEnabled(Component& component);
    static void ComponentDisabled(Component& component);
    void attach(Component& component);
    void detach(Component& component);
    void markDirty(PhysicsEntry& entry);
    void applyBodySettings(PhysicsEntry& entry);
    // Builds an entry now when it waits for a rebuild (a query or a force must see the current body).
    void ensureBuilt(PhysicsEntry& entry);
    // Removes the entry's Bullet objects, keeping its body's velocity and its triggers' contents.
    void takeDown(PhysicsEntry& entry);
    void buildPending();
    void findEnteredTriggers();
    void deliverTriggerEvents();

    std::unique_ptr<Impl> impl_;
    glm::vec3 gravity_{0.f, -9.81f, 0.f};
    static inline PhysicsWorld* current_ = nullptr;
};

} // namespace tw
