// Collision shapes of a scene object: sphere, box and triangle mesh. On an object with a rigid body they make
// up the body's shape; without one they are static and follow their transform (world pose and scale). A
// trigger collider does not collide: it reports rigid bodies that enter it (OnTriggerEnter on both objects).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/render/MeshData.h"

#include <glm/glm.hpp>

#include <memory>

namespace tw {

struct PhysicsEntry;
class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger() const { return trigger_; }
    void setIsTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local space.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);
    // Used for static colliders and triggers; a body uses its own. Bullet multiplies both sides, so the
    // default of 1 leaves a body's values as they are.
    float friction() const { return friction_; }
    void setFriction(float friction);
    float restitution() const { return restitution_; }
    void setRestitution(float restitution);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Rebuilds the Bullet side after a change of shape.
    void shapeChanged();

    template <class T> static void BaseFields(FieldTable<T>& f) {
        f.custom("isTrigger",
                 [](T& c, const Json& j, const BindContext& ctx) { FieldCodec<bool>::Read(j, c.trigger_, ctx); });
        f.custom("center",
                 [](T& c, const Json& j, const BindContext& ctx) { FieldCodec<glm::vec3>::Read(j, c.center_, ctx); });
        f.custom("friction",
                 [](T& c, const Json& j, const BindContext& ctx) { FieldCodec<float>::Read(j, c.friction_, ctx); });
        f.custom("restitution",
                 [](T& c, const Json& j, const BindContext& ctx) { FieldCodec<float>::Read(j, c.restitution_, ctx); });
    }

private:
    friend class PhysicsWorld;
    friend struct PhysicsEntry;
    bool trigger_ = false;
    glm::vec3 center_{0.f};
    float friction_ = 1.f;
    float restitution_ = 1.f;
    PhysicsEntry* entry_ = nullptr;
};

class SphereCollider final : public Collider {
public:
    static void Fields(FieldTable<SphereCollider>& f);
    // Scaled by the largest of the object's world scale factors.
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    float radius_ = 0.5f;
};

class BoxCollider final : public Collider {
public:
    static void Fields(FieldTable<BoxCollider>& f);
    // Full edge lengths in local space, scaled by the object's world scale.
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);

private:
    glm::vec3 size_{1.f};
};

// A static triangle mesh (also for kinematic bodies); a dynamic body collides with its convex hull.
class MeshCollider final : public Collider {
public:
    static void Fields(FieldTable<MeshCollider>& f);
    const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<const MeshData> mesh);

private:
    std::shared_ptr<const MeshData> mesh_;
};

} // namespace tw
