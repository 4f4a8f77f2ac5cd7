// A body moved by the physics world: dynamic (forces, gravity, contacts) or kinematic (follows its transform).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tw {

struct PhysicsEntry;
class PhysicsWorld;

enum class ForceMode {
    Force,          // newtons, spread over the next step: dv = F / m * dt
    Acceleration,   // like Force, ignoring the mass: dv = a * dt
    Impulse,        // at once: dv = J / m
    VelocityChange, // at once: dv = v
};

class RigidBody final : public Component {
public:
    static void Fields(FieldTable<RigidBody>& f);

    float mass() const { return mass_; }
    void setMass(float mass);
    // The velocity shrinks by 1 / (1 + drag * dt) each step.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    // Combined with the other side's by multiplication; static colliders default to 1.
    float friction() const { return friction_; }
    void setFriction(float friction);
    float restitution() const { return restitution_; }
    void setRestitution(float restitution);
    // Resistance to rolling, as a torque proportional to the contact force (Bullet's rolling friction).
    float rollingFriction() const { return rollingFriction_; }
    void setRollingFriction(float friction);

    // A kinematic body is moved by code through its transform and pushes dynamic bodies; gravity and forces
    // do not move it.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // Sweeps fast motion so that a small fast body does not pass through thin walls.
    bool useContinuousCollision() const { return continuous_; }
    void setUseContinuousCollision(bool use);
    // Never deactivates (the player's ball must react to a tilt at once, however long it has rested).
    bool neverSleep() const { return neverSleep_; }
    void setNeverSleep(bool never);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Where the body is drawn this frame (a camera that follows it looks here): between its poses before and
    // after the last physics step, by the loop's step fraction, or by `fraction` (0 the pose before, 1 the pose
    // after). Its transform where it has no such pair: kinematic, not stepped yet, or moved by code since.
    glm::vec3 drawnPosition() const;
    glm::vec3 drawnPosition(float fraction) const;
    glm::quat drawnRotation(float fraction) const;
    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsEntry;
    void settingsChanged();
    void structureChanged();

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float friction_ = 0.5f;
    float restitution_ = 0.f;
    float rollingFriction_ = 0.f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    bool continuous_ = false;
    bool neverSleep_ = false;
    // Held while the body is not in a world, applied when it joins one.
    glm::vec3 velocity_{0.f};
    glm::vec3 angularVelocity_{0.f};
    PhysicsEntry* entry_ = nullptr;
};

} // namespace tw
