/*
 * Draws a UIDrawList with OpenGL, using one shader program and one set of buffers. Init builds
 * them and must succeed before Draw does anything; Shutdown frees them and allows another Init.
 * DrawOverlay is the path for a whole frame: it has UISystem build the list and passes it to Draw,
 * which uploads vertices and indices once and then issues a draw call per non-empty command.
 * Positions and clip rectangles are in pixels from the bottom left corner, and clipping is done in
 * the fragment shader.
 */
#include "platform/ui/UIRendererGL.h"

#include "platform/log/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlTextures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

#include "platform/render/GlApi.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tw {

namespace {

// Maps pixels to clip space: on a screen 1920 pixels wide, x = 480 gives 480 / 1920 * 2 - 1 =
// -0.5. The attribute locations must match the pointers set in Init.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vClip;
void main() {
    // Uvs count v from the top row; GL copies keep the bottom row first.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor;
    vClip = aClip;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// gl_FragCoord counts from the bottom left like the positions, so it compares directly with the
// clip (min x, min y, max x, max y). The vertices of a triangle must share one clip, since the
// value is interpolated between them.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vClip;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < vClip.x || p.y < vClip.y || p.x > vClip.z || p.y > vClip.w) discard;
    fragColor = texture(uTex, vUv) * vColor;
}
)";

} // namespace

UIRendererGL::UIRendererGL() = default;

UIRendererGL::~UIRendererGL() {
    if (!program_) return;
    Log::Warning("UI renderer destroyed without Shutdown; its GL objects are left to the context");
    program_->abandon();
}

bool UIRendererGL::Init(bool gles) {
    if (program_) return true;
    // GLSL wants #version ahead of the code, so the shader sources leave it out and get this
    // header in front.
    std::string header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    auto program = std::make_unique<GlProgram>();
    std::string log;
    if (!program->build(header + kVertex, header + kFragment, log)) {
        Log::Error("UI shader does not build: " + log);
        return false;
    }
    // Set only after a successful build: program_ doubles as the ready flag, and a failed Init can
    // be tried again.
    program_ = std::move(program);

    GLuint vao = 0, vbo = 0, ibo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    vao_ = vao;
    vbo_ = vbo;
    ibo_ = ibo;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const GLsizei stride = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, clip)));
    glBindVertexArray(0);
    // Drawn beside the GL renderer, the UI shares its copies of textures; alone (tools, tests) it keeps its own.
    ownsTextureContext_ = Texture::currentGpuContext == 0;
    if (ownsTextureContext_) gl::BeginTextureContext(1.f);
    return true;
}

void UIRendererGL::Shutdown() {
    if (!program_) return;
    GLuint vao = vao_, vbo = vbo_, ibo = ibo_;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    program_.reset();
    vao_ = vbo_ = ibo_ = 0;
    if (ownsTextureContext_) gl::EndTextureContext();
    ownsTextureContext_ = false;
}

// Puts back the binding of the active texture unit, as an upload may bind the texture to fill it.
uint32_t UIRendererGL::EnsureTexture(Texture& t) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    const uint32_t name = gl::UploadTexture(t);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return name;
}

void UIRendererGL::Draw(const UIDrawList& list, int widthPx, int heightPx) {
    // Returns before any GL call; a zero size would also divide by zero in the vertex shader.
    if (!program_ || list.empty() || widthPx <= 0 || heightPx <= 0) return;
    // Keep the caller's state: the 3D pass and the immediate-mode GUI draw around us.
    GLint prevProgram = 0, prevVao = 0, prevTexture = 0, prevActive = 0, prevViewport[4] = {0, 0, 0, 0};
    GLint prevSrcRgb = 0, prevDstRgb = 0, prevSrcA = 0, prevDstA = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &prevProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &prevActive);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTexture);
    glGetIntegerv(GL_VIEWPORT, prevViewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &prevSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &prevDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &prevSrcA);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &prevDstA);
    GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
              scissor = glIsEnabled(GL_SCISSOR_TEST);

    glViewport(0, 0, widthPx, heightPx);
    glEnable(GL_BLEND);
    // Colour blends as usual, while alpha adds up as coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5
    // = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    program_->use();
    program_->set("uScreen", glm::vec2(static_cast<float>(widthPx), static_cast<float>(heightPx)));
    program_->set("uTex", 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UIVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);
    for (const UIDrawCommand& cmd : list.commands()) {
        if (!cmd.indexCount) continue;
        // EnsureTexture runs first and restores the old binding, so its result still has to be
        // bound here.
        glBindTexture(GL_TEXTURE_2D, EnsureTexture(*cmd.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
    }

    glBindVertexArray(static_cast<GLuint>(prevVao));
    glUseProgram(static_cast<GLuint>(prevProgram));
    // Unit 0 is still active here, so its texture goes back before the caller's unit is selected.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTexture));
    glActiveTexture(static_cast<GLenum>(prevActive));
    glViewport(prevViewport[0], prevViewport[1], prevViewport[2], prevViewport[3]);
    glBlendFuncSeparate(prevSrcRgb, prevDstRgb, prevSrcA, prevDstA);
    // The setup above turned blending on and the other three off, so each needs a switch in one
    // direction only.
    if (!blend) glDisable(GL_BLEND);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void UIRendererGL::DrawOverlay(int widthPx, int heightPx) {
    // Layout reads this size, so it has to be set before the list is built.
    UIScreen::Set(widthPx, heightPx);
    Draw(UISystem::Main().BuildDrawList(), widthPx, heightPx);
}

} // namespace tw
