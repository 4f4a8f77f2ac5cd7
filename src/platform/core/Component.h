// A behaviour attached to a scene object, with the lifecycle hooks the game uses.
#pragma once

#include "platform/core/Object.h"
#include "platform/tasks/Routines.h"

#include <cstdint>
#include <string>

namespace tw {

class GameObject;
class Transform;
class Component;
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Routines: tasks owned by this component, stopped when it is disabled or destroyed.
    void StartRoutine(Task<void> task);
    void StopAllRoutines() { routines_.stopAll(); }
    int routineCount() const { return routines_.count(); }

    // The type name that templates use; set when the component is created through the registry.
    const std::string& typeName() const { return typeName_; }

    // Lifecycle hooks. The defaults of the per-frame ones do nothing and tell the world so: it stops calling
    // them on this component (an override does not call them).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnApplicationFocus(bool hasFocus);
    virtual void OnGUI();

private:
    friend class GameObject;
    friend class World;
    friend class ComponentRegistry;
    friend void Destroy(Component*);
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);
    GameObject* gameObject_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool destroying_ = false;
    static constexpr uint64_t kNoSeq = ~uint64_t(0);
    static constexpr unsigned PhaseBit(int phase) { return 1u << phase; }
    uint64_t seq_ = kNoSeq; // creation order in the world; kNoSeq while not in it
    unsigned phases_ = 0;   // the world's phase lists it is in
    unsigned lacks_ = 0;    // the per-frame hooks found to be the empty defaults
    RoutineList routines_;
};

} // namespace tw
