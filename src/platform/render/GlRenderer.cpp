// GL renderer. Sections: targets and meshes, construction, shadow map, cameras (scene passes, effects),
// overlays and debug text, read-back and present.
#include "platform/render/GlRenderer.h"

#include "platform/render/QualitySettings.h"

#include <SDL.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/BitmapText.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugText.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaderSources.h"
#include "platform/render/GlTextures.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScale.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScreenEffect.h"
#include "platform/render/Shader.h"
#include "platform/render/Window.h"

#include "platform/render/GlApi.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace tw {

namespace {

// A browser compiles shaders in its graphics process and each question about one waits for it; a desktop
// driver has compiled them by the time it links, and a failure still finds the game before its first frame.
#ifdef __EMSCRIPTEN__
constexpr bool kSceneProgramsCheckedAtFirstDraw = true;
#else
// With false, `startSceneProgram` builds on the spot and a failure throws out of the constructor;
// the pending list then stays empty.
constexpr bool kSceneProgramsCheckedAtFirstDraw = false;
#endif

// ---- targets and meshes ----

struct Target {
    // An fbo of 0 is the window's own framebuffer. A target may therefore carry a size and no GL
    // objects, as the frame does when it is drawn straight into the window.
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool colorIsTexture = false;

    // Called by hand, with the context current, because a target has no destructor. It also zeroes
    // the size, so a later size comparison sees a mismatch and a second release does nothing.
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) colorIsTexture ? glDeleteTextures(1, &color) : glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = Target();
    }
    // Multisampled (or not) colour and depth renderbuffers: a picture to draw into.
    void makeDrawTarget(int w, int h, int s) {
        release();
        width = w;
        height = h;
        samples = s;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        // A sample count of 0 gives plain storage, so one path serves both cases. The format
        // equals that of `makeTextureTarget`, since GL ES 3.0 resolves multisampled colour only
        // between equal formats.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    // A colour texture that can be sampled, with a depth renderbuffer: a picture to draw into and stretch.
    void makeSampledDrawTarget(int w, int h) {
        // This comes first: it releases the old objects, depth included, and leaves the new
        // framebuffer bound for the depth attachment below.
        makeTextureTarget(w, h);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    // A colour texture without depth: a resolved picture that can be sampled.
    void makeTextureTarget(int w, int h) {
        release();
        width = w;
        height = h;
        colorIsTexture = true;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has a single level. GL's default minifying filter expects mipmaps, and with
        // it the texture would count as incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Keeps linear filtering at the border from mixing in the opposite edge when the picture
        // is stretched.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    }
};

// Both rectangles are the same because a multisampled source can be resolved but not scaled in one
// blit under GL ES 3.0. The read and draw bindings stay on `from` and `to`, so callers bind what
// they need next.
void copyColor(GLuint from, GLuint to, int w, int h) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// The uploaded copy of one `MeshData`. The weak pointer lets the mesh die while it is cached;
// `present` then finds it expired and releases the buffers, which nothing else would do before the
// renderer goes.
struct GpuMesh {
    std::weak_ptr<const MeshData> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    void release() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
    }
};

// One interleaved vertex as it lies in the buffer; `meshFor` describes each field to GL by its
// offset, so a change here needs the matching attribute there.
struct Vertex {
    glm::vec3 position, normal;
    glm::vec2 uv;
    glm::vec4 color;
};

// A pooled picture for post effects. `image` carries copies of the GL names that `target` owns, so
// the two are made and dropped together.
struct TempImage {
    std::unique_ptr<RenderTexture> image;
    Target target;
    bool inUse = false;
    int lastUsed = 0;
};

struct TextEntry {
    std::shared_ptr<Texture> texture;
    int lastUsed = 0;
};

// Approximates display colour to linear light with a power of 2.2: 0.5 becomes about 0.22.
// Negative parts are cut to 0 first, as a fractional power of them is undefined.
glm::vec3 toLinear(const glm::vec3& c) { return glm::pow(glm::max(c, glm::vec3(0.f)), glm::vec3(2.2f)); }

// Compares ownership rather than addresses: a new mesh can be allocated where a freed one lay, and
// the cache, which is keyed by address, would otherwise draw the old shape.
bool sameOwner(const std::weak_ptr<const MeshData>& a, const std::shared_ptr<const MeshData>& b) {
    return !a.expired() && !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

// What the renderer's methods share across a frame. `beginFrame` clears and fills the shadow map,
// each camera draws into the scene or the frame, `stretchScene` brings the scene up to full size,
// overlays go on top, and `present` shows the result and trims the caches.
struct GlRenderer::State {
    Window& window;
    GlRendererSettings settings;
    bool gles = false;
    std::string header;
    float anisotropy = 1.f;

    GlProgram meshPrograms[3][2]; // by shading model, then untextured / textured
    GlProgram depth, sky, copy, halo, quad;
    std::map<unsigned, std::unique_ptr<GlProgram>> effects; // null: did not build

    // Holds no attributes. A core profile context refuses to draw without a vertex array bound,
    // even when the shader makes its own corners.
    GLuint emptyVao = 0;
    GLuint white = 0;
    Target frame;               // what everything draws into: the window's own framebuffer (fbo 0) unless multisampled
    bool frameIsWindow = false; // single-sampled and shown: no copy of a whole frame into the window
    Target resolved;            // the multisampled frame, resolved, for read-back and the window (none without samples)
    Target cameraPicture;       // a camera with post effects draws here first
    Target scene;               // what the cameras draw at a render scale below 1, stretched onto the frame
    std::unique_ptr<RenderTexture> frameImage; // where the cameras' pictures end: the scene or the frame
    std::optional<RenderScale> scale;          // none with multisampling: the scene is the frame
    // False from the moment `beginFrame` clears a scene until its picture has been drawn onto the
    // frame; it stays true while there is no separate scene.
    bool sceneStretched = true;
    std::chrono::steady_clock::time_point frameStart;
    std::vector<TempImage> temps;
    // The camera's rectangle in the scene's pixels, set by `renderCamera` before its effects run
    // and read by `Blit` when the destination is the frame.
    glm::ivec4 effectViewport{0};

    GLuint shadowFbo = 0, shadowMap = 0;
    bool shadowActive = false;
    glm::mat4 shadowMatrix{1.f};
    float shadowNormalOffset = 0.f;
    // Position of the casting light among the first four of `Light::allLights()`, or -1.
    // `renderCamera` fills its light arrays in the same order, so the index fits both.
    int shadowLightIndex = -1;
    float shadowRadius = 0.f, shadowStrength = 0.f, shadowBias = 0.f;

    std::unordered_map<const MeshData*, GpuMesh> meshes;
    std::map<std::pair<std::string, int>, TextEntry> texts;
    int drawCalls = 0, drawCallsLast = 0;
    int frameNumber = 0;
    int glErrorsLogged = 0;

    explicit State(Window& w) : window(w) {}

    // Uploads a mesh on first use and returns the cached copy afterwards; null when there is
    // nothing to draw. Changes made later inside the same `MeshData` object are not picked up, so
    // a new shape needs a new object. The pointer stays valid while other meshes are added, until
    // `present` drops the entry.
    GpuMesh* meshFor(const std::shared_ptr<const MeshData>& data) {
        if (!data || data->positions.empty() || data->indices.empty()) return nullptr;
        GpuMesh& m = meshes[data.get()];
        if (m.vao && sameOwner(m.source, data)) return &m;
        m.release();
        m.source = data;
        std::vector<Vertex> vertices(data->positions.size());
        MeshData normals;
        const std::vector<glm::vec3>* n = &data->normals;
        // Normals that do not match the positions one for one are ignored and computed afresh, on
        // a copy because the mesh is const.
        if (data->normals.size() != data->positions.size()) {
            normals.positions = data->positions;
            normals.indices = data->indices;
            normals.computeNormals();
            n = &normals.normals;
        }
        for (size_t i = 0; i < vertices.size(); ++i) {
            vertices[i].position = data->positions[i];
            vertices[i].normal = (*n)[i];
            // Missing texture coordinates become 0 and missing colours white, vertex by vertex, so
            // short lists are allowed.
            vertices[i].uv = i < data->uvs.size() ? data->uvs[i] : glm::vec2(0.f);
            vertices[i].color = i < data->colors.size() ? data->colors[i] : glm::vec4(1.f);
        }
        std::vector<uint32_t> indices;
        indices.reserve(data->indices.size());
        // Only whole triangles are taken: of 7 indices the last is dropped. A triangle that names
        // a vertex beyond the list is left out, as the GPU would read past the buffer.
        for (size_t i = 0; i + 2 < data->indices.size(); i += 3) {
            uint32_t a = data->indices[i], b = data->indices[i + 1], c = data->indices[i + 2];
            if (a < vertices.size() && b < vertices.size() && c < vertices.size())
                indices.insert(indices.end(), {a, b, c});
        }
        glGenVertexArrays(1, &m.vao);
        // Bound before the buffers because the vertex array records the index buffer and the
        // attribute pointers; a draw then needs nothing but this one name.
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        // The vertex shaders have to read position, normal, texture coordinate and colour at
        // locations 0 to 3, in this order.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
        glBindVertexArray(0);
        // Counts the indices kept above, not those in the mesh; if every triangle was dropped the
        // draw calls do nothing.
        m.count = static_cast<GLsizei>(indices.size());
        return &m;
    }

    void build(GlProgram& p, const char* name, const char* vs, const std::string& fs) {
        std::string log;
        if (!p.build(header + vs, header + fs, log))
            throw std::runtime_error(std::string("the ") + name + " shader does not build: " + log);
    }

    // The programs only the cameras use. In a browser they compile while the splash shows and are asked how it
    // went when a camera first draws; a failure then leaves the scenes undrawn (the screens still show) rather
    // than stopping the game.
    std::vector<std::pair<GlProgram*, const char*>> sceneProgramsPending;
    // Never reset: the pending list is emptied once it has been asked, so this flag is what
    // remembers a failure for later frames.
    bool sceneProgramsFailed = false;

    void startSceneProgram(GlProgram& p, const char* name, const char* vs, const std::string& fs) {
        if (!kSceneProgramsCheckedAtFirstDraw) return build(p, name, vs, fs);
        p.start(header + vs, header + fs);
        // The list keeps the program's address, which holds because the programs are members of a
        // heap-allocated `State` that does not move.
        sceneProgramsPending.emplace_back(&p, name);
    }

    // False when a scene program did not build: the cameras then draw nothing.
    bool sceneProgramsReady() {
        // Goes on after a failure so that each program is finished and each broken one gets its
        // log.
        for (auto& [program, name] : sceneProgramsPending) {
            std::string log;
            if (!program->finish(log)) {
                Log::Error(std::string("The ") + name + " shader does not build; the scenes are not drawn: " + log);
                sceneProgramsFailed = true;
            }
        }
        // The error check that the constructor put off is made up for here, once.
        if (!sceneProgramsPending.empty()) checkErrors("renderer set-up");
        sceneProgramsPending.clear();
        return !sceneProgramsFailed;
    }

    // Hands out a free picture of exactly this size or makes one, and marks it taken until
    // `renderCamera` frees them all at its end. The reference survives growth of `temps` because
    // the image sits behind a unique pointer.
    RenderTexture& acquireTemp(int w, int h) {
        for (auto& t : temps)
            if (!t.inUse && t.target.width == w && t.target.height == h) {
                t.inUse = true;
                t.lastUsed = frameNumber;
                return *t.image;
            }
        temps.emplace_back();
        TempImage& t = temps.back();
        t.target.makeTextureTarget(w, h);
        t.image = std::make_unique<RenderTexture>(w, h);
        t.image->framebuffer = t.target.fbo;
        t.image->colorTexture = t.target.color;
        t.inUse = true;
        t.lastUsed = frameNumber;
        return *t.image;
    }

    void bindTexture(int unit, Texture* texture) {
        // glBindTexture acts on the active unit, so the unit is chosen first; otherwise a mesh's
        // texture could replace the shadow map bound on unit 1.
        glActiveTexture(GL_TEXTURE0 + unit);
        GLuint name = texture ? gl::UploadTexture(*texture) : 0;
        // The single white texel stands in for a missing texture, so the sampler always has
        // something complete to read.
        glBindTexture(GL_TEXTURE_2D, name ? name : white);
    }

    void ensureFrame(int w, int h) {
        // The window's own framebuffer has no fbo to test for, hence the flag. On the first call
        // the stored size is still 0, so the work below is done.
        if ((frame.fbo || frameIsWindow) && frame.width == w && frame.height == h) return;
        if (frameIsWindow) {
            // Only the size is kept for the window; fbo stays 0, so code that binds `frame.fbo`
            // draws into the window without a special case.
            frame.release();
            frame.width = w;
            frame.height = h;
        } else {
            frame.makeDrawTarget(w, h, settings.msaaSamples);
            if (settings.msaaSamples > 0) resolved.makeTextureTarget(w, h);
            GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
            if (status != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("The frame's framebuffer is incomplete: " + std::to_string(status));
        }
        // Comes last because the scene's size is worked out from the frame's new one.
        ensureScene();
    }

    float renderScale() const { return scale ? scale->scale() : 1.f; }
    // Taps a side of the shadow filter the mesh shaders are built for.
    int shadowGrid() const { return settings.shadowFilterTaps == 1 ? 1 : settings.shadowFilterTaps == 4 ? 2 : 4; }
    GLuint cameraFramebuffer() const { return scene.fbo ? scene.fbo : frame.fbo; }

    // The scene's picture at the render scale; none at full size, where the cameras draw into the frame.
    void ensureScene() {
        // A 1920 by 1080 frame at scale 0.75 gives 1440 by 810. Neither side drops below 1 pixel,
        // and a scale that rounds back to the full size gives no separate scene.
        const int w = std::max(1, static_cast<int>(std::lround(frame.width * renderScale())));
        const int h = std::max(1, static_cast<int>(std::lround(frame.height * renderScale())));
        if (w >= frame.width && h >= frame.height)
            scene.release();
        else if (scene.width != w || scene.height != h)
            scene.makeSampledDrawTarget(w, h);
        // Made anew on every call, because both the size and the framebuffer behind it may have
        // changed.
        frameImage = std::make_unique<RenderTexture>(scene.fbo ? w : frame.width, scene.fbo ? h : frame.height, true);
        frameImage->framebuffer = cameraFramebuffer();
    }

    // A rectangle of the frame in the scene's pixels.
    glm::ivec4 inScene(const glm::ivec4& r) const {
        if (!scene.fbo) return r;
        auto x = [&](int v) {
            return static_cast<int>(std::lround(static_cast<double>(v) * scene.width / frame.width));
        };
        auto y = [&](int v) {
            return static_cast<int>(std::lround(static_cast<double>(v) * scene.height / frame.height));
        };
        // The edges are rounded, not the sizes, so neighbouring cameras still meet without a gap
        // or an overlap. Three columns of 100 in a 300 wide frame, drawn in a 200 wide scene, have
        // edges 0, 67, 133 and 200, thus widths 67, 66 and 67; rounding each width would add up to
        // 201.
        const int x0 = x(r.x), y0 = y(r.y);
        return {x0, y0, std::max(1, x(r.x + r.z) - x0), std::max(1, y(r.y + r.w) - y0)};
    }

    // Before anything reads the frame or draws over it at full size.
    void stretchScene() {
        // `prepareOverlays`, `ReadPixels` and `present` all call this; the first of them in a
        // frame does the work. A second stretch would paint over the overlays.
        if (sceneStretched) return;
        sceneStretched = true;
        // Drawn with our own program: a scaling blit makes a software rasteriser compile a shader of its own
        // on first use, which no shader cache keeps (tens of milliseconds of every start).
        glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
        glViewport(0, 0, frame.width, frame.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        copy.use();
        copy.set("_MainTex", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene.color);
        drawGenerated(GL_TRIANGLES, 3);
    }

    // Full-screen triangles and quads make their corners from gl_VertexID.
    void drawGenerated(GLenum mode, int count) {
        glBindVertexArray(emptyVao);
        glDrawArrays(mode, 0, count);
        ++drawCalls;
        glBindVertexArray(0);
    }

    void checkErrors(const char* where) {
        // GL can hold several error flags and returns one per call, so the loop runs until none is
        // left. After eight messages the flags are still emptied but no longer logged, which keeps
        // a repeating error from flooding the log.
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            if (glErrorsLogged < 8) {
                ++glErrorsLogged;
                char code[16];
                snprintf(code, sizeof code, "0x%04x", e);
                Log::Error(std::string("GL error ") + code + " in " + where);
            }
    }
};

// ---- construction ----

GlRenderer::GlRenderer(Window& window, const GlRendererSettings& settings) : s_(std::make_unique<State>(window)) {
    State& s = *s_;
    // Everything below needs a current context, from the query of the sample limit to the
    // compiles.
    window.makeCurrent();
    s.settings = settings;
    s.gles = window.isGles();
    s.header = glsl::Header(s.gles);

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The request is cut to what the driver offers. A result of 0 turns multisampling off and
    // opens the way to drawing straight into the window and to render scaling.
    s.settings.msaaSamples = std::clamp(s.settings.msaaSamples, 0, static_cast<int>(maxSamples));
    s.settings.shadowMapSize = std::clamp(s.settings.shadowMapSize, 256, 4096);
    // Rounds up to a filter the mesh shaders come in: 2 taps become 4, 9 become 16. `shadowGrid`
    // turns 1, 4 and 16 into 1, 2 and 4 taps a side.
    s.settings.shadowFilterTaps = s.settings.shadowFilterTaps <= 1 ? 1 : s.settings.shadowFilterTaps <= 4 ? 4 : 16;
    // A hidden window's own pixels are not kept on every driver, so read-back needs a framebuffer of ours.
    s.frameIsWindow = s.settings.msaaSamples == 0 && !window.hidden();
    // Present when either the starting or the lowest scale is below 1, so a renderer that starts
    // at full size can still go down under load.
    if (s.settings.msaaSamples == 0 && (s.settings.renderScale < 1.f || s.settings.lowestRenderScale < 1.f))
        s.scale.emplace(s.settings.renderScale, s.settings.lowestRenderScale, s.settings.frameBudgetSeconds);

    // The splash's programs first: a browser compiles in the order it was asked.
    s.build(s.copy, "copy", glsl::kFullscreenVertex, glsl::kCopyFragment);
    // Built and checked at once on every platform, like the copy program: the stretch and the
    // overlays depend on them, so a failure throws instead of being remembered.
    s.build(s.quad, "overlay quad", glsl::kQuadVertex, glsl::kQuadFragment);
    for (int shading = 0; shading < 3; ++shading)
        for (int textured = 0; textured < 2; ++textured) {
            // Each of the six variants is compiled with its shading model, texture use and shadow
            // filter fixed. The defines go ahead of both stages' sources, and both stages must get
            // the same ones.
            const std::string defines = glsl::MeshDefines(shading, textured != 0, s.shadowGrid());
            s.startSceneProgram(s.meshPrograms[shading][textured], "mesh", (defines + glsl::kMeshVertex).c_str(),
                                defines + glsl::kMeshFragment);
        }
    s.startSceneProgram(s.depth, "shadow", glsl::kDepthVertex, glsl::kDepthFragment);
    s.startSceneProgram(s.sky, "sky", glsl::kSkyVertex, glsl::kSkyFragment);
    s.startSceneProgram(s.halo, "halo", glsl::kHaloVertex, glsl::kHaloFragment);

    if (window.softwareRenderer()) {
        Log::Info("Software rasteriser (" + window.glRendererName() + "): anisotropic filtering off");
    } else if (gl::HasExtension("GL_EXT_texture_filter_anisotropic") ||
               gl::HasExtension("GL_ARB_texture_filter_anisotropic")) {
        // Asked only where an extension provides it, as the query would otherwise raise a GL
        // error. The result is capped at 8: a driver offering 16 gives 8, one offering 2 gives 2.
        GLfloat most = 1.f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        s.anisotropy = std::min(8.f, most);
    }
    // Paired with `EndTextureContext` in the destructor, and placed after the anisotropy has been
    // settled, since it is passed on here.
    gl::BeginTextureContext(s.anisotropy, window.softwareRenderer());

    glGenVertexArrays(1, &s.emptyVao);
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const int n = s.settings.shadowMapSize;
    glGenTextures(1, &s.shadowMap);
    glBindTexture(GL_TEXTURE_2D, s.shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, n, n, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the outcome of comparing a given depth with the stored one, not the depth
    // itself. Linear filtering therefore blends lit and shadowed results, which softens edges,
    // instead of blending depths, which would mean nothing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowMap, 0);
    // This framebuffer has depth and no colour; some desktop drivers call it incomplete while a
    // colour buffer is still named for drawing or reading.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);

    // The size is read first, then used for the targets and stored through `setSize`, so that the
    // first `beginFrame` sees no change and does not make them again.
    window.refreshSize();
    s.ensureFrame(window.drawableWidth(), window.drawableHeight());
    setSize(window.drawableWidth(), window.drawableHeight(), window.dpi());
    Screen::SetSafeInsets(window.safeInsets());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Asking for errors waits for every command before it, the compiles too: then it waits for the first draw.
    if (s.sceneProgramsPending.empty()) s.checkErrors("renderer set-up");
}

GlRenderer::~GlRenderer() {
    State& s = *s_;
    // Deleting GL names acts on whichever context is current, so this one has to be made current
    // before any release.
    s.window.makeCurrent();
    for (auto& [data, m] : s.meshes) m.release();
    for (auto& t : s.temps) t.target.release();
    s.frame.release();
    s.scene.release();
    s.resolved.release();
    s.cameraPicture.release();
    // The baked texts hold textures and are let go before the texture context they were uploaded
    // in ends.
    s.texts.clear();
    glDeleteFramebuffers(1, &s.shadowFbo);
    glDeleteTextures(1, &s.shadowMap);
    glDeleteTextures(1, &s.white);
    glDeleteVertexArrays(1, &s.emptyVao);
    s.effects.clear();
    gl::EndTextureContext();
    // Destroys the remaining programs here, while this context is still current.
    s_.reset();
}

Window& GlRenderer::window() const { return s_->window; }
std::string GlRenderer::shaderHeader() const { return s_->header; }
int GlRenderer::drawCallsLastFrame() const { return s_->drawCallsLast; }
float GlRenderer::renderScale() const { return s_->renderScale(); }
float GlRenderer::anisotropy() const { return s_->anisotropy; }

void GlRenderer::pollEvents() {
    // While an event pump is attached, polling is left to it.
    if (!Window::EventPumpAttached()) s_->window.PollEvents();
}

// Compiles an effect when it is first asked about and remembers the answer by the shader's id. A
// failure is stored as null, so it is neither compiled nor warned about again. `Blit` relies on
// this call to fill the entry it then uses.
bool GlRenderer::IsShaderSupported(const Shader& shader) {
    State& s = *s_;
    auto it = s.effects.find(shader.id());
    if (it != s.effects.end()) return it->second != nullptr;
    auto program = std::make_unique<GlProgram>();
    std::string log;
    if (shader.fragmentSource().empty()) {
        log = "no source";
    } else if (program->build(s.header + glsl::kFullscreenVertex,
                              s.header + glsl::kEffectPrelude + shader.fragmentSource(), log)) {
        s.effects[shader.id()] = std::move(program);
        return true;
    }
    Log::Warning("Shader " + shader.name() + " is not supported here: " + log);
    s.effects[shader.id()] = nullptr;
    return false;
}

// ---- shadow map ----

void GlRenderer::beginFrame() {
    State& s = *s_;
    // `present` measures from here until after the swap to steer the render scale.
    s.frameStart = std::chrono::steady_clock::now();
    s.window.makeCurrent();
    ++s.frameNumber;
    // The count moves over before it is zeroed, so the last frame's figure includes its overlays
    // as well as its meshes.
    s.drawCallsLast = s.drawCalls;
    s.drawCalls = 0;
    s.window.refreshSize();
    // A window without a drawable area counts as one pixel, which keeps the targets valid and the
    // divisions in `inScene` away from 0.
    int w = std::max(1, s.window.drawableWidth()), h = std::max(1, s.window.drawableHeight());
    if (w != width() || h != height()) {
        s.ensureFrame(w, h);
        setSize(w, h, s.window.dpi());
    }
    // A phone's browser may move its bars without changing the page's size.
    Screen::SetSafeInsets(s.window.safeInsets());
    // Until a camera clears it, the frame is black (no camera: a black screen, not last frame's picture). A
    // scene at a lower scale is stretched over the whole frame, so only the scene needs it.
    glDisable(GL_SCISSOR_TEST);
    // glClear respects the depth mask as well as the scissor box: with writes left off, the old
    // depths would survive the clear.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // When screens cover the scenes there is nothing to stretch, so the frame is cleared even if a
    // smaller scene exists.
    if (!s.scene.fbo || scenesCovered()) {
        glBindFramebuffer(GL_FRAMEBUFFER, s.frame.fbo);
        glViewport(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, s.scene.fbo);
        glViewport(0, 0, s.scene.width, s.scene.height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Marks the scene as holding a picture the frame does not have yet.
        s.sceneStretched = false;
    }

    s.shadowActive = false;
    s.shadowLightIndex = -1;
    // The order of the tests matters: while the scenes are covered, the programs are not asked
    // about, so a browser need not wait for compiles that nothing is using yet.
    Light* caster = scenesCovered() || !s.sceneProgramsReady() ? nullptr : Light::ShadowCaster();
    if (!caster) return;
    const auto& lights = Light::allLights();
    // The shaders take the first four lights. A caster further down the list leaves the index at
    // -1, and the frame has no shadows.
    for (size_t i = 0; i < lights.size() && i < 4; ++i)
        if (lights[i] == caster) s.shadowLightIndex = static_cast<int>(i);
    if (s.shadowLightIndex < 0) return;

    // Fit the light's box around everything that is lit, seen along the light.
    glm::vec3 dir = caster->direction();
    // A light pointing almost straight up or down would be parallel to the usual up vector and
    // leave the rotation undefined, so beyond 0.99 the z axis takes its place.
    glm::quat rot = rotation::LookRotation(dir, std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    // Turns the world into the light's axes without moving it, as the box found below carries the
    // position. The z flip is there because rotations look along +z while GL looks along -z: a
    // point 5 ahead of the origin gets z = -5.
    glm::mat4 view = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1)) * glm::mat4_cast(glm::conjugate(rot));
    // Starts inside out so that the first corner sets both limits.
    glm::vec3 lo(1e30f), hi(-1e30f);
    bool any = false;
    for (MeshRenderer* r : MeshRenderer::allRenderers()) {
        if (!r->mesh || !r->material || r->material->shading != ShadingModel::Lit) continue;
        glm::vec3 bmin, bmax;
        r->worldBounds(bmin, bmax);
        for (int i = 0; i < 8; ++i) {
            // Each bit of `i` picks the low or high side of one axis: 5, binary 101, is the corner
            // at high x, low y and high z.
            glm::vec3 c{(i & 1) ? bmax.x : bmin.x, (i & 2) ? bmax.y : bmin.y, (i & 4) ? bmax.z : bmin.z};
            glm::vec3 e = glm::vec3(view * glm::vec4(c, 1.f));
            lo = glm::min(lo, e);
            hi = glm::max(hi, e);
        }
        any = true;
    }
    // Without a lit mesh the box is still inside out; leaving here keeps `shadowActive` false.
    if (!any) return;
    lo -= glm::vec3(0.25f);
    hi += glm::vec3(0.25f);
    // glm::ortho takes distances ahead of the eye, so signs and order turn round. With z from -20
    // to -5 the near plane is at 4 and the far one at 21, each with 1 unit to spare.
    glm::mat4 proj = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - 1.f, -lo.z + 1.f);
    glm::mat4 lightViewProj = proj * view;
    const float n = static_cast<float>(s.settings.shadowMapSize);
    // Moves clip coordinates from -1..1 to 0..1, the range of texture coordinates and stored
    // depths: -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
    const glm::mat4 bias = glm::scale(glm::translate(glm::mat4(1.f), glm::vec3(0.5f)), glm::vec3(0.5f));
    s.shadowMatrix = bias * lightViewProj;
    // Turns a bias given in texels into world units by the longer side of the box. A box 20 wide
    // on a 2048 map has texels of about 0.0098, so a bias of 2 gives about 0.02.
    s.shadowNormalOffset = caster->shadowNormalBias * std::max(hi.x - lo.x, hi.y - lo.y) / n;
    // The softness is in texels of a 2048 map: a smaller map keeps the penumbra's width in the world.
    s.shadowRadius = caster->shadows == LightShadows::Soft ? std::max(0.f, caster->shadowSoftness) * n / 2048.f : 0.f;
    s.shadowStrength = glm::clamp(caster->shadowStrength, 0.f, 1.f);
    s.shadowBias = caster->shadowBias;

    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glViewport(0, 0, s.settings.shadowMapSize, s.settings.shadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Thin geometry (quads, planes) must cast from both sides.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Pushes the stored depths away from the light, more on steep surfaces, so that a surface does
    // not shadow itself in stripes. It is switched off after the pass, or the cameras' meshes
    // would be shifted too.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.f);
    s.depth.use();
    s.depth.set("uViewProj", lightViewProj);
    for (MeshRenderer* r : MeshRenderer::allRenderers()) {
        // Transparent and glowing materials cast nothing; unlit ones do, although they do not
        // count towards the box above.
        if (!r->castShadows || !r->material || r->material->transparent || r->material->shading == ShadingModel::Glow)
            continue;
        GpuMesh* m = s.meshFor(r->mesh);
        if (!m) continue;
        s.depth.set("uModel", r->transform().localToWorldMatrix());
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
        ++s.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    // Set last, so each early return above leaves the cameras without shadows instead of with an
    // old map.
    s.shadowActive = true;
}

// ---- cameras ----

namespace {

// One mesh in one pass of a camera. `depth` is the distance of its centre along the view direction
// and serves for sorting alone.
struct DrawItem {
    MeshRenderer* renderer;
    float depth;
};

} // namespace

// Draws one camera in a fixed order: opaque meshes, sky, transparent meshes, glow halos, then the
// camera's effects. `beginFrame` must have run before, for the shadow map and the cleared target.
// It hands state such as blending, scissor and front face back in a plain form, because later code
// draws without a scissor.
void GlRenderer::renderCamera(Camera& camera) {
    State& s = *s_;
    if (!s.sceneProgramsReady()) return;
    const glm::ivec4 rect = s.inScene(camera.pixelRect());
    const bool effects = !camera.effects().empty();
    glm::ivec4 viewport = rect;
    // With effects the camera draws into a picture of just its rectangle, so the viewport starts
    // at 0, 0. That picture is shared by all such cameras in turn and made anew when the size
    // differs.
    if (effects) {
        if (s.cameraPicture.width != rect.z || s.cameraPicture.height != rect.w)
            s.cameraPicture.makeDrawTarget(rect.z, rect.w, s.settings.msaaSamples);
        glBindFramebuffer(GL_FRAMEBUFFER, s.cameraPicture.fbo);
        viewport = {0, 0, rect.z, rect.w};
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, s.cameraFramebuffer());
    }
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    // glClear ignores the viewport; without the scissor one camera's clear would wipe the others'
    // parts of the frame.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 viewProj = camera.projectionMatrix() * view;
    const glm::vec3 eye = camera.transform().position();
    const auto& lights = Light::allLights();

    switch (camera.clearFlags) {
    case CameraClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Skybox: // the sky is drawn behind the opaque meshes, once they are in
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }

    // What this camera sees, split by pass.
    std::vector<DrawItem> opaque, transparent, glow;
    for (MeshRenderer* r : MeshRenderer::allRenderers()) {
        if (!r->mesh || !r->material) continue;
        // Each layer is one bit of the camera's mask. The 31 keeps the shift within 32 bits, so
        // layer 33 counts as layer 1.
        if (!(camera.cullingMask & (1u << (r->gameObject().layer() & 31)))) continue;
        glm::vec3 bmin, bmax;
        r->worldBounds(bmin, bmax);
        // View space looks along -z; the sign is turned so that a larger value is farther away.
        float d = -(view * glm::vec4((bmin + bmax) * 0.5f, 1.f)).z;
        if (r->material->transparent)
            transparent.push_back({r, d});
        else
            opaque.push_back({r, d});
        // Glowing meshes are listed here in addition to their ordinary pass: the body is drawn
        // there and the halo later.
        if (r->material->shading == ShadingModel::Glow && r->material->glowHalo > 0.f) glow.push_back({r, d});
    }
    // Farthest first, since blending lays each mesh over what is already there and this pass
    // writes no depth that could sort it out.
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    // Opaque meshes front to back: what a nearer one hides fails the depth test before it is shaded.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });

    glm::vec3 dirs[4], colors[4];
    int count = 0;
    for (Light* l : lights) {
        // Four is the size of the arrays, and the same limit as in the search for the shadow
        // caster.
        if (count == 4) break;
        dirs[count] = l->direction();
        // The colour is made linear before the intensity is applied, so twice the intensity is
        // twice the light. A negative intensity counts as 0.
        colors[count] = toLinear(l->color) * std::max(0.f, l->intensity);
        ++count;
    }
    const float ambient = std::max(0.f, RenderSettings::ambientIntensity);
    // What every mesh of this camera shares goes to each program once; a draw sets only its own.
    for (auto& byTexture : s.meshPrograms)
        for (GlProgram& p : byTexture) {
            // glUniform writes to the program in use, so each of the six is made current even if
            // this camera has no mesh for it.
            p.use();
            p.set("uViewProj", viewProj);
            p.set("uCameraPos", eye);
            p.set("uLightCount", count);
            if (count) {
                p.setArray("uLightDir", dirs, count);
                p.setArray("uLightColor", colors, count);
            }
            p.set("uAmbientSky", toLinear(RenderSettings::ambientSkyColor) * ambient);
            p.set("uAmbientEquator", toLinear(RenderSettings::ambientEquatorColor) * ambient);
            p.set("uAmbientGround", toLinear(RenderSettings::ambientGroundColor) * ambient);
            // With -1 no light is shadowed. The matrix and strength sent alongside may then be
            // left from an earlier frame, which is why this value has to be right.
            p.set("uShadowLight", s.shadowActive ? s.shadowLightIndex : -1);
            p.set("uShadowStrength", s.shadowStrength);
            p.set("uAlbedo", 0);
            p.set("uShadowMatrix", s.shadowMatrix);
            p.set("uShadowNormalOffset", s.shadowActive ? s.shadowNormalOffset : 0.f);
            p.set("uShadowBias", s.shadowBias);
            p.set("uShadowRadius", s.shadowRadius);
            p.set("uShadowTexel", glm::vec2(1.f / s.settings.shadowMapSize));
            // The albedo reads unit 0 and the shadow map unit 1. They must differ, as GL refuses
            // to draw when two kinds of sampler share a unit.
            p.set("uShadowMap", 1);
        }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.shadowMap);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // The program the last mesh used. Neighbours in the list often share one, and a repeated
    // switch is skipped.
    GlProgram* current = nullptr;
    auto draw = [&](MeshRenderer* r) {
        GpuMesh* m = s.meshFor(r->mesh);
        if (!m) return;
        const Material& mat = *r->material;
        // Lit, unlit and the remaining model map to 0, 1 and 2, the numbers the constructor passed
        // to `MeshDefines`.
        const int shading = mat.shading == ShadingModel::Lit ? 0 : mat.shading == ShadingModel::Unlit ? 1 : 2;
        GlProgram& p = s.meshPrograms[shading][mat.texture ? 1 : 0];
        if (&p != current) {
            p.use();
            current = &p;
        }
        glm::mat4 model = r->transform().localToWorldMatrix();
        glm::mat3 linear(model);
        // Clockwise fronts in the left-handed world stay clockwise on screen; a mirroring scale flips them.
        glFrontFace(glm::determinant(linear) < 0.f ? GL_CCW : GL_CW);
        p.set("uModel", model);
        // The inverse transpose keeps normals at right angles to their surface under uneven
        // scaling: stretched by 2 along x, a normal's x part is halved, not doubled.
        p.set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
        p.set("uColor", mat.color);
        p.set("uEmission", mat.emission);
        p.set("uSmoothness", mat.smoothness);
        // Spreads smoothness evenly to the eye by doubling: 0 gives an exponent of 2, 0.5 gives 64
        // and 1 gives 2048. Values outside 0 to 1 are cut off here.
        const float shininess = std::exp2(10.f * std::clamp(mat.smoothness, 0.f, 1.f) + 1.f);
        p.set("uShininess", shininess);
        // A tighter highlight is made brighter: an exponent of 64 gives about 2.9, one of 2048
        // about 82.
        p.set("uSpecularScale", (shininess + 8.f) / 25.1327f);
        p.set("uMetallic", mat.metallic);
        p.set("uReceiveShadows", r->receiveShadows ? 1 : 0);
        s.bindTexture(0, mat.texture.get());
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
        ++s.drawCalls;
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (auto& item : opaque) draw(item.renderer);

    if (camera.clearFlags == CameraClearFlags::Skybox) {
        glDepthMask(GL_FALSE);
        // The front face is whatever the last mesh needed, so culling could drop the sky's
        // triangle.
        glDisable(GL_CULL_FACE);
        s.sky.use();
        s.sky.set("uInvViewProj", glm::inverse(viewProj));
        s.sky.set("uZenith", camera.sky.zenith);
        s.sky.set("uHorizon", camera.sky.horizon);
        s.sky.set("uGround", camera.sky.ground);
        Light* sun = lights.empty() ? nullptr : lights.front();
        // A light's direction is the way its rays travel, so the sun stands the other way. Without
        // lights the sun is black, has no glow and is placed straight up.
        s.sky.set("uSunDir", sun ? -sun->direction() : glm::vec3(0, 1, 0));
        s.sky.set("uSunColor", sun ? sun->color * sun->intensity : glm::vec3(0.f));
        s.sky.set("uSunGlow", sun ? camera.sky.sunGlow : 0.f);
        s.drawGenerated(GL_TRIANGLES, 3);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        // The sky's program is now in use; without this the next mesh could skip `use` and set its
        // uniforms on the wrong one.
        current = nullptr;
    }
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent meshes are still hidden by opaque ones in front, but do not hide each other.
        glDepthMask(GL_FALSE);
        for (auto& item : transparent) draw(item.renderer);
    }

    if (!glow.empty()) {
        glEnable(GL_BLEND);
        // Halos add light to what is there. Adding gives the same sum in any order, so this list
        // is not sorted.
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        s.halo.use();
        s.halo.set("uViewProj", viewProj);
        s.halo.set("uRight", camera.transform().right());
        s.halo.set("uUp", camera.transform().up());
        for (auto& item : glow) {
            MeshRenderer* r = item.renderer;
            const Material& mat = *r->material;
            glm::vec3 bmin, bmax;
            r->worldBounds(bmin, bmax);
            // Measured from the mesh's own bounds and scale, not from the world box, which grows
            // as an object turns: a unit cube turned by 45 degrees fills a box about 1.41 wide,
            // and its halo would swell with it.
            glm::vec3 extent = (r->mesh->boundsMax - r->mesh->boundsMin) * r->transform().lossyScale();
            float radius = 0.5f * std::max({std::abs(extent.x), std::abs(extent.y), std::abs(extent.z)});
            // A material without emission glows in its base colour.
            glm::vec3 tone = glm::dot(mat.emission, mat.emission) > 0.f ? mat.emission : glm::vec3(mat.color);
            s.halo.set("uCenter", (bmin + bmax) * 0.5f);
            s.halo.set("uSize", radius * mat.glowHalo);
            s.halo.set("uColor", tone * 0.8f);
            s.drawGenerated(GL_TRIANGLE_STRIP, 4);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);

    if (!effects) return;
    // Resolve the camera's picture, then run the effects, the last one into the camera's part of the frame.
    RenderTexture* source = &s.acquireTemp(rect.z, rect.w);
    // The camera's picture is made of renderbuffers, which shaders cannot sample, so it is copied
    // into a texture, resolving the samples on the way.
    copyColor(s.cameraPicture.fbo, source->framebuffer, rect.z, rect.w);
    s.effectViewport = rect;
    // A copy, so that an effect that changes the camera's list while running does not upset the
    // loop.
    std::vector<ScreenEffect*> chain = camera.effects();
    for (size_t i = 0; i < chain.size(); ++i) {
        // Each effect but the last writes to a picture of its own: three effects take three
        // temporaries, one for the camera's picture and two between, and the third effect writes
        // to the frame.
        RenderTexture* destination = i + 1 == chain.size() ? s.frameImage.get() : &s.acquireTemp(rect.z, rect.w);
        if (i + 1 == chain.size()) {
            // Keeps the frame outside the camera's rectangle as it was.
            glBindFramebuffer(GL_FRAMEBUFFER, s.cameraFramebuffer());
        }
        World::Guard(camera.name(), [&] { chain[i]->Render(*source, *destination); });
        source = destination;
    }
    // Freed together at the end and not along the way, so no effect is given as destination a
    // picture that is still being read.
    for (auto& t : s.temps) t.inUse = false;
}

// Draws `source` over the whole destination, or over the camera's rectangle when that is the
// frame. Without a material, or with a shader that does not build, it falls back to a plain copy,
// so a broken effect still passes the picture on to the next.
void GlRenderer::Blit(RenderTexture& source, RenderTexture& destination, const Material* material) {
    State& s = *s_;
    if (!source.colorTexture) {
        Log::Warning("Blit from an image without pixels skipped");
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
    if (destination.isFrame())
        glViewport(s.effectViewport.x, s.effectViewport.y, s.effectViewport.z, s.effectViewport.w);
    else
        glViewport(0, 0, destination.width(), destination.height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    GlProgram* program = &s.copy;
    if (material && material->shader && IsShaderSupported(*material->shader))
        program = s.effects[material->shader->id()].get();
    program->use();
    program->set("_MainTex", 0);
    // Another program than the copy means that the test above found a material, so it may be read
    // here.
    if (program != &s.copy) {
        program->set("_MainTexSize", glm::vec2(source.width(), source.height()));
        for (auto& [name, value] : material->floats) {
            int loc = program->location(name);
            // A value the shader does not use has location -1 and is left out.
            if (loc >= 0) glUniform1f(loc, value);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colorTexture);
    s.drawGenerated(GL_TRIANGLES, 3);
}

// ---- overlays and debug text ----

void GlRenderer::prepareOverlays() {
    State& s = *s_;
    s.stretchScene();
    glBindFramebuffer(GL_FRAMEBUFFER, s.frame.fbo);
    glViewport(0, 0, width(), height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The state is set in full, since cameras, effects or other drawing before this may have left
    // any of it different.
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
}

// Draws one tinted rectangle in frame pixels, with y counted from the bottom. It depends on the
// viewport and blending that `prepareOverlays` sets and does not set them itself.
void GlRenderer::DrawTexture(Texture& texture, float x, float y, float w, float h, const glm::vec4& tint) {
    State& s = *s_;
    s.quad.use();
    s.quad.set("uRect", glm::vec4(x, y, w, h));
    s.quad.set("uFrameSize", glm::vec2(width(), height()));
    s.quad.set("uTint", tint);
    s.quad.set("uTexture", 0);
    s.bindTexture(0, &texture);
    s.drawGenerated(GL_TRIANGLE_STRIP, 4);
}

void GlRenderer::finishOverlays() {
    State& s = *s_;
    prepareOverlays();
    constexpr int kPadding = 2;
    for (const DebugText::Item& item : DebugText::Queued()) {
        // Line heights are told apart in steps of a quarter: 14 and 14.1 both give 56 and share
        // one picture, 14.2 gives 57. Without the rounding, a height that varies slightly would
        // bake a new picture each time.
        int key = static_cast<int>(item.lineHeight * 4.f + 0.5f);
        TextEntry& entry = s.texts[{item.text, key}];
        // Baked in white so that one picture serves for every colour and for the shadow; the tint
        // does the rest.
        if (!entry.texture) entry.texture = BitmapText::Bake(item.text, item.lineHeight, glm::vec4(1.f), kPadding);
        entry.lastUsed = s.frameNumber;
        Texture& t = *entry.texture;
        float x = item.x - kPadding;
        // Items count y from the top, `DrawTexture` from the bottom. In a frame 720 high, a text
        // at y 10 with a picture 20 high lands at 692; its upper edge is at 712, and the 2 pixels
        // of padding put the glyphs at 10 from the top.
        float y = static_cast<float>(height()) - item.y - static_cast<float>(t.height()) + kPadding;
        // The shadow lies right and down by a fourteenth of the line height, at least 1 pixel: 28
        // gives 2.
        float offset = std::max(1.f, item.lineHeight / 14.f);
        DrawTexture(t, x + offset, y - offset, static_cast<float>(t.width()), static_cast<float>(t.height()),
                    glm::vec4(0.f, 0.f, 0.f, 0.55f * item.color.a));
        DrawTexture(t, x, y, static_cast<float>(t.width()), static_cast<float>(t.height()), item.color);
    }
    // A text last drawn in frame 10 stays through frame 12 and goes in 13. Counters that change
    // their text all the time would otherwise pile up pictures.
    for (auto it = s.texts.begin(); it != s.texts.end();)
        it = it->second.lastUsed + 2 < s.frameNumber ? s.texts.erase(it) : std::next(it);
    glDisable(GL_BLEND);
}

// ---- read-back and present ----

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    State& s = *s_;
    // Before the first frame there is no picture; the outputs are left untouched.
    if (frameCount() == 0) return false;
    s.window.makeCurrent();
    s.stretchScene();
    w = s.frame.width;
    h = s.frame.height;
    // glReadPixels cannot read a multisampled framebuffer, so the samples are resolved first.
    if (s.frame.samples > 0) copyColor(s.frame.fbo, s.resolved.fbo, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frame.samples > 0 ? s.resolved.fbo : s.frame.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // GL delivers the bottom row first and the caller gets the top row first: with 3 rows, row 0
    // is taken from row 2.
    for (int y = 0; y < h; ++y) std::copy_n(bottomUp.data() + row * (h - 1 - y), row, rgba.data() + row * y);
    // The read binding was moved above; this puts both bindings back on the frame.
    glBindFramebuffer(GL_FRAMEBUFFER, s.frame.fbo);
    s.checkErrors("read-back");
    return true;
}

void GlRenderer::present() {
    State& s = *s_;
    s.stretchScene();
    // A frame of our own goes to the window as it is; a multisampled one is resolved first.
    if (!s.frameIsWindow) {
        if (s.frame.samples > 0) copyColor(s.frame.fbo, s.resolved.fbo, s.frame.width, s.frame.height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frame.samples > 0 ? s.resolved.fbo : s.frame.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The target size is asked of the window again, and linear filtering covers a difference
        // from the frame. Resolving beforehand matters here too, as a multisampled blit may not
        // scale.
        glBlitFramebuffer(0, 0, s.frame.width, s.frame.height, 0, 0, s.window.drawableWidth(),
                          s.window.drawableHeight(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The swap interval is set when the quality settings have changed, not on each frame, and
    // ahead of the swap so that it holds for this one.
    if (appliedQuality_ != QualitySettings::revision()) {
        appliedQuality_ = QualitySettings::revision();
        SDL_GL_SetSwapInterval(QualitySettings::vSyncCount());
    }
    s.window.swap();
    if (s.scale) {
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.frameStart).count();
        // True means the scale has moved. The scene is remade here, after its picture has been
        // shown, and the next `beginFrame` clears the new one.
        if (s.scale->addFrame(took)) {
            s.ensureScene();
            Log::Info("Render scale: the scene at " + std::to_string(std::lround(s.scale->scale() * 100)) +
                      " % of the screen (frames took " + std::to_string(std::lround(took * 1000)) + " ms)");
        }
    }
    // Forget meshes that have gone and pictures of sizes no longer used.
    for (auto it = s.meshes.begin(); it != s.meshes.end();) {
        // The cache does not own its meshes, so an expired source means nobody can draw this one
        // again; its buffers have to be released by hand before the entry goes.
        if (it->second.source.expired()) {
            it->second.release();
            it = s.meshes.erase(it);
        } else {
            ++it;
        }
    }
    s.temps.erase(std::remove_if(s.temps.begin(), s.temps.end(),
                                 [&](TempImage& t) {
                                     // Pictures are kept for 60 frames without use, so one last
                                     // used in frame 100 goes in frame 161. After a change of size
                                     // the old ones thus disappear by themselves.
                                     if (t.lastUsed + 60 >= s.frameNumber) return false;
                                     t.target.release();
                                     return true;
                                 }),
                  s.temps.end());
    if (s.frameNumber % gl::kFramesPerErrorCheck == 0) s.checkErrors("frame");
}

} // namespace tw
