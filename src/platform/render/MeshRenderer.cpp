/*
 * Lists the enabled mesh renderers, computes their world bounds and reads their mesh and material
 * from a template. The template readers look names up in the mesh and texture libraries and throw
 * TemplateError for unknown ones, so a misspelt name fails at load instead of drawing nothing.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/EnabledList.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextureLibrary.h"

#include <algorithm>
#include <limits>

namespace tw {

namespace {
ShadingModel readShading(const std::string& s) {
    if (EqualsIgnoreCase(s, "Lit")) return ShadingModel::Lit;
    if (EqualsIgnoreCase(s, "Unlit")) return ShadingModel::Unlit;
    if (EqualsIgnoreCase(s, "Glow")) return ShadingModel::Glow;
    throw TemplateError("unknown shading \"" + s + "\" (Lit, Unlit or Glow)");
}
} // namespace

const std::vector<MeshRenderer*>& MeshRenderer::allRenderers() { return EnabledList<MeshRenderer>::items(); }

void MeshRenderer::OnEnable() { EnabledList<MeshRenderer>::add(this); }

void MeshRenderer::OnDisable() { EnabledList<MeshRenderer>::remove(this); }

// Transforms all eight corners, because under rotation any of them can become an extreme. Without
// a mesh the box shrinks to the object's position. The result relies on the mesh's bounds having
// been computed.
void MeshRenderer::worldBounds(glm::vec3& outMin, glm::vec3& outMax) const {
    glm::vec3 lo = mesh ? mesh->boundsMin : glm::vec3(0.f), hi = mesh ? mesh->boundsMax : glm::vec3(0.f);
    glm::mat4 m = transform().localToWorldMatrix();
    // Starts inverted, so the first corner replaces both ends.
    outMin = glm::vec3(std::numeric_limits<float>::max());
    outMax = -outMin;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks low or high on one axis: i = 5 (binary 101) takes hi.x, lo.y and
        // hi.z.
        glm::vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.f));
        outMin = glm::min(outMin, w);
        outMax = glm::max(outMax, w);
    }
}

void MeshRenderer::Fields(FieldTable<MeshRenderer>& f) {
    f.field("castShadows", &MeshRenderer::castShadows).field("receiveShadows", &MeshRenderer::receiveShadows);
    f.custom("mesh", [](MeshRenderer& r, const Json& j, const BindContext&) {
        std::string name = j.get<std::string>();
        // The mesh is shared with the library and with other renderers, which is why it is held as
        // const.
        r.mesh = MeshLibrary::Find(name);
        if (!r.mesh) throw TemplateError("unknown mesh \"" + name + "\"");
    });
    f.custom("material", [](MeshRenderer& r, const Json& j, const BindContext&) {
        if (!j.is_object()) throw TemplateError("a material must be an object of material fields");
        // Built aside and assigned only at the end, so a bad field throws without disturbing the
        // renderer's current material. Fields left out keep the defaults of Material.
        auto m = std::make_shared<Material>();
        if (const Json* v = FindMember(j, "name")) m->name = v->get<std::string>();
        if (const Json* v = FindMember(j, "color")) ReadJsonValue(*v, m->color);
        if (const Json* v = FindMember(j, "emission")) ReadJsonValue(*v, m->emission);
        if (const Json* v = FindMember(j, "smoothness")) ReadJsonValue(*v, m->smoothness);
        if (const Json* v = FindMember(j, "metallic")) ReadJsonValue(*v, m->metallic);
        if (const Json* v = FindMember(j, "transparent")) ReadJsonValue(*v, m->transparent);
        if (const Json* v = FindMember(j, "glowHalo")) ReadJsonValue(*v, m->glowHalo);
        if (const Json* v = FindMember(j, "shading")) m->shading = readShading(v->get<std::string>());
        if (const Json* v = FindMember(j, "texture")) {
            m->texture = TextureLibrary::Find(v->get<std::string>());
            if (!m->texture) throw TemplateError("unknown texture \"" + v->get<std::string>() + "\"");
        }
        r.material = std::move(m);
    });
}

} // namespace tw
