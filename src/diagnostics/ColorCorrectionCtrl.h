// A full-screen colour correction: after the camera has drawn, the picture is redrawn with its brightness,
// saturation and contrast changed (1 leaves each as it is).
#pragma once

#include "diagnostics/ScreenEffectBase.h"

#include <memory>

namespace tw {
template <class C> class FieldTable;
}

class ColorCorrectionCtrl : public ScreenEffectBase {
public:
    static constexpr const char* kBrightness = "_Brightness";
    static constexpr const char* kSaturation = "_Saturation";
    static constexpr const char* kContrast = "_Contrast";
    // The shader that comes with the effect, registered under this name.
    static constexpr const char* kShaderName = "Hidden/ColorCorrection";

    float brightness = 1.f;
    float saturation = 1.f;
    float contrast = 1.f;

    void Render(tw::RenderTexture& source, tw::RenderTexture& destination) override;

    static std::shared_ptr<tw::Shader> DefaultShader();
    // Template fields: "shader" (a shader name), "brightness", "saturation", "contrast".
    static void Fields(tw::FieldTable<ColorCorrectionCtrl>& f);
    // Registers the component type "ColorCorrectionCtrl" and its shader.
    static void Register();
};
