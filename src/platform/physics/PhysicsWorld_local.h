// The Bullet side of the physics module, shared by its .cpp files only (keeps Bullet out of public headers).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tw {


inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// The Bullet shape of one collider, with the triangle storage that a mesh shape points into.
struct ColliderShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    // The largest sphere about the shape's centre that stays inside it: the sweep of continuous collision.
    float innerRadius = 0.f;
};

// A collider with a Bullet object of its own: a static collider, or a trigger volume (a ghost object).
struct ColliderPart {
    Collider* collider = nullptr;
    ColliderShape shape;
    std::unique_ptr<btCollisionObject> object;
    btVector3 offset{0, 0, 0}; // the collider's centre, scaled, in the object's frame
    bool trigger = false;
    std::vector<uint64_t> inside; // trigger: ids of the entries whose bodies are inside
};

// One scene object that takes part in the world: its enabled rigid body and colliders, and what was built
// from them.
struct PhysicsEntry {
    PhysicsWorld* world = nullptr;
    uint64_t id = 0;
    GameObject* object = nullptr;
    RigidBody* body = nullptr;
    std::vector<Collider*> colliders;
    bool dirty = true;

    std::vector<ColliderShape> bodyShapes;
    std::unique_ptr<btCollisionShape> bodyShapeHolder; // a compound or an empty shape, when needed
    std::unique_ptr<btRigidBody> rigid;
    bool kinematic = false;
    float innerRadius = 0.f;
    std::vector<ColliderPart> parts;
    // Trigger contents kept across a rebuild, by collider.
    std::vector<std::pair<Collider*, std::vector<uint64_t>>> keptInside;
    unsigned syncedVersion = 0;
    glm::vec3 builtScale{1.f};
};

struct PhysicsWorld::Impl {
    Impl();
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btGhostPairCallback ghostPairs;

    std::vector<std::unique_ptr<PhysicsEntry>> entries; // in the order objects joined: steps are repeatable
    std::unordered_map<const GameObject*, PhysicsEntry*> byObject;
    uint64_t nextId = 1;
    // The last step's length: drag becomes Bullet's damping with it.
    float stepDt = 0.02f;

    struct Entered {
        Ref<GameObject> trigger;
        Ref<GameObject> body;
    };
    std::vector<Entered> entered;
    std::vector<uint64_t> scratchInside;
};

} // namespace tw
