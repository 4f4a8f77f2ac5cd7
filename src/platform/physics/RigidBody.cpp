/*
 * Forwards a body's settings and motion to its Bullet counterpart through `entry_`, which is null
 * while the body is in no world; the members then simply hold the values. Setters store the value
 * first and notify the world second, so the world can read it from the members. The mass and the
 * kinematic switch mark the entry dirty, while settings such as drag and friction go through
 * `applyBodySettings`. Code that touches the live Bullet body calls `ensureBuilt` first and still
 * checks `rigid` for null afterwards.
 */
#include "platform/physics/PhysicsWorld_local.h"

namespace tw {

void RigidBody::Fields(FieldTable<RigidBody>& f) {
    f.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("friction", &RigidBody::friction_)
        .field("restitution", &RigidBody::restitution_)
        .field("rollingFriction", &RigidBody::rollingFriction_)
        .field("isKinematic", &RigidBody::kinematic_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("useContinuousCollision", &RigidBody::continuous_)
        .field("neverSleep", &RigidBody::neverSleep_)
        .field("velocity", &RigidBody::velocity_);
}

void RigidBody::OnEnable() { PhysicsWorld::ComponentEnabled(*this); }
void RigidBody::OnDisable() { PhysicsWorld::ComponentDisabled(*this); }

void RigidBody::settingsChanged() {
    if (entry_) entry_->world->applyBodySettings(*entry_);
}

void RigidBody::structureChanged() {
    if (entry_) entry_->world->markDirty(*entry_);
}

void RigidBody::setMass(float mass) {
    mass_ = mass;
    structureChanged();
}
void RigidBody::setDrag(float drag) {
    drag_ = drag;
    settingsChanged();
}
void RigidBody::setAngularDrag(float drag) {
    angularDrag_ = drag;
    settingsChanged();
}
void RigidBody::setFriction(float friction) {
    friction_ = friction;
    settingsChanged();
}
void RigidBody::setRestitution(float restitution) {
    restitution_ = restitution;
    settingsChanged();
}
void RigidBody::setRollingFriction(float friction) {
    rollingFriction_ = friction;
    settingsChanged();
}
void RigidBody::setUseGravity(bool use) {
    useGravity_ = use;
    settingsChanged();
}
void RigidBody::setUseContinuousCollision(bool use) {
    continuous_ = use;
    settingsChanged();
}
void RigidBody::setNeverSleep(bool never) {
    neverSleep_ = never;
    settingsChanged();
}

// Setting the value it already has returns early, so it neither rebuilds the body nor loses its
// velocity. The body is built and taken down around the change of flag, and the velocities are
// zeroed only after `takeDown`, so nothing it may leave in them survives the switch to kinematic.
void RigidBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    if (entry_) entry_->world->ensureBuilt(*entry_);
    kinematic_ = kinematic;
    if (entry_) entry_->world->takeDown(*entry_);
    // A body that is let go starts at rest, as it was held.
    if (kinematic) velocity_ = angularVelocity_ = glm::vec3(0.f);
    structureChanged();
}

glm::vec3 RigidBody::velocity() const {
    if (!entry_) return velocity_;
    entry_->world->ensureBuilt(*entry_);
    return entry_->rigid ? ToGlm(entry_->rigid->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const glm::vec3& velocity) {
    velocity_ = velocity;
    if (!entry_) return;
    entry_->world->ensureBuilt(*entry_);
    // A kinematic body keeps the new value only in `velocity_`. Bullet does not wake a sleeping
    // body when its velocity is set, so without `activate` it would stay where it is.
    if (entry_->rigid && !entry_->kinematic) {
        entry_->rigid->setLinearVelocity(ToBt(velocity));
        entry_->rigid->activate(true);
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    if (!entry_) return angularVelocity_;
    entry_->world->ensureBuilt(*entry_);
    return entry_->rigid ? ToGlm(entry_->rigid->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const glm::vec3& velocity) {
    angularVelocity_ = velocity;
    if (!entry_) return;
    entry_->world->ensureBuilt(*entry_);
    if (entry_->rigid && !entry_->kinematic) {
        entry_->rigid->setAngularVelocity(ToBt(velocity));
        entry_->rigid->activate(true);
    }
}

// Unlike a velocity, a force is not remembered: outside a world, or on a kinematic body, the call
// does nothing.
void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!entry_ || kinematic_) return;
    entry_->world->ensureBuilt(*entry_);
    btRigidBody* b = entry_->rigid.get();
    if (!b) return;
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(force)); break;
    // Bullet multiplies a force by the inverse mass, so dividing by it here cancels the mass: at
    // mass 2 an acceleration of 3 becomes a force of 3 / 0.5 = 6, and 6 * 0.5 gives 3 again.
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(force) / b->getInvMass()); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(force)); break;
    }
    if (!b->isActive()) b->activate(true);
}

glm::vec3 RigidBody::drawnPosition() const {
    const Engine* engine = Engine::Current();
    // With no engine running the fraction is 1, the pose after the last step.
    return drawnPosition(engine ? engine->stepFraction() : 1.f);
}

glm::vec3 RigidBody::drawnPosition(float fraction) const {
    glm::vec3 position;
    glm::quat rotation;
    if (entry_ && entry_->drawnPose(fraction, position, rotation)) return position;
    return transform().position();
}

glm::quat RigidBody::drawnRotation(float fraction) const {
    glm::vec3 position;
    glm::quat rotation;
    if (entry_ && entry_->drawnPose(fraction, position, rotation)) return rotation;
    return transform().rotation();
}

bool RigidBody::IsSleeping() const {
    if (!entry_) return false;
    entry_->world->ensureBuilt(*entry_);
    // A body without an entry or a Bullet body counts as awake.
    return entry_->rigid && !entry_->rigid->isActive();
}

void RigidBody::WakeUp() {
    if (!entry_) return;
    entry_->world->ensureBuilt(*entry_);
    if (entry_->rigid) entry_->rigid->activate(true);
}

} // namespace tw
