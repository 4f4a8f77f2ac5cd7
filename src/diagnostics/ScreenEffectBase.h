// The base of full-screen effects on a camera: holds the effect's shader and makes its material from it on
// demand. While enabled, the effect is in the post-effect list of the camera on the same object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ScreenEffect.h"
#include "platform/render/Shader.h"

#include <memory>

class ScreenEffectBase : public tw::Component, public tw::ScreenEffect {
public:
    std::shared_ptr<tw::Shader> shader;
    std::shared_ptr<tw::Material> material;

    // The usable material, or none when there is no shader or this device cannot run it.
    std::shared_ptr<tw::Material> Material();

    void OnEnable() override;
    void OnDisable() override;
    // A camera added to the object after the effect is found here.
    void LateUpdate() override;

private:
    void joinCamera();
    std::shared_ptr<tw::Material> CheckShaderAndCreatMat(const std::shared_ptr<tw::Shader>& shader,
                                                         const std::shared_ptr<tw::Material>& material);
    tw::Ref<tw::Camera> camera_;
};
