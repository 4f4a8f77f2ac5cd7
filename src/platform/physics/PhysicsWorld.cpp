// Sections: collision groups and shapes | building an entry | static groups | joining and leaving | the step |
// drawing between steps | triggers.
#include "platform/physics/PhysicsWorld_local.h"

#include "platform/core/World.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace tw {

// ---- collision groups and shapes ----

namespace {

// Statics meet only dynamic bodies; trigger volumes meet dynamic and kinematic bodies.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
// Bullet pairs two objects only when each one's mask contains the other's group, so a change to
// one mask needs the matching change in the other. Static and kinematic objects leave each other
// out and never meet.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kDynamicMask = kDynamicGroup | kStaticGroup | kKinematicGroup | kTriggerGroup;
constexpr int kStaticMask = kDynamicGroup;
constexpr int kKinematicMask = kDynamicGroup | kTriggerGroup;
constexpr int kTriggerMask = kDynamicGroup | kKinematicGroup;

// Bullet keeps a box's margin inside its half extents; a thin box needs a thinner margin.
constexpr float kBoxMargin = 0.04f;
// Lower bound for radii and half extents, so that a zero size or scale still gives a shape with
// some thickness.
constexpr float kMinExtent = 1e-4f;

// Every enabled physics component, kept even while no world exists, so that a world made later can
// attach them. The pointers are plain: a component must be taken out when it is disabled.
std::vector<Component*>& enabledComponents() {
    static std::vector<Component*> list;
    return list;
}

// The sign is dropped because a mirrored axis scales a sphere just the same: (1, -3, 2) gives 3.
float maxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// Drag removes the share drag*dt of the velocity per step (v /= 1 + drag*dt); Bullet damps by (1-d)^dt.
float dampingFor(float drag, float dt) {
    // Written as negations so that NaN also ends up as no damping.
    if (!(drag > 0.f) || !(dt > 0.f)) return 0.f;
    // Solves (1-d)^dt = 1 / (1 + drag*dt) for d. With drag 1 and dt 0.02, d = 1 - 1.02^-50, about
    // 0.63, and 0.37^0.02 is about 0.98, the same as 1/1.02.
    double d = 1.0 - std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt);
    return static_cast<float>(std::clamp(d, 0.0, 1.0));
}

// Carries no scale, since a btTransform here is only rotation and position; the scale goes into
// the shapes and offsets instead.
btTransform poseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// Copies the mesh at world scale into arrays that the result owns, because Bullet's triangle array
// only points at them. Moving the result keeps those addresses. Without usable triangles the shape
// stays null and callers leave the collider out.
ColliderShape makeMeshShape(const MeshCollider& c, const glm::vec3& scale, bool convex) {
    ColliderShape out;
    const MeshData* mesh = c.mesh().get();
    if (!mesh) {
        Log::Warning("MeshCollider on \"" + c.gameObject().name() + "\" has no mesh");
        return out;
    }
    const size_t vertexCount = mesh->positions.size();
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], d = mesh->indices[i + 2];
        // An index beyond the vertices would make Bullet read past the array, so the whole
        // triangle is dropped.
        if (a >= vertexCount || b >= vertexCount || d >= vertexCount) continue;
        out.indices.insert(out.indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(d)});
    }
    if (out.indices.empty()) {
        Log::Warning("MeshCollider on \"" + c.gameObject().name() + "\": mesh \"" + mesh->name + "\" has no triangles");
        return out;
    }
    out.vertices.reserve(vertexCount * 3);
    glm::vec3 lo(0.f), hi(0.f);
    for (size_t i = 0; i < vertexCount; ++i) {
        glm::vec3 p = mesh->positions[i] * scale;
        // The first vertex starts the bounds; starting from zero would stretch them to the origin.
        lo = i ? glm::min(lo, p) : p;
        hi = i ? glm::max(hi, p) : p;
        out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z});
    }
    glm::vec3 half = (hi - lo) * 0.5f;
    // Half the thinnest side of the bounds. A flat floor has 0 there and gets kMinExtent.
    out.innerRadius = std::max(kMinExtent, std::min({half.x, half.y, half.z}));
    if (convex) {
        // A moving body cannot use the triangle mesh shape. The hull copies the points it is given
        // and takes in all vertices, also those that no triangle uses.
        auto hull = std::make_unique<btConvexHullShape>(out.vertices.data(), static_cast<int>(vertexCount),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->optimizeConvexHull();
        out.shape = std::move(hull);
        return out;
    }
    out.triangles = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertexCount), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // Keeps a pointer to out.triangles, so both must live and go together.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.triangles.get(), true);
    return out;
}

// The collider's shape at the object's world scale. `convex`: it moves dynamically, so no triangle mesh.
ColliderShape makeShape(const Collider& c, const glm::vec3& scale, bool convex) {
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        ColliderShape out;
        float r = std::max(kMinExtent, sphere->radius() * maxAbs(scale));
        out.shape = std::make_unique<btSphereShape>(r);
        out.innerRadius = r;
        return out;
    }
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        ColliderShape out;
        // A size of (2, 1, 0) at scale (1, -2, 1) gives half extents (1, 1, 0.0001).
        glm::vec3 half = glm::max(glm::abs(box->size() * scale) * 0.5f, glm::vec3(kMinExtent));
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        float smallest = std::min({half.x, half.y, half.z});
        // A half extent of 0.05 gets a margin of 0.025; one of 0.1 keeps the margin Bullet chose.
        if (smallest < 2.f * kBoxMargin) shape->setMargin(smallest * 0.5f);
        out.shape = std::move(shape);
        out.innerRadius = smallest;
        return out;
    }
    if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) return makeMeshShape(*mesh, scale, convex);
    return {};
}

bool contains(const std::vector<uint64_t>& ids, uint64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

PhysicsWorld::Impl::Impl() {
    // Ghost objects learn what overlaps them through this callback. Without it their lists stay
    // empty and findEnteredTriggers finds nobody.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    // Static colliders only move when code moves them, and then their bounds are refreshed on the spot.
    world.setForceUpdateAllAabbs(false);
}

// ---- building an entry ----

void PhysicsWorld::takeDown(PhysicsEntry& e) {
    // Removes everything the entry has in Bullet but keeps what a rebuild must carry over:
    // velocities go back to the component, trigger contents to keptInside. ensureBuilt picks both
    // up again.
    btDiscreteDynamicsWorld& world = impl_->world;
    impl_->listsDirty = true;
    // e.kinematic still describes the body as it was built, even if the component's setting has
    // changed since.
    if (e.body && e.rigid && !e.kinematic) {
        e.body->velocity_ = ToGlm(e.rigid->getLinearVelocity());
        e.body->angularVelocity_ = ToGlm(e.rigid->getAngularVelocity());
    }
    for (auto& part : e.parts) {
        if (part.trigger) {
            // Without this, a body resting in the volume would count as entering again after every
            // rebuild.
            auto it = std::find_if(e.keptInside.begin(), e.keptInside.end(),
                                   [&](auto& kept) { return kept.first == part.collider; });
            if (it != e.keptInside.end())
                it->second = std::move(part.inside);
            else
                e.keptInside.emplace_back(part.collider, std::move(part.inside));
        }
        // Trigger parts have an object of their own, static parts only a place in a group. Both
        // must be out of Bullet before the parts are freed.
        if (part.object) world.removeCollisionObject(part.object.get());
        if (part.group) impl_->leaveGroup(part);
    }
    e.parts.clear();
    // From here the order runs from user to used: the body leaves the world and is freed, then the
    // compound it used, then the child shapes.
    if (e.rigid) world.removeRigidBody(e.rigid.get());
    e.rigid.reset();
    e.stepped = false;
    e.bodyShapeHolder.reset();
    e.bodyShapes.clear();
}

void PhysicsWorld::applyBodySettings(PhysicsEntry& e) {
    // Runs after a build and again when the step length changes; an entry that is not built yet
    // gets its settings when it is.
    if (!e.rigid || !e.body) return;
    RigidBody& rb = *e.body;
    btRigidBody& b = *e.rigid;
    b.setDamping(dampingFor(rb.drag_, impl_->stepDt), dampingFor(rb.angularDrag_, impl_->stepDt));
    b.setFriction(rb.friction_);
    b.setRestitution(rb.restitution_);
    b.setRollingFriction(rb.rollingFriction_);
    if (!e.kinematic) {
        // The flag keeps the world's gravity off this body, also when world.setGravity is called
        // later; the explicit value covers the body as it is now.
        if (rb.useGravity_) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(ToBt(gravity_));
        } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.continuous_ && e.innerRadius > 0.f) {
        // A sphere of radius 0.5 is swept once it moves more than 0.25 in a step, with a test
        // sphere of 0.45 that stays inside the real shape. This stops fast bodies from passing
        // through thin walls.
        b.setCcdMotionThreshold(e.innerRadius * 0.5f);
        b.setCcdSweptSphereRadius(e.innerRadius * 0.9f);
    } else {
        b.setCcdMotionThreshold(0.f);
        b.setCcdSweptSphereRadius(0.f);
    }
    // A kinematic body must stay active so that moves made by code keep reaching its contacts.
    if (e.kinematic || rb.neverSleep_) {
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else if (b.getActivationState() == DISABLE_DEACTIVATION) {
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0.f);
    }
}

void PhysicsWorld::ensureBuilt(PhysicsEntry& e) {
    // Rebuilds the entry's whole Bullet side from its components. With a body, the solid colliders
    // form the body's shape and the triggers become separate parts; without one, solid colliders
    // become members of static groups.
    if (!e.dirty) return;
    Impl& im = *impl_;
    RigidBody* rb = e.body;
    takeDown(e);
    e.dirty = false;

    const Transform& t = e.object->transform();
    const glm::vec3 scale = t.lossyScale();
    const btTransform pose = poseOf(t);
    e.builtScale = scale;
    // The pose is current as of this version, so pushTransform has nothing to do until the
    // transform changes again.
    e.syncedVersion = t.version();

    if (rb) {
        e.kinematic = rb->kinematic_;
        std::vector<btVector3> offsets;
        for (Collider* c : e.colliders) {
            if (c->trigger_) continue;
            ColliderShape s = makeShape(*c, scale, !e.kinematic);
            if (!s.shape) continue;
            // The offset is in the object's axes, scaled but not rotated; the pose adds the
            // rotation. It is stored together with the shape so that both lists share an index,
            // which is why a collider without a shape is skipped first.
            offsets.push_back(ToBt(c->center_ * scale));
            e.bodyShapes.push_back(std::move(s));
        }
        btCollisionShape* shape = nullptr;
        e.innerRadius = 0.f;
        // The thinnest shape sets the radius used for continuous collision. It stays 0 without
        // shapes, which turns the sweep off.
        for (auto& s : e.bodyShapes)
            e.innerRadius = e.innerRadius > 0.f ? std::min(e.innerRadius, s.innerRadius) : s.innerRadius;
        // A single centred shape is used directly; an offset needs a compound to hold it.
        if (e.bodyShapes.size() == 1 && offsets[0].isZero()) {
            shape = e.bodyShapes[0].shape.get();
        } else if (e.bodyShapes.empty()) {
            // Bullet needs some shape, so a body without solid colliders gets an empty one and can
            // still move.
            e.bodyShapeHolder = std::make_unique<btEmptyShape>();
            shape = e.bodyShapeHolder.get();
        } else {
            auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(e.bodyShapes.size()));
            for (size_t i = 0; i < e.bodyShapes.size(); ++i)
                compound->addChildShape(btTransform(btQuaternion::getIdentity(), offsets[i]),
                                        e.bodyShapes[i].shape.get());
            shape = compound.get();
            e.bodyShapeHolder = std::move(compound);
        }
        // Bullet treats mass 0 as immovable. That is right for a kinematic body, but a dynamic one
        // with mass 0 must stay dynamic, hence the tiny minimum.
        const float mass = e.kinematic ? 0.f : std::max(rb->mass_, 1e-7f);
        btVector3 inertia(0, 0, 0);
        // The empty shape cannot compute an inertia; such a body keeps 0 and does not turn.
        if (mass > 0.f && !e.bodyShapes.empty()) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        e.rigid = std::make_unique<btRigidBody>(info);
        // Leads from a Bullet object back to its entry in findEnteredTriggers. Entries are held by
        // unique_ptr, so the address stays valid while the list of entries grows.
        e.rigid->setUserPointer(&e);
        if (e.kinematic)
            e.rigid->setCollisionFlags(e.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        im.world.addRigidBody(e.rigid.get(), e.kinematic ? kKinematicGroup : kDynamicGroup,
                              e.kinematic ? kKinematicMask : kDynamicMask);
        // Must follow addRigidBody, which sets the world's gravity on the body and would overwrite
        // the body's own setting.
        applyBodySettings(e);
        if (!e.kinematic) {
            // The component holds either what the game set or what takeDown saved, so a rebuild
            // does not stop a moving body.
            e.rigid->setLinearVelocity(ToBt(rb->velocity_));
            e.rigid->setAngularVelocity(ToBt(rb->angularVelocity_));
        }
    }

    for (Collider* c : e.colliders) {
        // The body's shape already contains these. As a result, an entry with a body has only
        // trigger parts, each with its own object; fixedStep relies on that.
        if (rb && !c->trigger_) continue;
        ColliderPart part;
        part.collider = c;
        part.trigger = c->trigger_;
        part.shape = makeShape(*c, scale, false);
        if (!part.shape.shape) continue;
        part.offset = ToBt(c->center_ * scale);
        if (part.trigger) {
            auto ghost = std::make_unique<btGhostObject>();
            // The volume reports overlaps but pushes nothing away.
            ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            ghost->forceActivationState(DISABLE_DEACTIVATION);
            part.object = std::move(ghost);
            auto kept = std::find_if(e.keptInside.begin(), e.keptInside.end(), [c](auto& k) { return k.first == c; });
            if (kept != e.keptInside.end()) part.inside = std::move(kept->second);
            part.object->setCollisionShape(part.shape.shape.get());
            part.object->setWorldTransform(pose * btTransform(btQuaternion::getIdentity(), part.offset));
            part.object->setFriction(c->friction_);
            part.object->setRestitution(c->restitution_);
            part.object->setUserPointer(&e);
            im.world.addCollisionObject(part.object.get(), kTriggerGroup, kTriggerMask);
        }
        e.parts.push_back(std::move(part));
    }
    // The parts stay where they are from here on: the groups point at them.
    for (auto& part : e.parts)
        if (!part.trigger)
            im.joinGroup(part, e.object->parent(), pose * btTransform(btQuaternion::getIdentity(), part.offset));
    // What is left belongs to colliders that are no longer triggers or have no shape now.
    e.keptInside.clear();
}

// ---- static groups ----

void PhysicsWorld::Impl::joinGroup(ColliderPart& part, const GameObject* parent, const btTransform& pose) {
    // Puts static colliders with the same parent, friction and restitution into one compound, so
    // that thousands of tiles count as one Bullet object. Friction and restitution belong to the
    // whole object in Bullet, so colliders that differ in them cannot share.
    const float friction = part.collider->friction(), restitution = part.collider->restitution();
    StaticGroup* g = nullptr;
    for (auto& candidate : groups)
        if (candidate->parent == parent && candidate->friction == friction && candidate->restitution == restitution) {
            g = candidate.get();
            break;
        }
    if (!g) {
        auto made = std::make_unique<StaticGroup>();
        g = made.get();
        g->parent = parent;
        g->friction = friction;
        g->restitution = restitution;
        // `true` gives the compound a tree over its children, so a query does not have to visit
        // each of them.
        g->compound = std::make_unique<btCompoundShape>(true);
        g->object = std::make_unique<btCollisionObject>();
        g->object->setCollisionShape(g->compound.get());
        g->object->setCollisionFlags(g->object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        // The world's own bounds update skips sleeping objects, which saves time but leaves it to
        // refreshGroupBounds to keep this one current.
        g->object->forceActivationState(ISLAND_SLEEPING);
        g->object->setFriction(friction);
        g->object->setRestitution(restitution);
        groups.push_back(std::move(made));
    }
    part.group = g;
    // The child's index is also its place in `members`; leaveGroup depends on the two staying
    // equal.
    part.child = g->compound->getNumChildShapes();
    g->compound->addChildShape(pose, part.shape.shape.get());
    g->members.push_back(&part);
    // Adding the object computes its bounds with the first child in place; later children need a
    // refresh. boundsDirty keeps a group from being listed twice.
    if (g->members.size() == 1)
        world.addCollisionObject(g->object.get(), kStaticGroup, kStaticMask);
    else if (!g->boundsDirty) {
        g->boundsDirty = true;
        dirtyGroups.push_back(g);
    }
}

void PhysicsWorld::Impl::leaveGroup(ColliderPart& part) {
    StaticGroup* g = part.group;
    const int i = part.child;
    part.group = nullptr;
    part.child = -1;
    // Bullet moves the last child into the freed place; so do the members.
    g->compound->removeChildShapeByIndex(i);
    // With members A, B, C, removing A leaves C, B, and C's index changes from 2 to 0.
    ColliderPart* last = g->members.back();
    g->members[i] = last;
    last->child = i;
    g->members.pop_back();
    if (!g->members.empty()) {
        if (!g->boundsDirty) {
            g->boundsDirty = true;
            dirtyGroups.push_back(g);
        }
        return;
    }
    // The last member is gone. The group must leave the world and dirtyGroups before it is freed,
    // as both hold plain pointers into it.
    world.removeCollisionObject(g->object.get());
    dirtyGroups.erase(std::remove(dirtyGroups.begin(), dirtyGroups.end(), g), dirtyGroups.end());
    groups.erase(std::find_if(groups.begin(), groups.end(), [g](auto& p) { return p.get() == g; }));
}

void PhysicsWorld::Impl::moveInGroup(ColliderPart& part, const btTransform& pose) {
    StaticGroup* g = part.group;
    // `false` puts off recomputing the compound's bounds, so moving many children costs one walk
    // in refreshGroupBounds.
    g->compound->updateChildTransform(part.child, pose, false);
    if (!g->boundsDirty) {
        g->boundsDirty = true;
        dirtyGroups.push_back(g);
    }
}

// Once per step for all the moves and removals before it: a compound's bounds cost a walk over its children.
void PhysicsWorld::Impl::refreshGroupBounds() {
    for (StaticGroup* g : dirtyGroups) {
        // The compound's own bounds come first, because the world's box for the object is derived
        // from them.
        g->compound->recalculateLocalAabb();
        world.updateSingleAabb(g->object.get());
        g->boundsDirty = false;
    }
    dirtyGroups.clear();
}

void PhysicsWorld::markDirty(PhysicsEntry& e) {
    // `dirty` asks for a rebuild and `queued` says the entry is in `pending`. They are separate
    // because fixedStep can rebuild an entry at once while it still stands in the list;
    // ensureBuilt then finds nothing to do.
    e.dirty = true;
    if (!e.queued) {
        e.queued = true;
        impl_->pending.push_back(&e);
    }
}

void PhysicsWorld::Impl::rebuildLists() {
    // Derives the lists that the step walks. An entry with a body is in `bodies`, any other built
    // one in `statics`, even if it has only triggers; each trigger part is also listed by its
    // index. The lists hold plain pointers, so listsDirty must be checked before they are used.
    statics.clear();
    bodies.clear();
    triggers.clear();
    for (auto& ep : entries) {
        PhysicsEntry* e = ep.get();
        if (e->rigid)
            bodies.push_back(e);
        else if (!e->parts.empty())
            statics.push_back({&e->object->transform(), e, e->syncedVersion});
        for (size_t i = 0; i < e->parts.size(); ++i)
            if (e->parts[i].trigger) triggers.emplace_back(e, i);
    }
    listsDirty = false;
}

// ---- joining and leaving ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(ToBt(gravity_));
    if (current_) Log::Warning("A new physics world replaces the current one");
    current_ = this;
    // Picks up what was enabled before this world existed.
    for (Component* c : enabledComponents()) attach(*c);
}

PhysicsWorld::~PhysicsWorld() {
    // Takes each entry down while the Bullet world still exists, then clears the components'
    // pointers, so that disabling them later does not reach into a world that is gone.
    for (auto& e : impl_->entries) {
        takeDown(*e);
        if (e->body) e->body->entry_ = nullptr;
        for (Collider* c : e->colliders) c->entry_ = nullptr;
    }
    impl_->entries.clear();
    if (current_ == this) current_ = nullptr;
}

void PhysicsWorld::ComponentEnabled(Component& c) {
    enabledComponents().push_back(&c);
    if (current_) current_->attach(c);
}

void PhysicsWorld::ComponentDisabled(Component& c) {
    auto& list = enabledComponents();
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    PhysicsEntry* e = nullptr;
    if (auto* rb = dynamic_cast<RigidBody*>(&c))
        e = rb->entry_;
    else if (auto* col = dynamic_cast<Collider*>(&c))
        e = col->entry_;
    // Goes to the world that holds the component, which need not be the current one if another has
    // replaced it.
    if (e) e->world->detach(c);
}

void PhysicsWorld::attach(Component& c) {
    Impl& im = *impl_;
    GameObject* object = &c.gameObject();
    PhysicsEntry* e;
    if (auto it = im.byObject.find(object); it != im.byObject.end()) {
        e = it->second;
    } else {
        auto entry = std::make_unique<PhysicsEntry>();
        entry->world = this;
        // Trigger contents are remembered by this number instead of by address, since a new entry
        // could get the address of a freed one.
        entry->id = im.nextId++;
        entry->object = object;
        e = entry.get();
        im.entries.push_back(std::move(entry));
        im.byObject[object] = e;
    }
    if (auto* rb = dynamic_cast<RigidBody*>(&c)) {
        // The extra body gets no entry and so has no effect; the first one stays in charge.
        if (e->body && e->body != rb) {
            Log::Warning("\"" + object->name() + "\" has more than one RigidBody; only the first one moves it");
            return;
        }
        e->body = rb;
        rb->entry_ = e;
    } else if (auto* col = dynamic_cast<Collider*>(&c)) {
        // An object may hold thousands of colliders (a maze's merged tiles): no search for the one joining.
        if (col->entry_ != e) e->colliders.push_back(col);
        col->entry_ = e;
    }
    markDirty(*e);
}

void PhysicsWorld::detach(Component& c) {
    Impl& im = *impl_;
    auto* rb = dynamic_cast<RigidBody*>(&c);
    auto* col = dynamic_cast<Collider*>(&c);
    PhysicsEntry* e = rb ? rb->entry_ : col ? col->entry_ : nullptr;
    // Nothing was built for a component without an entry.
    if (!e) return;
    // The Bullet side may point at what leaves: take it down now (keeping velocities and trigger
    // contents), rebuild at the next step.
    takeDown(*e);
    markDirty(*e);
    if (rb) {
        rb->entry_ = nullptr;
        if (e->body == rb) e->body = nullptr;
    } else {
        col->entry_ = nullptr;
        e->colliders.erase(std::remove(e->colliders.begin(), e->colliders.end(), col), e->colliders.end());
        // keptInside is keyed by the collider's address, which may not be valid after this call.
        e->keptInside.erase(
            std::remove_if(e->keptInside.begin(), e->keptInside.end(), [col](auto& k) { return k.first == col; }),
            e->keptInside.end());
    }
    // Nothing is left on the object. Pointers in `pending` and byObject go before the entry is
    // freed; the step's lists may still name it, but takeDown has marked them for rebuilding
    // before their next use.
    if (!e->body && e->colliders.empty()) {
        im.pending.erase(std::remove(im.pending.begin(), im.pending.end(), e), im.pending.end());
        im.byObject.erase(e->object);
        im.entries.erase(std::find_if(im.entries.begin(), im.entries.end(), [e](auto& p) { return p.get() == e; }));
    }
}

// A static group counts once, however many colliders it holds.
int PhysicsWorld::collisionObjectCount() const { return impl_->world.getNumCollisionObjects(); }

int PhysicsWorld::entryCount() const { return static_cast<int>(impl_->entries.size()); }

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bullet's setGravity passes over sleeping bodies, so they are given the new value here and
    // woken; otherwise they would hang where they fell asleep.
    for (auto& e : impl_->entries) {
        if (!e->rigid || e->kinematic || !e->body || !e->body->useGravity_) continue;
        e->rigid->setGravity(ToBt(gravity));
        e->rigid->activate(true);
    }
}

// ---- the step ----

namespace {

// Moves the Bullet side to where code put the object (static colliders, kinematic bodies, teleports).
// False when the scale changed and the entry needs a rebuild.
bool pushTransform(PhysicsWorld::Impl& im, PhysicsEntry& e) {
    const Transform& t = e.object->transform();
    const unsigned version = t.version();
    // The version is equal when nothing but the physics itself has written the transform since the
    // last sync, which makes the usual case cheap.
    if (version == e.syncedVersion) return true;
    // Shapes are built at a fixed scale. syncedVersion stays old here, and ensureBuilt sets it
    // with the rebuild.
    if (t.lossyScale() != e.builtScale) return false;
    e.syncedVersion = version;
    const btTransform pose = poseOf(t);
    if (e.rigid) {
        e.rigid->setWorldTransform(pose);
        // A dynamic body is teleported: its interpolation pose jumps along, and it wakes in case
        // nothing supports it at the new place. A kinematic one keeps the old interpolation pose,
        // from which Bullet works out how fast it moved.
        if (!e.kinematic) {
            e.rigid->setInterpolationWorldTransform(pose);
            e.rigid->activate(true);
        }
    }
    for (auto& part : e.parts) {
        const btTransform partPose = pose * btTransform(btQuaternion::getIdentity(), part.offset);
        if (part.group) {
            im.moveInGroup(part, partPose);
        } else {
            part.object->setWorldTransform(partPose);
            im.world.updateSingleAabb(part.object.get());
        }
    }
    return true;
}

} // namespace

void PhysicsWorld::buildPending() {
    Impl& im = *impl_;
    for (size_t i = 0; i < im.pending.size(); ++i) {
        // Cleared before the build, so that the entry can be queued again from then on.
        im.pending[i]->queued = false;
        ensureBuilt(*im.pending[i]);
    }
    im.pending.clear();
    if (im.listsDirty) im.rebuildLists();
}

// Finds the nearest static collider. Pending builds and group bounds are brought up to date first;
// transforms changed since the last step are taken over by the next fixedStep, not here.
// `direction` may have any length except zero, and `hit` is written only when something is hit.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit) {
    Impl& im = *impl_;
    buildPending();
    im.refreshGroupBounds();
    im.world.updateAabbs();
    glm::vec3 d = glm::normalize(direction);
    // Bullet is right-handed only by convention: positions pass through unchanged, as everywhere here.
    btVector3 from(origin.x, origin.y, origin.z), to = from + btVector3(d.x, d.y, d.z) * maxDistance;
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // The ray poses as a dynamic body, because statics accept no other group. The mask then leaves
    // out bodies and triggers.
    result.m_collisionFilterGroup = kDynamicGroup;
    result.m_collisionFilterMask = kStaticGroup;
    im.world.rayTest(from, to, result);
    if (!result.hasHit()) return false;
    hit.point = {result.m_hitPointWorld.x(), result.m_hitPointWorld.y(), result.m_hitPointWorld.z()};
    hit.normal = {result.m_hitNormalWorld.x(), result.m_hitNormalWorld.y(), result.m_hitNormalWorld.z()};
    hit.distance = glm::distance(origin, hit.point);
    return true;
}

void PhysicsWorld::fixedStep(float dt) {
    // Also refuses NaN.
    if (!(dt > 0.f)) return;
    Impl& im = *impl_;
    // Damping is derived from the step length, so bodies already built need it computed anew.
    if (dt != im.stepDt) {
        im.stepDt = dt;
        for (auto& e : im.entries) applyBodySettings(*e);
    }
    buildPending();

    auto rebuildIfScaled = [&](PhysicsEntry& e) {
        if (pushTransform(im, e)) return;
        // ensureBuilt does nothing unless the entry is dirty. The rebuild only flags the lists, so
        // the loops below can go on walking them.
        markDirty(e);
        ensureBuilt(e);
    };
    for (auto& w : im.statics) {
        // Reads only the transform's version, which keeps a large number of resting statics cheap.
        if (w.transform->version() == w.version) continue;
        rebuildIfScaled(*w.entry);
        w.version = w.entry->syncedVersion;
    }
    for (PhysicsEntry* e : im.bodies) rebuildIfScaled(*e);
    if (im.listsDirty) im.rebuildLists();
    im.refreshGroupBounds();

    for (PhysicsEntry* e : im.bodies) {
        // The start pose for drawing is taken after the code's moves were pushed, so a teleport is
        // not smeared across the gap.
        const btTransform& w = e->rigid->getWorldTransform();
        e->fromPosition = ToGlm(w.getOrigin());
        e->fromRotation = ToGlm(w.getRotation());
    }

    // With 0 substeps Bullet advances by exactly dt once, without saving up time or interpolating.
    im.world.stepSimulation(dt, 0, dt);

    for (PhysicsEntry* e : im.bodies) {
        const btTransform& after = e->rigid->getWorldTransform();
        e->toPosition = ToGlm(after.getOrigin());
        e->toRotation = ToGlm(after.getRotation());
        e->stepped = !e->kinematic;
        // A sleeping body has not moved, so its transform is not written and its version does not
        // change.
        if (!e->kinematic && e->rigid->isActive()) {
            const btTransform& w = e->rigid->getWorldTransform();
            Transform& t = e->object->transform();
            t.setPosition(ToGlm(w.getOrigin()));
            t.setRotation(ToGlm(w.getRotation()));
            // Marks the write above as the physics' own; otherwise the next step would take it for
            // a teleport.
            e->syncedVersion = t.version();
        }
        for (auto& part : e->parts)
            part.object->setWorldTransform(e->rigid->getWorldTransform() *
                                           btTransform(btQuaternion::getIdentity(), part.offset));
    }

    // Comes after all poses are written, so handlers see where objects ended up. Delivery is last
    // because handlers may change the entries and lists walked above.
    findEnteredTriggers();
    deliverTriggerEvents();
}

// ---- drawing between steps ----

bool PhysicsEntry::drawnPose(float fraction, glm::vec3& position, glm::quat& rotation) const {
    // Code that moved the object after the step wins: it is drawn where it was put. Kinematic
    // bodies are also drawn at their own transform.
    if (!stepped || kinematic || !rigid || object->transform().version() != syncedVersion) return false;
    if (fraction >= 1.f) {
        position = toPosition;
        rotation = toRotation;
    } else {
        // Between x = 2 and x = 4, a fraction of 0.25 gives 2.5.
        const float t = std::max(0.f, fraction);
        position = fromPosition * (1.f - t) + toPosition * t;
        rotation = glm::slerp(fromRotation, toRotation, t);
    }
    return true;
}

void PhysicsWorld::beginDraw(float fraction) {
    Impl& im = *impl_;
    // Entries may have left since the step; the list must not point at them.
    if (im.listsDirty) im.rebuildLists();
    im.drawn.clear();
    for (PhysicsEntry* e : im.bodies) {
        glm::vec3 position;
        glm::quat rotation;
        if (!e->drawnPose(fraction, position, rotation)) continue;
        Transform& t = e->object->transform();
        // The local pose is saved because it can be put back exactly, without the rounding of a
        // trip through world space.
        im.drawn.push_back({e, t.localPosition(), t.localRotation()});
        t.setPosition(position);
        t.setRotation(rotation);
    }
}

void PhysicsWorld::endDraw() {
    // Undoes beginDraw, so the game never works with drawn poses. `drawn` points at entries, so
    // they must stay in place between the two calls.
    Impl& im = *impl_;
    for (const Impl::Drawn& d : im.drawn) {
        Transform& t = d.entry->object->transform();
        t.setLocalPosition(d.localPosition);
        t.setLocalRotation(d.localRotation);
        // Drawing and restoring both changed the version; without this the next step would see a
        // teleport and wake the body.
        d.entry->syncedVersion = t.version();
    }
    im.drawn.clear();
}

// ---- triggers ----

namespace {

// How far apart two objects are where they are now (negative: overlapping), up to kStayDistance.
// Exact on the current poses: Bullet's persistent manifolds keep stale points after a teleport.
constexpr float kStayDistance = 0.01f;

struct ClosestContact : btCollisionWorld::ContactResultCallback {
    // Stays huge when Bullet reports no point, which reads as far apart.
    float distance = BT_LARGE_FLOAT;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        distance = std::min(distance, cp.getDistance());
        return 0;
    }
};

float closestDistance(btCollisionWorld& world, btCollisionObject* a, btCollisionObject* b) {
    ClosestContact result;
    // Makes Bullet also report points across a small gap, which the staying test needs.
    result.m_closestDistanceThreshold = kStayDistance;
    world.contactPairTest(a, b, result);
    return result.distance;
}

void deliver(const Ref<GameObject>& to, const Ref<GameObject>& other) {
    GameObject* target = to.get();
    if (!target || !other) return;
    // The handlers may add or remove components, so the loop runs over weak copies, and a
    // component that has gone is skipped. The name is copied too, since the object may not outlive
    // the loop.
    std::vector<Ref<Component>> components;
    components.reserve(target->components().size());
    for (auto& c : target->components()) components.emplace_back(c.get());
    const std::string name = target->name();
    for (auto& ref : components) {
        Component* c = ref.get();
        GameObject* o = other.get();
        // Checked before each handler, because the one before it may have destroyed either object.
        if (!o || !to) return;
        if (!c) continue;
        World::Guard(name, [c, o] { c->OnTriggerEnter(*o); });
    }
}

} // namespace

void PhysicsWorld::findEnteredTriggers() {
    Impl& im = *impl_;
    im.entered.clear();
    for (auto& [entry, index] : im.triggers) {
        PhysicsEntry& e = *entry;
        ColliderPart& part = e.parts[index];
        // The cast holds because rebuildLists lists only trigger parts, and those are built as
        // ghosts. The ghost's list comes from bounding boxes, so the exact distance is tested
        // below.
        auto* ghost = static_cast<btGhostObject*>(part.object.get());
        im.scratchInside.clear();
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
            btCollisionObject* o = ghost->getOverlappingObject(i);
            auto* other = static_cast<PhysicsEntry*>(o->getUserPointer());
            // Only rigid bodies enter: not the other volumes, not this object's own body.
            if (!other || other == &e || o != other->rigid.get()) continue;
            // Entering needs an overlap; staying needs to be within a hair of one, so that a body
            // jittering on the volume's face does not enter it again and again.
            const bool wasInside = contains(part.inside, other->id);
            const float distance = closestDistance(im.world, ghost, o);
            // At a gap of 0.005 a body that was inside stays inside, while one from outside does
            // not enter. An overlap of 0.001 lets it enter, and a gap of 0.01 or more counts as
            // left.
            if (wasInside ? distance >= kStayDistance : distance >= 0.f) continue;
            im.scratchInside.push_back(other->id);
            if (!wasInside) im.entered.push_back({Ref<GameObject>(e.object), Ref<GameObject>(other->object)});
        }
        // Bodies not listed this time have left and can enter again later. Swapping reuses both
        // buffers from step to step.
        part.inside.swap(im.scratchInside);
    }
}

void PhysicsWorld::deliverTriggerEvents() {
    // Handlers may deactivate or destroy either object, or leave the world: work on a copy, through refs.
    auto events = std::move(impl_->entered);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    impl_->entered.clear();
    for (auto& ev : events) {
        // The body's handlers run first. If they destroy one of the two objects, the second call
        // finds its reference empty and does nothing.
        deliver(ev.body, ev.trigger);
        deliver(ev.trigger, ev.body);
    }
}

} // namespace tw
