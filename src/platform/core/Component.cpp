/*
 * Runs a component's enable and disable transitions and starts its routines. setEnabled records
 * the flag, tells the world, and calls the hooks only while the object is active. The default
 * per-frame hooks mark themselves in lacks_.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace tw {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::Update() { lacks_ |= PhaseBit(World::UpdatePhase); }
void Component::FixedUpdate() { lacks_ |= PhaseBit(World::FixedUpdatePhase); }
void Component::LateUpdate() { lacks_ |= PhaseBit(World::LateUpdatePhase); }
void Component::OnApplicationFocus(bool) { lacks_ |= PhaseBit(World::FocusPhase); }
void Component::OnGUI() { lacks_ |= PhaseBit(World::GUIPhase); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World::Get().sync(this);
    // On an inactive object only the flag and the world's lists change; no hook is called here.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
    if (enabled && !enabledCalled_) {
        if (!awoken_) {
            // Set before the call, so that setEnabled used inside Awake cannot run Awake twice.
            awoken_ = true;
            World::Guard(name(), [this] { Awake(); });
        }
        enabledCalled_ = true;
        World::Guard(name(), [this] { OnEnable(); });
    } else if (!enabled && enabledCalled_) {
        // Pairs OnDisable with an earlier OnEnable. Routines stop first, so none is left running
        // when the hook executes.
        enabledCalled_ = false;
        routines_.stopAll();
        World::Guard(name(), [this] { OnDisable(); });
    }
}

void Component::StartRoutine(Task<void> task) {
    routines_.setOwnerName(gameObject_ ? gameObject_->name() : typeName_);
    if (!isActiveAndEnabled() || destroying_) {
        // A routine cannot run on an inactive host: it is stopped at once, at its first wait.
        if (auto handle = task.release()) handle.destroy();
        return;
    }
    routines_.start(std::move(task));
}

} // namespace tw
