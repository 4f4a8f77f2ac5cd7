/*
 * Parses JSON into shared template nodes and turns those nodes into live object trees. Parsing
 * resolves named templates and checks component types, so both must be registered before any text
 * that uses them is parsed. Instantiation then works in two passes, first creating all objects and
 * components, then binding their fields, and activates the root last. The component registry and
 * the template library are process-wide maps that both stages draw on.
 */
#include "platform/core/Template.h"

#include "platform/core/Layers.h"
#include "platform/core/Scene.h"

namespace tw {

// The map is a function-local static, built on first use, so a registration made during static
// initialisation finds it ready.
std::map<std::string, ComponentRegistry::Entry>& ComponentRegistry::entries() {
    static std::map<std::string, Entry> e;
    return e;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto it = entries().find(typeName);
    if (it == entries().end()) return nullptr;
    auto c = it->second.factory();
    // Bind looks the entry up again by this name, so a component must carry it before any field is
    // set.
    c->typeName_ = typeName;
    return c;
}

// The entry's binder casts to the registered class without a check, so the component's type name
// must match its real class.
void ComponentRegistry::Bind(Component& component, const std::string& field, const Json& value,
                             const BindContext& ctx) {
    auto it = entries().find(component.typeName());
    if (it == entries().end()) throw TemplateError("unknown component type " + component.typeName());
    it->second.bind(component, field, value, ctx);
}

// Returns nullptr for JSON null alone. A path that finds nothing throws, so a misspelt path is not
// mistaken for an empty reference.
GameObject* BindContext::ResolveObject(const Json& value) const {
    if (value.is_null()) return nullptr;
    // Accepts both {"ref": "Child"} and the bare string "Child".
    const Json* path = value.is_object() ? FindMember(value, "ref") : &value;
    if (!path || !path->is_string()) throw TemplateError(source_ + ": a reference needs {\"ref\": \"path\"}");
    GameObject* found = root_.Find(path->get<std::string>());
    if (!found) throw TemplateError(source_ + ": no object at \"" + path->get<std::string>() + "\"");
    return found;
}

namespace {

std::map<std::string, TemplatePtr>& library() {
    static std::map<std::string, TemplatePtr> lib;
    return lib;
}

// The fallback is the node's current value, so a key left out keeps what a base template supplied,
// or the default when there is no base.
glm::vec3 readVec(const Json& node, const char* key, glm::vec3 fallback, const std::string& source) {
    const Json* v = FindMember(node, key);
    if (!v) return fallback;
    try {
        glm::vec3 out = fallback;
        ReadJsonValue(*v, out);
        return out;
    } catch (const JsonError& e) {
        throw TemplateError(source + ": \"" + key + "\": " + e.what());
    }
}

// Builds one node and, by recursion, its children. With a "template" key it starts from a copy of
// the named node: scalar keys replace the copied values, while components and children are
// appended. A base with two components and a reference listing one more gives three.
std::shared_ptr<TemplateNode> parseNode(const Json& j, const std::string& source) {
    if (!j.is_object()) throw TemplateError(source + ": a template node must be an object");
    std::shared_ptr<TemplateNode> base;
    if (const Json* ref = FindMember(j, "template")) {
        if (!ref->is_string()) throw TemplateError(source + ": \"template\" must name a template");
        TemplatePtr found = TemplateLibrary::Find(ref->get<std::string>());
        if (!found) throw TemplateError(source + ": unknown template \"" + ref->get<std::string>() + "\"");
        // The copy is made at parse time, so replacing the library entry later leaves this node
        // unchanged. Child nodes are shared, not cloned, which works because they are held as
        // const.
        base = std::make_shared<TemplateNode>(*found);
    } else {
        base = std::make_shared<TemplateNode>();
    }
    TemplateNode& n = *base;
    n.source = source;
    auto str = [&](const char* key, std::string& out) {
        if (const Json* v = FindMember(j, key)) {
            if (!v->is_string()) throw TemplateError(source + ": \"" + key + "\" must be a string");
            out = v->get<std::string>();
        }
    };
    str("name", n.name);
    str("layer", n.layer);
    str("tag", n.tag);
    if (const Json* a = FindMember(j, "active")) {
        if (!a->is_boolean()) throw TemplateError(source + ": \"active\" must be true or false");
        n.active = a->get<bool>();
    }
    n.position = readVec(j, "position", n.position, source);
    n.rotation = readVec(j, "rotation", n.rotation, source);
    n.scale = readVec(j, "scale", n.scale, source);
    if (const Json* comps = FindMember(j, "components")) {
        if (!comps->is_array()) throw TemplateError(source + ": \"components\" must be an array");
        for (auto& c : *comps) {
            const Json* type = FindMember(c, "type");
            if (!type || !type->is_string()) throw TemplateError(source + ": a component needs a \"type\"");
            std::string typeName = type->get<std::string>();
            // Checking the type here makes an unknown one fail before any object exists. Field
            // names are not checked until binding.
            if (!ComponentRegistry::Has(typeName))
                throw TemplateError(source + ": unknown component type \"" + typeName + "\"");
            ComponentSpec spec{typeName, Json::object()};
            // Everything but the type is kept as raw JSON for the binder: {"type":
            // "SphereCollider", "radius": 0.5} leaves the fields {"radius": 0.5}.
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type") spec.fields[it.key()] = it.value();
            n.components.push_back(std::move(spec));
        }
    }
    if (const Json* kids = FindMember(j, "children")) {
        if (!kids->is_array()) throw TemplateError(source + ": \"children\" must be an array");
        for (auto& k : *kids) n.children.push_back(parseNode(k, source));
    }
    return base;
}

// Pairs a new object with the node holding its field values. The node pointer is not owning; the
// TemplatePtr passed to Instantiate keeps the tree alive while these records are used.
struct UnboundObject {
    GameObject* object;
    const TemplateNode* node;
};

// Creates an object before its children and records each in that order, so the root is the first
// record. Field values are left for Instantiate to bind.
GameObject* build(const TemplatePtr& node, GameObject* parent, std::vector<UnboundObject>& out, bool root) {
    GameObject* obj = GameObject::Create(node->name, parent);
    // Recorded before the layer lookup can throw, so that the cleanup in Instantiate can find the
    // root.
    out.push_back({obj, node.get()});
    // Every object keeps its own node, not just the root, so a child can later be copied by
    // itself.
    obj->setSourceTemplate(node);
    // The root stays inactive until every field is bound, so no hook sees a half-made tree.
    obj->SetActive(root ? false : node->active);
    if (!node->layer.empty()) {
        int layer = Layers::NameToLayer(node->layer);
        if (layer < 0) throw TemplateError(node->source + ": unknown layer \"" + node->layer + "\"");
        obj->setLayer(layer);
    }
    if (!node->tag.empty()) obj->setTag(node->tag);
    obj->transform().setLocalPosition(node->position);
    obj->transform().setLocalEulerAngles(node->rotation);
    obj->transform().setLocalScale(node->scale);
    // Components are added in node order because Instantiate matches them to their specs by index.
    for (auto& c : node->components) obj->AddComponent(ComponentRegistry::Create(c.type));
    for (auto& child : node->children) build(child, obj, out, false);
    return obj;
}

} // namespace

void FieldCodec<TemplatePtr>::Read(const Json& j, TemplatePtr& out, const BindContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (j.is_string()) {
        out = TemplateLibrary::Find(j.get<std::string>());
        if (!out) throw TemplateError(ctx.source() + ": unknown template \"" + j.get<std::string>() + "\"");
        return;
    }
    // A lone "template" key shares the library's node. With further keys, as in {"template":
    // "star", "name": "Star"}, the object goes to Parse, which makes an altered copy.
    if (const Json* name = FindMember(j, "template"); name && j.size() == 1) {
        FieldCodec<TemplatePtr>::Read(*name, out, ctx);
        return;
    }
    out = Template::Parse(j, ctx.source());
}

TemplatePtr Template::Parse(const Json& json, const std::string& source) { return parseNode(json, source); }

TemplatePtr Template::ParseText(std::string_view text, const std::string& source) {
    try {
        return Parse(ParseJson(text), source);
    } catch (const JsonError& e) {
        throw TemplateError(source + ": " + e.what());
    }
}

GameObject* Template::Instantiate(const TemplatePtr& node, GameObject* parent) {
    if (!node) throw TemplateError("no template to instantiate");
    std::vector<UnboundObject> made;
    GameObject* root = nullptr;
    try {
        root = build(node, parent, made, true);
        BindContext ctx(*root, node->source);
        // Binding waits until the whole tree exists, since a reference may point to an object or
        // component created later than the one that holds it.
        for (auto& p : made) {
            const auto& comps = p.object->components();
            for (size_t i = 0; i < p.node->components.size() && i < comps.size(); ++i) {
                const ComponentSpec& spec = p.node->components[i];
                for (auto it = spec.fields.begin(); it != spec.fields.end(); ++it) {
                    try {
                        ComponentRegistry::Bind(*comps[i], it.key(), it.value(), ctx);
                    } catch (const TemplateError&) {
                        throw;
                    } catch (const std::exception& e) {
                        // Other exceptions don't say where they arose, so the object, component
                        // and field are added, as in "Ball/SphereCollider.radius".
                        throw TemplateError(node->source + ": " + p.object->name() + "/" + spec.type + "." + it.key() +
                                            ": " + e.what());
                    }
                }
            }
        }
    } catch (...) {
        // The first record is the root, so destroying it takes down the partly built tree. The
        // list is empty if creating the root itself failed.
        if (!made.empty()) DestroyImmediate(made.front().object);
        throw;
    }
    root->SetActive(node->active);
    return root;
}

// An existing entry of the same name is replaced; holders of the old node keep it alive through
// their shared pointers.
void TemplateLibrary::Add(const std::string& name, TemplatePtr node) { library()[name] = std::move(node); }

TemplatePtr TemplateLibrary::Find(const std::string& name) {
    auto it = library().find(name);
    return it == library().end() ? nullptr : it->second;
}

void TemplateLibrary::Clear() { library().clear(); }

// Copies from the template, not from the live state, so fields changed since the original was made
// return to their template values. Only the name comes from the live object.
GameObject* Instantiate(GameObject& original, GameObject* parent) {
    const TemplatePtr& source = original.sourceTemplate();
    if (!source) throw TemplateError("\"" + original.name() + "\" was not made from a template and cannot be copied");
    GameObject* copy = Template::Instantiate(source, parent);
    // The template has already been instantiated and activated here, so hooks run by that step see
    // the template's name, not this one.
    copy->setName(original.name() + "(Clone)");
    return copy;
}

} // namespace tw
