// The OpenGL backend of the UI draw list (GL 3.3 core or GLES 3.0): one shader, one streamed vertex
// buffer, textures uploaded on first use and refreshed when their pixels change. The renderer calls
// DrawOverlay after its 3D pass with the GL context current.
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
    // Frees the GL objects and every texture uploaded through EnsureTexture; the context must still be current.
    void Shutdown();
    bool ready() const { return program_ != nullptr; }

    // Draws the list into the bound framebuffer, which is `widthPx` x `heightPx`.
    void Draw(const UIDrawList& list, int widthPx, int heightPx);
    // Lays the UI out for this screen size, builds the draw list and draws it.
    void DrawOverlay(int widthPx, int heightPx) override;

    // Uploads or refreshes a texture and returns its GL name (0 without a context).
    static uint32_t EnsureTexture(Texture& texture);
    // Deletes the GL copies of every texture uploaded here (before their context goes away).
    static void ReleaseTextures();

private:
    std::unique_ptr<GlProgram> program_;
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
};

} // namespace tw
