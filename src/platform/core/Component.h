// A behaviour attached to a scene object, with the lifecycle hooks the game uses.
#pragma once

#include "platform/core/Object.h"
#include "platform/tasks/Routines.h"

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

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnGUI() {}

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
    RoutineList routines_;
};

} // namespace tw
