// The renderer of a window: OpenGL 3.3 core or OpenGL ES 3.0 through libepoxy, shaders in one GLSL source for
// both. Draws each frame into its own multisampled framebuffer (so screenshots and tests read back exactly
// what was drawn, even from a hidden window), then copies it to the window.
//
// Per frame: one shadow map for the first directional light with shadows, fitted around everything lit;
// per camera: clear or sky gradient, opaque meshes (lit: Blinn-Phong with hemisphere ambient and soft
// shadows; unlit; glow), transparent meshes back to front, additive halos around glow meshes, post effects; at a render
// scale below 1 all that goes into a smaller picture that is stretched onto the frame; then overlays and debug text at
// the frame's full size.
//
// The renderer must be destroyed before its window (it frees its GL objects in the window's context).
#pragma once

#include "platform/render/Renderer.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace tw {

class Texture;
class Window;

struct GlRendererSettings {
    int msaaSamples = 4; // of the frame; clamped to what the GL allows, 0 for none
    int shadowMapSize = 2048;
    int shadowFilterTaps = 16; // of a soft shadow: 16 (4x4), 4 (2x2) or 1, each a bilinear comparison
    // Of the screen's width and height the 3D scene is drawn with (only without multisampling); between
    // `lowestRenderScale` and 1 it follows the measured frame time against `frameBudgetSeconds`.
    float renderScale = 1.f;
    float lowestRenderScale = 1.f;
    double frameBudgetSeconds = 1.0 / 60.0;
};

class GlRenderer final : public Renderer {
public:
    // Throws std::runtime_error when its shaders do not build on this GL.
    explicit GlRenderer(Window& window, const GlRendererSettings& settings = {});
    ~GlRenderer() override;

    bool hasGpu() const override { return true; }
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool IsShaderSupported(const Shader& shader) override;
    void Blit(RenderTexture& source, RenderTexture& destination, const Material* material) override;
    // Polls the window's events itself while no event pump is attached (see platform/render/Window.h).
    void pollEvents() override;

    Window& window() const;
    // The version line (and default precisions on GLES) to put in front of GLSL that overlays compile.
    std::string shaderHeader() const;
    // For overlays: draws a texture over a rectangle of the frame, in pixels from the bottom left, blended.
    void DrawTexture(Texture& texture, float x, float y, float width, float height,
                     const glm::vec4& tint = glm::vec4(1.f));
    int drawCallsLastFrame() const;
    // The scale the 3D scene is drawn with now (see GlRendererSettings::renderScale).
    float renderScale() const;
    // The anisotropic filtering level textures get (1: off, as on software rasterisers).
    float anisotropy() const;

protected:
    void beginFrame() override;
    void renderCamera(Camera& camera) override;
    void prepareOverlays() override;
    void finishOverlays() override;
    void present() override;

private:
    struct State;
    std::unique_ptr<State> s_;
    unsigned appliedQuality_ = 0;
};

} // namespace tw
