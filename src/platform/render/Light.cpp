/*
 * Keeps the list of enabled lights and reads a light's settings from a template. OnEnable and
 * OnDisable maintain the shared list that allLights returns and ShadowCaster searches, so a
 * disabled light cannot cast shadows.
 */
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/EnabledList.h"

namespace tw {

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

const std::vector<Light*>& Light::allLights() { return EnabledList<Light>::items(); }

Light* Light::ShadowCaster() {
    // The list is in enabling order, so disabling and enabling a light again can hand the shadows
    // to another one. Callers must expect null when no light qualifies.
    for (Light* l : allLights())
        if (l->type == LightType::Directional && l->shadows != LightShadows::None) return l;
    return nullptr;
}

void Light::OnEnable() { EnabledList<Light>::add(this); }

void Light::OnDisable() { EnabledList<Light>::remove(this); }

void Light::Fields(FieldTable<Light>& f) {
    f.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowBias", &Light::shadowBias)
        .field("shadowNormalBias", &Light::shadowNormalBias)
        .field("shadowSoftness", &Light::shadowSoftness);
    // Case is ignored, and an unknown word throws before the light's value is touched.
    f.custom("shadows", [](Light& l, const Json& j, const BindContext&) {
        std::string s = j.get<std::string>();
        if (EqualsIgnoreCase(s, "None"))
            l.shadows = LightShadows::None;
        else if (EqualsIgnoreCase(s, "Hard"))
            l.shadows = LightShadows::Hard;
        else if (EqualsIgnoreCase(s, "Soft"))
            l.shadows = LightShadows::Soft;
        else
            throw TemplateError("unknown shadows \"" + s + "\" (None, Hard or Soft)");
    });
    // Directional is the one accepted type; other names are refused, not replaced by a default.
    f.custom("type", [](Light& l, const Json& j, const BindContext&) {
        if (!EqualsIgnoreCase(j.get<std::string>(), "Directional"))
            throw TemplateError("unknown light type \"" + j.get<std::string>() + "\" (Directional)");
        l.type = LightType::Directional;
    });
}

} // namespace tw
