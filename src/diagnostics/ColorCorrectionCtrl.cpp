/*
 * Redraws the camera picture through a shader fed with three numbers. Register publishes the
 * built-in shader and the component type, the template fields choose a shader and the values, and
 * Render sends the values to the material on each call.
 */
#include "diagnostics/ColorCorrectionCtrl.h"

#include "platform/core/Template.h"
#include "platform/render/Graphics.h"

namespace {
// Brightness scales, saturation blends with the picture's grey (Rec. 709 luminance), contrast stretches about
// middle grey.
const char* const kColorCorrectionSource = R"(
uniform float _Brightness;
uniform float _Saturation;
uniform float _Contrast;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec3 rgb = c.rgb * _Brightness;
    float grey = dot(rgb, vec3(0.2126, 0.7152, 0.0722));
    rgb = mix(vec3(grey), rgb, _Saturation);
    rgb = (rgb - 0.5) * _Contrast + 0.5;
    fragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
)";
} // namespace

// Created on the first call and then shared, so every caller gets the same shader object.
std::shared_ptr<tw::Shader> ColorCorrectionCtrl::DefaultShader() {
    static const auto shader = std::make_shared<tw::Shader>(kShaderName, kColorCorrectionSource);
    return shader;
}

void ColorCorrectionCtrl::Render(tw::RenderTexture& source, tw::RenderTexture& destination) {
    std::shared_ptr<tw::Material> m = Material();
    // Without a material the picture is copied unchanged, so the destination still receives an
    // image.
    if (!m) {
        tw::Graphics::Blit(source, destination);
        return;
    }
    // With brightness 2 and contrast 1.5, a grey of 0.4 becomes 0.8, then (0.8 - 0.5) * 1.5 + 0.5
    // = 0.95; saturation leaves grey as it is.
    m->SetFloat(kBrightness, brightness);
    m->SetFloat(kSaturation, saturation);
    m->SetFloat(kContrast, contrast);
    tw::Graphics::Blit(source, destination, *m);
}

void ColorCorrectionCtrl::Fields(tw::FieldTable<ColorCorrectionCtrl>& f) {
    f.field("brightness", &ColorCorrectionCtrl::brightness)
        .field("saturation", &ColorCorrectionCtrl::saturation)
        .field("contrast", &ColorCorrectionCtrl::contrast);
    f.custom("shader", [](ColorCorrectionCtrl& c, const tw::Json& j, const tw::BindContext&) {
        // An explicit null clears the shader, while an unknown name is an error and stops with a
        // TemplateError.
        if (j.is_null()) {
            c.shader.reset();
            return;
        }
        c.shader = tw::Shader::Find(j.get<std::string>());
        if (!c.shader) throw tw::TemplateError("unknown shader \"" + j.get<std::string>() + "\"");
    });
}

void ColorCorrectionCtrl::Register() {
    tw::Shader::Register(DefaultShader());
    // The check lets Register run again without adding the type twice.
    if (!tw::ComponentRegistry::Has("ColorCorrectionCtrl"))
        tw::ComponentRegistry::Add<ColorCorrectionCtrl>("ColorCorrectionCtrl");
}
