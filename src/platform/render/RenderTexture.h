// An image the renderer draws into: a camera's picture on its way through post effects, or the frame itself.
// Only renderers make them; components see them in `ScreenEffect::Render`.
#pragma once

#include <cstdint>

namespace tw {

class RenderTexture {
public:
    RenderTexture(int width, int height, bool isFrame = false) : width_(width), height_(height), frame_(isFrame) {}
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The frame that goes on screen (the last effect's destination), not an intermediate image.
    bool isFrame() const { return frame_; }

    // The GL renderer's handles (0 under the null renderer).
    uint32_t framebuffer = 0;
    uint32_t colorTexture = 0;

private:
    int width_, height_;
    bool frame_;
};

} // namespace tw
