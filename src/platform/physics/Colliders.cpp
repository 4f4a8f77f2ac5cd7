/*
 * Connects collider components to the physics world: enabling and disabling join and leave it, and
 * each setter stores its value and marks the object's entry for a rebuild.
 */
#include "platform/physics/PhysicsWorld_local.h"

namespace tw {

void Collider::OnEnable() { PhysicsWorld::ComponentEnabled(*this); }
void Collider::OnDisable() { PhysicsWorld::ComponentDisabled(*this); }

// Without an entry the new value just waits in the field and is read when a world builds the
// collider. With one, the entry is only queued, so several setters in a row cost one rebuild.
void Collider::shapeChanged() {
    if (entry_) entry_->world->markDirty(*entry_);
}

void Collider::setIsTrigger(bool trigger) {
    trigger_ = trigger;
    shapeChanged();
}
void Collider::setCenter(const glm::vec3& center) {
    center_ = center;
    shapeChanged();
}
void Collider::setFriction(float friction) {
    friction_ = friction;
    shapeChanged();
}
void Collider::setRestitution(float restitution) {
    restitution_ = restitution;
    shapeChanged();
}

void SphereCollider::Fields(FieldTable<SphereCollider>& f) {
    BaseFields(f);
    f.field("radius", &SphereCollider::radius_);
}
void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void BoxCollider::Fields(FieldTable<BoxCollider>& f) {
    BaseFields(f);
    f.field("size", &BoxCollider::size_);
}
void BoxCollider::setSize(const glm::vec3& size) {
    size_ = size;
    shapeChanged();
}

void MeshCollider::Fields(FieldTable<MeshCollider>& f) { BaseFields(f); }
void MeshCollider::setMesh(std::shared_ptr<const MeshData> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

} // namespace tw
