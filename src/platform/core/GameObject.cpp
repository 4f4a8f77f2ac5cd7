/*
 * Keeps the tree of scene objects and drives the life of their components. An object is owned by
 * one unique_ptr, held in its parent's children or, for a root, in its scene's roots; reparenting
 * and destruction work by moving that pointer. Activation changes first refresh the cached flags
 * down the tree and then run the hooks, with per-component flags pairing OnEnable with OnDisable
 * and Awake with OnDestroy. Destroy queues its target in the World, while DestroyImmediate runs
 * the hooks and frees the memory before it returns.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tw {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<GameObject> obj(new GameObject(name));
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(obj));
    } else {
        Scene* scene = SceneManager::TargetScene();
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(obj));
    }
    return raw;
}

Scene* GameObject::scene() const { return scene_; }

namespace {
uint64_t structureVersion = 0;
} // namespace

uint64_t GameObject::StructureVersion() { return structureVersion; }

// Reads the parent's cached flag, so the parent must be up to date first; the recursion therefore
// runs from the top down.
void GameObject::refreshActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Below an object whose state holds, nothing changes either.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    World& world = World::Get();
    for (auto& c : components_) world.sync(c.get());
    for (auto& ch : children_) ch->refreshActiveInHierarchy();
}

// Under an inactive parent this changes just the object's own flag: the hierarchy state stays
// false and no hook runs. Otherwise the whole subtree is refreshed before the first hook, so hooks
// see the new state.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    refreshActiveInHierarchy();
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) propagateActive(nowActive);
}

void GameObject::propagateActive(bool becameActive) {
    // Hooks may add components or children while this runs, so both loops go by index and read the
    // size again on each pass; an iterator could be invalidated.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (becameActive) {
            if (!c->awoken_) {
                // Set before the call, so that a hook which toggles the object does not run Awake
                // a second time.
                c->awoken_ = true;
                World::Guard(name_, [c] { c->Awake(); });
            }
            // Checked after Awake, which may have disabled or destroyed the component, or already
            // caused its OnEnable.
            if (c->enabled_ && !c->enabledCalled_ && !c->destroying_) {
                c->enabledCalled_ = true;
                World::Guard(name_, [c] { c->OnEnable(); });
            }
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->routines_.stopAll();
            World::Guard(name_, [c] { c->OnDisable(); });
        }
    }
    // Children that are inactive themselves do not change.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->propagateActive(becameActive);
}

// The component is linked, stored and registered before Awake, so the hook can already use its
// object and find its siblings. On an inactive object Awake and OnEnable wait until
// propagateActive reaches it.
Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->routines_.setOwnerName(name_);
    components_.push_back(std::move(component));
    ++structureVersion;
    World::Get().add(c);
    if (activeInHierarchy()) {
        c->awoken_ = true;
        World::Guard(name_, [c] { c->Awake(); });
        if (c->enabled_ && !c->destroying_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            World::Guard(name_, [c] { c->OnEnable(); });
        }
    }
    return c;
}

Component* GameObject::GetComponentByType(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName && !c->destroying_) return c.get();
    return nullptr;
}

// Matches one name per level and backtracks among children of the same name: for "a/b" with two
// children called "a", the second is tried if the first has no "b". An empty path or "." gives the
// object itself, so "a/" finds "a". Children marked for destruction are skipped.
GameObject* GameObject::Find(const std::string& path) const {
    if (path.empty() || path == ".") return const_cast<GameObject*>(this);
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& ch : children_) {
        if (ch->name_ != head || ch->destroying_) continue;
        if (slash == std::string::npos) return ch.get();
        if (GameObject* found = ch->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // The pointer is moved out first, since erasing it in place would delete this object.
    auto self = std::move(*it);
    list.erase(it);
    list.push_back(std::move(self));
}

// Hands the owning pointer to the caller, who must store it in another list or let it go and so
// delete the object. The object must be in its list when this is called; parent_ and scene_ keep
// their old values.
std::unique_ptr<GameObject> GameObject::detach() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    return self;
}

// The setter comes in as a lambda from a member function, because this free function has no access
// to scene_.
static void setSceneRecursive(GameObject& o, Scene* scene, void (*setter)(GameObject&, Scene*)) {
    setter(o, scene);
    for (int i = 0; i < o.childCount(); ++i) setSceneRecursive(*o.child(i), scene, setter);
}

// The order matters: world values are read under the old parent, then ownership, scene and active
// flags move over, then the transform is written under the new parent, and the activation hooks
// run last on a finished tree.
void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    glm::vec3 scale = transform_.lossyScale();
    bool wasActive = activeInHierarchy();
    auto self = detach();
    ++structureVersion;
    parent_ = newParent;
    // Without a new parent the object becomes a root of the scene it is already in.
    Scene* scene = newParent ? newParent->scene_ : scene_;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        scene->roots_.push_back(std::move(self));
    setSceneRecursive(*this, scene, [](GameObject& o, Scene* s) { o.scene_ = s; });
    refreshActiveInHierarchy();
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        glm::vec3 ps = newParent ? newParent->transform_.lossyScale() : glm::vec3(1.f);
        // The local scale is the world scale divided by the parent's: 2 under a parent of 4 gives
        // 0.5. The lower bound avoids dividing by zero when the parent is flattened on an axis.
        transform_.setLocalScale(scale / glm::max(ps, glm::vec3(1e-6f)));
    } else {
        transform_.setLocalPosition(transform_.localPosition());
    }
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) propagateActive(nowActive);
}

// Moves the root into the survivors' scene, which is not in the list of loaded scenes that a
// Single load empties.
void GameObject::DontDestroyOnLoad() {
    if (parent_) return; // only roots can survive on their own
    Scene* keep = SceneManager::DontDestroyScene();
    if (scene_ == keep) return;
    auto self = detach();
    keep->roots_.push_back(std::move(self));
    setSceneRecursive(*this, keep, [](GameObject& o, Scene* s) { o.scene_ = s; });
}

void GameObject::ForEach(const std::function<void(GameObject&)>& visit) {
    visit(*this);
    // Going by index lets the visitor append children, which are then visited too.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEach(visit);
}

// ---- destruction ----

static void markDestroying(GameObject& o, std::vector<GameObject*>& order) {
    // Collects the subtree with parents ahead of their children; the flags themselves are set by
    // the caller.
    order.push_back(&o);
    for (int i = 0; i < o.childCount(); ++i) markDestroying(*o.child(i), order);
}

void Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    // Flagged at once, so a repeated call does nothing and GameObject::Find stops returning it,
    // although its memory stays until later.
    object->destroying_ = true;
    World::Get().pendingObjects_.push_back(object);
}

void Destroy(Component* component) {
    if (!component || component->destroying_) return;
    // Unlike an object, a component is not flagged here, so GetComponent still returns it until
    // DestroyImmediate runs.
    World::Get().pendingComponents_.push_back(component);
}

void DestroyImmediate(Component* c) {
    if (!c || !c->gameObject_) return;
    World& world = World::Get();
    // Entries are nulled rather than erased, which keeps the other positions in the queue
    // unchanged and also covers a component queued twice.
    for (auto*& p : world.pendingComponents_)
        if (p == c) p = nullptr;
    if (c->destroying_ && !c->alive()) return;
    c->destroying_ = true;
    ++structureVersion;
    GameObject* owner = c->gameObject_;
    c->routines_.stopAll();
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        World::Guard(owner->name(), [c] { c->OnDisable(); });
    }
    // A component that was never awoken, for instance on an object that was never active, gets no
    // OnDestroy.
    if (c->awoken_) World::Guard(owner->name(), [c] { c->OnDestroy(); });
    world.remove(c);
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        // The list entry goes first and the component is deleted at the end of this block, so its
        // destructor runs with the list already consistent.
        list.erase(it);
    }
}

// Works in passes over the whole subtree: flag, disable, OnDestroy, mark dead, free. The dying_
// flag makes a nested call from one of the hooks return at once.
void DestroyImmediate(GameObject* object) {
    if (!object || !object->alive() || object->dying_) return;
    World& world = World::Get();
    std::vector<GameObject*> order;
    markDestroying(*object, order);
    for (GameObject* o : order) {
        o->destroying_ = true;
        o->dying_ = true;
        world.forgetPending(o);
    }
    ++structureVersion;
    // Every hook first, then the memory: a hook may still look at a sibling.
    for (GameObject* o : order) {
        for (auto& c : o->components_) {
            Component* cp = c.get();
            if (cp->destroying_) continue;
            cp->destroying_ = true;
            for (auto*& p : world.pendingComponents_)
                if (p == cp) p = nullptr;
            cp->routines_.stopAll();
            if (cp->enabledCalled_) {
                cp->enabledCalled_ = false;
                World::Guard(o->name(), [cp] { cp->OnDisable(); });
            }
        }
    }
    for (GameObject* o : order)
        for (auto& c : o->components_) {
            Component* cp = c.get();
            if (cp->awoken_) World::Guard(o->name(), [cp] { cp->OnDestroy(); });
            world.remove(cp);
        }
    // Marking everything dead before any memory is freed turns each Ref into the subtree null
    // while the destructors run.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        (*it)->markDead();
        for (auto& c : (*it)->components_) c->markDead();
    }
    // Dropping this pointer at the end of the function frees the object and, through its children,
    // the whole subtree.
    std::unique_ptr<GameObject> doomed = object->detach();
}

} // namespace tw
