// Draws a mesh with a material at its object's transform.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

#include <memory>
#include <vector>

namespace tw {

template <class C> class FieldTable;

class MeshRenderer : public Component {
public:
    std::shared_ptr<const MeshData> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh's bounds moved into world space (an axis-aligned box around the transformed box).
    void worldBounds(glm::vec3& min, glm::vec3& max) const;

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<MeshRenderer*>& allRenderers();

    // Template fields: "mesh" names a mesh of the mesh library (the built-in primitives "Quad", "Plane",
    // "Cube", "Sphere", "Cylinder", "Star"); "material" is an object with the material's fields:
    // {"color": [r,g,b,a], "texture": "builtin/ball", "emission": [r,g,b], "smoothness": 0.5, "metallic": 0,
    //  "shading": "Lit" | "Unlit" | "Glow", "transparent": false, "glowHalo": 2.6}; every instance gets its own.
    static void Fields(FieldTable<MeshRenderer>& f);
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace tw
