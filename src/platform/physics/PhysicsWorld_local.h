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

struct StaticGroup;

// A collider that is not part of a body: a static collider (a child of its static group's compound shape),
// or a trigger volume (a ghost object of its own).
struct ColliderPart {
    Collider* collider = nullptr;
    ColliderShape shape;
    std::unique_ptr<btCollisionObject> object; // trigger volumes
    StaticGroup* group = nullptr;              // static colliders
    int child = -1;                            // index in the group's compound shape
    btVector3 offset{0, 0, 0};                 // the collider's centre, scaled, in the object's frame
    bool trigger = false;
    std::vector<uint64_t> inside; // trigger: ids of the entries whose bodies are inside
};

// Static colliders under one parent object with one surface (friction, restitution) share one Bullet object:
// a compound shape whose children stand at their colliders' world poses. Bullet walks every collision
// object several times a step; a maze of hundreds of tiles is then one object instead of hundreds.
struct StaticGroup {
    const GameObject* parent = nullptr;
    float friction = 1.f;
    float restitution = 1.f;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;
    std::vector<ColliderPart*> members; // member i is child i of the compound
    bool boundsDirty = false;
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
    bool queued = false; // in the world's list of entries to build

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
    // A dynamic body's world pose before and after the last step, which it is drawn between.
    bool stepped = false;
    glm::vec3 fromPosition{0.f}, toPosition{0.f};
    glm::quat fromRotation{1.f, 0.f, 0.f, 0.f}, toRotation{1.f, 0.f, 0.f, 0.f};
    // The pose drawn `fraction` of the way through the last step; false when the body is drawn where its
    // transform is (kinematic, not stepped yet, or moved by code since the step).
    bool drawnPose(float fraction, glm::vec3& position, glm::quat& rotation) const;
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

    // What a step walks, kept apart and compact, rebuilt only when an entry is built or leaves: a maze has
    // hundreds of static colliders, so a step must cost them no more than a look at their transforms.
    struct StaticWatch {
        const Transform* transform;
        PhysicsEntry* entry;
        unsigned version;
    };
    std::vector<StaticWatch> statics;
    std::vector<PhysicsEntry*> bodies;
    std::vector<std::pair<PhysicsEntry*, size_t>> triggers; // entry, index of the part
    std::vector<PhysicsEntry*> pending;                     // to build before the next step
    std::vector<std::unique_ptr<StaticGroup>> groups;       // in the order they were made
    std::vector<StaticGroup*> dirtyGroups;                  // bounds to refresh before the next step
    bool listsDirty = true;
    void rebuildLists();
    void joinGroup(ColliderPart& part, const GameObject* parent, const btTransform& pose);
    void leaveGroup(ColliderPart& part);
    void moveInGroup(ColliderPart& part, const btTransform& pose);
    void refreshGroupBounds();
    // The last step's length: drag becomes Bullet's damping with it.
    float stepDt = 0.02f;

    struct Entered {
        Ref<GameObject> trigger;
        Ref<GameObject> body;
    };
    std::vector<Entered> entered;
    std::vector<uint64_t> scratchInside;

    // The bodies moved to their drawn poses for this frame's drawing, with the local pose each goes back to.
    struct Drawn {
        PhysicsEntry* entry;
        glm::vec3 localPosition;
        glm::quat localRotation;
    };
    std::vector<Drawn> drawn;
};

} // namespace tw
