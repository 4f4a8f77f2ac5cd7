// Templates: a tree of objects with components and their field values, kept as data. Components declare
// their fields once (a static `Fields` function); instantiating a template builds fresh objects, sets the
// fields and binds references to other objects or components of the same tree by path.
//
// Template JSON:
//   { "name": "Ball", "active": true, "layer": "player", "tag": "Player",
//     "position": [0,0,0], "rotation": [0,0,0] (Euler degrees), "scale": [1,1,1],
//     "components": [ { "type": "SphereCollider", "radius": 0.5 }, ... ],
//     "children": [ { ... }, { "template": "star", "name": "Star" } ] }
// A reference field is { "ref": "Child/Grandchild" } (the path from the template's root; "" is the root).
// A template field is { "template": "name" } or an inline template object.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/json/Json.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tw {

struct TemplateNode;
using TemplatePtr = std::shared_ptr<const TemplateNode>;

struct ComponentSpec {
    std::string type;
    Json fields;
};

struct TemplateNode {
    std::string name;
    bool active = true;
    std::string layer;
    std::string tag;
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};
    glm::vec3 scale{1.f};
    std::vector<ComponentSpec> components;
    std::vector<TemplatePtr> children;
    std::string source; // where it was read from, for error messages
};

class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Context of one instantiation: resolves reference paths against the new tree.
class BindContext {
public:
    BindContext(GameObject& root, std::string source) : root_(root), source_(std::move(source)) {}
    GameObject* ResolveObject(const Json& value) const;
    GameObject& root() const { return root_; }
    const std::string& source() const { return source_; }

private:
    GameObject& root_;
    std::string source_;
};

// Converts a field's JSON to a value. Specialise for types that templates set.
template <class T, class = void> struct FieldCodec {
    static void Read(const Json& j, T& out, const BindContext&) { ReadJsonValue(j, out); }
};

template <class T> struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, const BindContext& ctx) {
        GameObject* target = ctx.ResolveObject(j);
        if (!target) {
            out.reset();
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            out = target;
        } else {
            T* c = target->GetComponent<T>();
            if (!c) throw TemplateError("no component of the referenced type on \"" + target->name() + "\"");
            out = c;
        }
    }
};

template <> struct FieldCodec<TemplatePtr> {
    static void Read(const Json& j, TemplatePtr& out, const BindContext& ctx);
};

template <class C> class FieldTable {
public:
    using Setter = std::function<void(C&, const Json&, const BindContext&)>;

    template <class M> FieldTable& field(const std::string& name, M C::*member) {
        setters_[name] = [member](C& c, const Json& j, const BindContext& ctx) {
            FieldCodec<M>::Read(j, c.*member, ctx);
        };
        return *this;
    }
    FieldTable& custom(const std::string& name, Setter setter) {
        setters_[name] = std::move(setter);
        return *this;
    }
    const std::map<std::string, Setter>& setters() const { return setters_; }

private:
    std::map<std::string, Setter> setters_;
};

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Binder = std::function<void(Component&, const std::string&, const Json&, const BindContext&)>;

    template <class C> static void Add(const std::string& typeName) {
        auto table = std::make_shared<FieldTable<C>>();
        if constexpr (requires(FieldTable<C> & t) { C::Fields(t); }) C::Fields(*table);
        Entry e;
        e.factory = [] { return std::unique_ptr<Component>(new C()); };
        e.bind = [table, typeName](Component& comp, const std::string& field, const Json& value,
                                   const BindContext& ctx) {
            auto it = table->setters().find(field);
            if (it == table->setters().end())
                throw TemplateError("component " + typeName + " has no field \"" + field + "\"");
            it->second(static_cast<C&>(comp), value, ctx);
        };
        entries()[typeName] = std::move(e);
    }

    static bool Has(const std::string& typeName) { return entries().count(typeName) > 0; }
    // Creates a component of the named type (not yet attached); nullptr for an unknown type.
    static std::unique_ptr<Component> Create(const std::string& typeName);
    static void Bind(Component& component, const std::string& field, const Json& value, const BindContext& ctx);

private:
    struct Entry {
        Factory factory;
        Binder bind;
    };
    static std::map<std::string, Entry>& entries();
};

class Template {
public:
    // Reads a template tree. Throws TemplateError naming `source` on malformed input.
    static TemplatePtr Parse(const Json& json, const std::string& source);
    static TemplatePtr ParseText(std::string_view text, const std::string& source);

    // Builds the tree under `parent` (a root of the target scene when null). Lifecycle hooks run once every
    // object exists and every field is bound. On a malformed template nothing is left behind and the error
    // is thrown.
    static GameObject* Instantiate(const TemplatePtr& node, GameObject* parent = nullptr);
};

// Named templates that fields and children can refer to.
class TemplateLibrary {
public:
    static void Add(const std::string& name, TemplatePtr node);
    static TemplatePtr Find(const std::string& name);
    static void Clear();
};

// A copy of a live object: its template instantiated again, under `parent`.
GameObject* Instantiate(GameObject& original, GameObject* parent = nullptr);

} // namespace tw
