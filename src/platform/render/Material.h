// How a surface is shaded: base colour and texture, emission, and the shading model; or, with a shader, how a
// full-screen pass redraws an image (post effects).
#pragma once

#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

namespace tw {

// Lit: direct light with shadows, hemisphere ambient and a specular highlight. Unlit: colour times texture.
// Glow: emissive, unaffected by light, with an additive halo around the mesh (stars, pickups).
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
    // Radius of the glow halo as a multiple of the mesh's bounding radius; 0 draws none.
    float glowHalo = 2.6f;

    // Full-screen passes only: the shader and the named floats it reads.
    std::shared_ptr<Shader> shader;
    std::map<std::string, float> floats;
    // Made at run time; never written back into a scene or template.
    bool runtimeOnly = false;

    Material() = default;
    explicit Material(std::shared_ptr<Shader> s) : shader(std::move(s)) {
        if (shader) name = shader->name();
    }

    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    float GetFloat(const std::string& property, float fallback = 0.f) const {
        auto it = floats.find(property);
        return it == floats.end() ? fallback : it->second;
    }
    bool HasFloat(const std::string& property) const { return floats.count(property) > 0; }
};

} // namespace tw
