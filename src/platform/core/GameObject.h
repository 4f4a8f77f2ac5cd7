// A scene object: name, parent and children, transform, active flag, layer, tag and components.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace tw {

class Scene;
struct TemplateNode;
class GameObject;
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

class GameObject final : public Object {
public:
    // A new root object in the active scene (or under `parent`).
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Moves the object under a new parent (nullptr: a root of its scene). With `worldPositionStays`
    // the world position, rotation and scale are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const { return children_[index].get(); }
    // A descendant by a path of names separated by "/".
    GameObject* Find(const std::string& path) const;
    Scene* scene() const;
    int siblingIndex() const;
    void SetAsLastSibling();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_) {
            if (!includeInactive && !ch->activeSelf()) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        for (auto& ch : children_)
            if (includeInactive || ch->activeSelf()) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    Component* GetComponentByType(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Changes whenever a component is added or destroyed or an object moves to another parent: what a
    // component caches about its ancestors holds while this stays the same.
    static uint64_t StructureVersion();

    // Survives the unloading of its scene.
    void DontDestroyOnLoad();

    // The template this object was made from, if any; copying the object re-instantiates it.
    const std::shared_ptr<const TemplateNode>& sourceTemplate() const { return source_; }
    void setSourceTemplate(std::shared_ptr<const TemplateNode> node) { source_ = std::move(node); }

    // Visits this object and every descendant, parents first.
    void ForEach(const std::function<void(GameObject&)>& visit);

private:
    friend class World;
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);
    GameObject(std::string name);
    Component* attach(std::unique_ptr<Component> component);
    void propagateActive(bool becameActive);
    // Recomputes the cached hierarchy state of this object and, where it changed, of its descendants.
    void refreshActiveInHierarchy();
    std::unique_ptr<GameObject> detach();

    std::string name_;
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const TemplateNode> source_;
    bool activeSelf_ = true;
    // Cached: every phase of every frame asks it of every component.
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool dying_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
};

// Destroys an object or a component at the end of the frame, or now.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

} // namespace tw
