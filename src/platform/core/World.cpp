#include "platform/core/World.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"

#include <algorithm>

namespace tw {

World& World::Get() {
    static World world;
    return world;
}

void World::Guard(const std::string& objectName, const std::function<void()>& hook) {
    try {
        hook();
    } catch (const std::exception& e) {
        Log::Error(objectName + ": " + e.what());
    } catch (...) {
        Log::Error(objectName + ": unknown error");
    }
}

void World::add(Component* c) { components_.push_back(c); }

void World::remove(Component* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it == components_.end()) return;
    if (iterating_ > 0) {
        *it = nullptr;
        holes_ = true;
    } else {
        components_.erase(it);
    }
}

template <class F>
void World::each(F&& f) {
    ++iterating_;
    // Components added while iterating wait for the next phase.
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && !c->destroying_ && c->started_ && c->isActiveAndEnabled()) f(c);
    }
    if (--iterating_ == 0 && holes_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        holes_ = false;
    }
}

int World::componentCount() const {
    return static_cast<int>(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c; }));
}

void World::runStarts() {
    ++iterating_;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        Guard(c->name(), [c] { c->Start(); });
    }
    if (--iterating_ == 0 && holes_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        holes_ = false;
    }
}

void World::runUpdates() {
    each([](Component* c) { Guard(c->name(), [c] { c->Update(); }); });
}
void World::runFixedUpdates() {
    each([](Component* c) { Guard(c->name(), [c] { c->FixedUpdate(); }); });
}
void World::runLateUpdates() {
    each([](Component* c) { Guard(c->name(), [c] { c->LateUpdate(); }); });
}
void World::runGUI() {
    each([](Component* c) { Guard(c->name(), [c] { c->OnGUI(); }); });
}
void World::broadcastFocus(bool hasFocus) {
    each([hasFocus](Component* c) { Guard(c->name(), [c, hasFocus] { c->OnApplicationFocus(hasFocus); }); });
}

void World::flushDestroyed() {
    // Walked in place, not copied: destroying an object forgets its queued descendants (their entries turn
    // null), and a hook may queue more while the walk goes on.
    while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
        for (size_t i = 0; i < pendingComponents_.size(); ++i)
            if (Component* c = pendingComponents_[i]) DestroyImmediate(c);
        pendingComponents_.clear();
        for (size_t i = 0; i < pendingObjects_.size(); ++i)
            if (GameObject* o = pendingObjects_[i]) DestroyImmediate(o);
        pendingObjects_.clear();
    }
}

void World::clear() {
    flushDestroyed();
    SceneManager::UnloadAll();
    flushDestroyed();
}

} // namespace tw
