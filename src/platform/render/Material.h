// How a surface is shaded: base colour and texture, emission, and the shading model.
#pragma once

#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace tw {

enum class ShadingModel { Lit, Unlit, Glow };

struct Material {
    std::string name;
    glm::vec4 color{1.f};
    std::shared_ptr<Texture> texture;
    glm::vec3 emission{0.f};
    float smoothness = 0.3f;
    float metallic = 0.f;
    ShadingModel shading = ShadingModel::Lit;
    bool transparent = false;
};

} // namespace tw
