// Draws a mesh with a material at its object's transform.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

#include <memory>

namespace tw {

class MeshRenderer : public Component {
public:
    std::shared_ptr<const MeshData> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;
};

} // namespace tw
