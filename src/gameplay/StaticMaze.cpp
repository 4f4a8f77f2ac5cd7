#include "gameplay/StaticMaze.h"

#include "platform/core/GameObject.h"
#include "platform/package/ModelAsset.h"
#include "platform/physics/Colliders.h"

#include <map>
#include <memory>
#include <vector>

namespace {

using Node = tw::ModelAsset::Node;
using Hint = tw::ModelAsset::ColliderHint;

struct TileBox {
    glm::vec3 center, size;
};

// What the tiles under one parent node become.
struct Merged {
    std::vector<const tw::Material*> order; // materials as first met
    std::map<const tw::Material*, std::shared_ptr<tw::MeshData>> meshes;
    std::map<const tw::Material*, std::shared_ptr<tw::Material>> materials;
    std::vector<TileBox> boxes;
    int firstTile = -1;
};

bool HasBoxCollider(const Node& node) {
    return node.collider == Hint::Box || (node.collider == Hint::Auto && node.parts.front().mesh->isAxisAlignedBox());
}

// A tile draws one mesh where a translation puts it and collides, if at all, as its mesh's box; nothing makes it
// an object of its own (children, a trigger, a layer, a tag, extras beyond the collider's).
bool IsTile(const Node& node, bool hasChildren) {
    if (node.parent < 0 || hasChildren || node.parts.size() != 1 || !node.parts.front().mesh) return false;
    if (node.rotation != glm::quat(1, 0, 0, 0) || node.scale != glm::vec3(1.f)) return false;
    if (node.trigger || !node.layer.empty() || !node.tag.empty()) return false;
    for (auto it = node.extras.begin(); it != node.extras.end(); ++it)
        if (it.key() != "collider") return false;
    return node.collider == Hint::None || HasBoxCollider(node);
}

void Append(tw::MeshData& to, const tw::MeshData& from, const glm::vec3& offset) {
    const auto base = static_cast<uint32_t>(to.positions.size());
    for (const glm::vec3& p : from.positions) to.positions.push_back(p + offset);
    for (size_t i = 0; i < from.positions.size(); ++i) {
        to.normals.push_back(i < from.normals.size() ? from.normals[i] : glm::vec3(0, 1, 0));
        to.uvs.push_back(i < from.uvs.size() ? from.uvs[i] : glm::vec2(0.f));
        // A mesh without vertex colours draws as white ones.
        to.colors.push_back(i < from.colors.size() ? from.colors[i] : glm::vec4(1.f));
    }
    for (uint32_t index : from.indices) to.indices.push_back(base + index);
}

} // namespace

tw::GameObject* InstantiateMaze(const tw::ModelAsset& model) {
    const std::vector<Node>& nodes = model.nodes();
    std::vector<bool> hasChildren(nodes.size(), false);
    for (const Node& n : nodes)
        if (n.parent >= 0) hasChildren[static_cast<size_t>(n.parent)] = true;

    std::map<int, Merged> byParent;
    std::vector<bool> tile(nodes.size(), false);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (!IsTile(n, hasChildren[i])) continue;
        tile[i] = true;
        Merged& m = byParent[n.parent];
        if (m.firstTile < 0) m.firstTile = static_cast<int>(i);
        const tw::ModelAsset::Part& part = n.parts.front();
        const tw::Material* key = part.material.get();
        auto& mesh = m.meshes[key];
        if (!mesh) {
            mesh = std::make_shared<tw::MeshData>();
            m.order.push_back(key);
            m.materials[key] = part.material;
        }
        Append(*mesh, *part.mesh, n.position);
        if (n.collider != Hint::None) {
            // As the tile's own collider would stand: its place, plus its mesh's centre.
            const tw::MeshData& d = *part.mesh;
            m.boxes.push_back({n.position + (d.boundsMin + d.boundsMax) * 0.5f, d.boundsMax - d.boundsMin});
        }
    }
    if (byParent.empty()) return model.Instantiate();

    // The nodes that stay, with the merged ones where each parent's first tile was.
    std::vector<Node> kept;
    std::vector<int> newIndex(nodes.size(), -1);
    std::vector<std::pair<int, const Merged*>> colliderHolders; // node index in `kept`, its tiles
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (tile[i]) {
            const Merged& m = byParent.at(n.parent);
            if (m.firstTile != static_cast<int>(i)) continue;
            const int parent = newIndex[static_cast<size_t>(n.parent)];
            const std::string& parentName = nodes[static_cast<size_t>(n.parent)].name;
            for (const tw::Material* key : m.order) {
                Node merged;
                merged.name = parentName + "_" + (key && !key->name.empty() ? key->name : "mesh");
                merged.parent = parent;
                merged.collider = Hint::None;
                std::shared_ptr<tw::MeshData> mesh = m.meshes.at(key);
                mesh->name = merged.name;
                mesh->computeBounds();
                merged.parts.push_back({std::move(mesh), m.materials.at(key)});
                kept.push_back(std::move(merged));
            }
            if (!m.boxes.empty()) {
                Node holder;
                holder.name = parentName + "_colliders";
                holder.parent = parent;
                colliderHolders.emplace_back(static_cast<int>(kept.size()), &m);
                kept.push_back(std::move(holder));
            }
            continue;
        }
        Node copy = n;
        if (copy.parent >= 0) copy.parent = newIndex[static_cast<size_t>(copy.parent)];
        newIndex[i] = static_cast<int>(kept.size());
        kept.push_back(std::move(copy));
    }

    std::vector<tw::GameObject*> objects;
    tw::GameObject* root = model.WithNodes(std::move(kept))->Instantiate(nullptr, &objects);
    for (auto [index, merged] : colliderHolders) {
        tw::GameObject* holder = objects[static_cast<size_t>(index)];
        // Enabled together, in the tiles' order: the compound shape gets its children as from the tiles.
        holder->SetActive(false);
        for (const TileBox& b : merged->boxes) {
            auto* box = holder->AddComponent<tw::BoxCollider>();
            box->setCenter(b.center);
            box->setSize(b.size);
        }
        holder->SetActive(true);
    }
    return root;
}
