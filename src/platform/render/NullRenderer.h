// The renderer of headless runs: no window and no GPU. Cameras, the screen size and world-to-screen maths
// work as with a window, post effects run their logic on images without pixels, and nothing is drawn.
#pragma once

#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace tw {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(int width = Screen::kDefaultWidth, int height = Screen::kDefaultHeight);
    void resize(int width, int height) { setSize(width, height, 96.f); }

    bool hasGpu() const override { return false; }
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    // Without a compiler to ask, a shader with a source counts as supported.
    bool IsShaderSupported(const Shader& shader) override;
    void Blit(RenderTexture& source, RenderTexture& destination, const Material* material) override;

    // Cameras drawn in the last frame, in drawing order.
    const std::vector<Camera*>& camerasLastFrame() const { return drawn_; }
    // Blits asked for in the last frame.
    int blitsLastFrame() const { return blits_; }

protected:
    void beginFrame() override;
    void renderCamera(Camera& camera) override;

private:
    std::vector<Camera*> drawn_;
    int blits_ = 0;
};

} // namespace tw
