// The render module: draws every enabled camera each frame (lowest depth first), then the overlays, and
// presents the frame. Two implementations share this interface and the camera maths: the GL renderer
// (platform/render/GlRenderer.h, a window) and the null renderer (platform/render/NullRenderer.h, headless:
// the same bookkeeping, nothing drawn).
//
// Phases of the engine loop it uses:
//   render()   shadow map, then each camera: clear, sky, opaque, transparent, glow halos, post effects
//   endGUI()   overlays (after every component's OnGUI), in ascending order, on top of the 3D picture
//   endFrame() the screenshot, if one is due, then the frame goes on screen
//
// Overlays are how 2D layers (the UI toolkit, debug text) draw: `DrawOverlay(width, height)` is called with
// the GL context current, the frame's framebuffer bound, the viewport set to the whole frame (pixels), depth
// test and face culling off and premultiplied-free alpha blending (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) on. An
// overlay may change any GL state; the renderer sets what it needs again afterwards. The null renderer never
// calls them (there is no context), so keep layout out of DrawOverlay.
#pragma once

#include "platform/core/Engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

class Camera;
class RenderTexture;
class Shader;
struct Material;

class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    virtual void DrawOverlay(int widthPx, int heightPx) = 0;
};

class Renderer : public EngineModule {
public:
    Renderer();
    ~Renderer() override;
    // The renderer that is running (the last one made), or nullptr.
    static Renderer* Current() { return current_; }

    virtual bool hasGpu() const = 0;
    // The frame's size in pixels (also published as Screen::width/height).
    int width() const { return width_; }
    int height() const { return height_; }
    // Frames drawn so far; the frame being drawn during render() and endGUI().
    int frameCount() const { return frameCount_; }

    // While an overlay covers the whole frame with opaque pixels (a splash screen), no camera draws: the frame
    // is only cleared under the overlays, and nothing hidden is shaded.
    static void SetScenesCovered(bool covered) { scenesCovered_ = covered; }
    static bool scenesCovered() { return scenesCovered_; }

    // Lower orders draw first; equal orders in the order they were added.
    void addOverlay(RenderOverlay* overlay, int order = 0);
    void removeOverlay(RenderOverlay* overlay);

    // Writes a PNG of frame `frame` (1 the first) once it is complete, overlays included. A later request
    // replaces an earlier one that has not been taken yet.
    void requestScreenshot(const std::string& path, int frame);
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    // Whether the last requested screenshot was written.
    bool screenshotTaken() const { return screenshotTaken_; }

    // The completed frame (after endFrame; during endGUI, what is drawn so far) as RGBA, rows from the top.
    // False without a GPU.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

    virtual bool IsShaderSupported(const Shader& shader) = 0;
    // Post-effect copies; see platform/render/Graphics.h. `material` may be null (a plain copy).
    virtual void Blit(RenderTexture& source, RenderTexture& destination, const Material* material) = 0;

    // EngineModule
    void render() override;
    void endGUI() override;
    void endFrame() override;

protected:
    // Publishes a new frame size.
    void setSize(int width, int height, float dpi);
    virtual void beginFrame() {}
    // Draws one camera into the frame, running its post effects.
    virtual void renderCamera(Camera& camera) = 0;
    virtual void prepareOverlays() {}
    virtual void finishOverlays() {}
    virtual void present() {}
    const std::vector<RenderOverlay*>& overlays() const { return overlayOrder_; }

private:
    struct OverlayEntry {
        RenderOverlay* overlay;
        int order;
        long sequence;
    };
    std::vector<OverlayEntry> overlayEntries_;
    std::vector<RenderOverlay*> overlayOrder_;
    long overlaySequence_ = 0;
    int width_ = 0, height_ = 0;
    int frameCount_ = 0;
    std::string screenshotPath_;
    int screenshotFrame_ = 0;
    bool screenshotTaken_ = false;
    static inline Renderer* current_ = nullptr;
    static inline bool scenesCovered_ = false;
};

// Writes RGBA pixels (rows from the top) as a PNG, replacing the file atomically. False with a log line.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

} // namespace tw
