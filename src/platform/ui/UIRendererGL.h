// The OpenGL backend of the UI draw list (GL 3.3 core or GLES 3.0): one shader, one streamed vertex
// buffer, textures uploaded on first use and refreshed when their pixels change (the GL renderer's copies). The
// renderer calls DrawOverlay after its 3D pass with the GL context current.
#pragma once

#include "platform/render/Renderer.h"

#include "platform/render/Texture.h"
#include "platform/ui/DrawList.h"

#include <cstdint>
#include <memory>

namespace tw {

class GlProgram;

class UIRendererGL final : public RenderOverlay {
public:
    UIRendererGL();
    ~UIRendererGL() override;
    UIRendererGL(const UIRendererGL&) = delete;
    UIRendererGL& operator=(const UIRendererGL&) = delete;

    // Needs a current context. False (with an error line) when the shaders do not build.
    bool Init(bool gles = false);
    // Frees the GL objects; the context must still be current.
    void Shutdown();
    bool ready() const { return program_ != nullptr; }

    // Draws the list into the bound framebuffer, which is `widthPx` x `heightPx`.
    void Draw(const UIDrawList& list, int widthPx, int heightPx);
    // Lays the UI out for this screen size, builds the draw list and draws it.
    void DrawOverlay(int widthPx, int heightPx) override;

    // Uploads or refreshes a texture and returns its GL name (0 without a context). The copy is the GL
    // renderer's own (one per texture and context): rows bottom first, so v = 0 is the bottom of the image.
    static uint32_t EnsureTexture(Texture& texture);

private:
    std::unique_ptr<GlProgram> program_;
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    bool ownsTextureContext_ = false;
};

} // namespace tw
