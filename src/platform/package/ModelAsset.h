// A 3D model read from binary glTF, instantiated as one object tree: a root named after the asset, the
// scene's nodes beneath it with their names, hierarchy and local position, rotation and scale; a mesh
// renderer for each mesh primitive and a static collider made from its mesh.
//
// glTF is right-handed; our world is left-handed. Loading mirrors z: positions, normals and translations
// have z negated, rotations (x, y, z, w) become (-x, -y, z, w) and every triangle's winding is reversed, so a
// vertex at glTF z = +1 stands at z = -1 here. Texture coordinates get v = 1 - v (origin at the bottom left
// as for every image here).
//
// Colliders: a primitive whose mesh is an axis-aligned box gets a BoxCollider, any other a MeshCollider.
// Node extras steer it: {"collider": "none" | "box" | "mesh" | "auto", "trigger": true, "layer": "star",
// "tag": "Finish"}. A node whose mesh has several primitives gets one child object per primitive, named
// "<node>_<index>". Materials come from pbrMetallicRoughness (base colour factor and texture, metallic,
// roughness), the emissive factor (with KHR_materials_emissive_strength), KHR_materials_unlit, alpha mode
// BLEND, and material extras {"shading": "glow" | "unlit" | "lit"}. Images must be embedded (PNG or JPG in a
// buffer view or a data URI); a model never reads files.
#pragma once

#include "platform/json/Json.h"

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class GameObject;

class ModelAsset {
public:
    enum class ColliderHint { Auto, None, Box, Mesh };

    struct Part {
        std::shared_ptr<const MeshData> mesh;
        std::shared_ptr<Material> material;
    };
    struct Node {
        std::string name;
        int parent = -1; // index in nodes(), -1 for a root node of the scene
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 scale{1.f};
        std::vector<Part> parts;
        ColliderHint collider = ColliderHint::Auto;
        bool trigger = false;
        std::string layer;
        std::string tag;
        // The node's glTF extras as written; kept on the instance (ModelExtras) for the game to read.
        Json extras;
    };

    // nullptr with `error` set when the bytes are not a usable binary glTF model.
    static std::shared_ptr<ModelAsset> FromGlb(const uint8_t* data, size_t size, const std::string& name,
                                               std::string* error = nullptr);

    const std::string& name() const { return name_; }
    // Parents before their children.
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }

    // The same model (name, materials) with other nodes, parents before their children: what a game makes of a
    // model before it instantiates it (merging, leaving out).
    std::shared_ptr<ModelAsset> WithNodes(std::vector<Node> nodes) const;

    // Builds the object tree under `parent` (a root of the active scene when null). Meshes and materials are
    // shared by every instance. `objects`, when given, gets the object made for each node, in the order of nodes().
    GameObject* Instantiate(GameObject* parent = nullptr, std::vector<GameObject*>* objects = nullptr) const;

private:
    friend class ModelReader;
    std::string name_;
    std::vector<Node> nodes_;
    std::vector<std::shared_ptr<Material>> materials_;
};

GameObject* Instantiate(const ModelAsset& model, GameObject* parent = nullptr);

} // namespace tw
