/*
 * Attaches an effect to the camera on its own object and supplies the effect's material. OnEnable
 * joins the camera, LateUpdate tries again while none has been found, and OnDisable leaves it.
 * Material() brings the cached material up to date on each call.
 */
#include "diagnostics/ScreenEffectBase.h"

#include "platform/core/GameObject.h"

std::shared_ptr<tw::Material> ScreenEffectBase::Material() {
    // A missing or unsupported shader also empties the cache, so a new material is made once the
    // shader is usable.
    material = CheckShaderAndCreatMat(shader, material);
    return material;
}

std::shared_ptr<tw::Material> ScreenEffectBase::CheckShaderAndCreatMat(const std::shared_ptr<tw::Shader>& s,
                                                                       const std::shared_ptr<tw::Material>& m) {
    if (!s || !s->isSupported()) return nullptr;
    // Returning the same material keeps the values already set on it.
    if (m && m->shader == s) return m;
    // A new material each time the shader changes; one that was handed out earlier stays as it was.
    auto made = std::make_shared<tw::Material>(s);
    made->runtimeOnly = true;
    return made;
}

void ScreenEffectBase::joinCamera() {
    camera_ = gameObject().GetComponent<tw::Camera>();
    if (camera_) camera_->AddEffect(this);
}

void ScreenEffectBase::OnEnable() { joinCamera(); }

void ScreenEffectBase::LateUpdate() {
    if (!camera_) joinCamera();
}

void ScreenEffectBase::OnDisable() {
    if (camera_) camera_->RemoveEffect(this);
    camera_.reset();
}
