#include "platform/render/RenderProfile.h"

#include "platform/log/Log.h"
#include "platform/render/Window.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {
int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// What a CPU rasteriser shades for the scene at the start (about a 430x700 picture, whatever the screen), and
// the fewest it may go down to while frames run late (about 360x640: edges and the ball stay clean).
constexpr double kSoftwareScenePixels = 300000;
constexpr double kSoftwareFewestScenePixels = 230000;
} // namespace

RenderDevice ClassifyRenderDevice(const std::string& rendererName, bool gles) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
        if (rendererName.find(name) != std::string::npos) return RenderDevice::Software;
    return gles ? RenderDevice::Phone : RenderDevice::Desktop;
}

const char* RenderDeviceName(RenderDevice device) {
    switch (device) {
    case RenderDevice::Software: return "software rasteriser";
    case RenderDevice::Phone: return "phone GPU";
    case RenderDevice::Desktop: return "desktop GPU";
    }
    return "?";
}

GlRendererSettings RenderSettingsFor(RenderDevice device, int drawableWidth, int drawableHeight) {
    const int screen = powerOfTwoAtLeast(std::max({1, drawableWidth, drawableHeight}));
    GlRendererSettings s;
    switch (device) {
    case RenderDevice::Software: {
        // No multisampling and a scene drawn with fewer pixels than the screen: the sky, maze and ball keep
        // their look, the CPU its time.
        s.msaaSamples = 0;
        const double pixels = std::max(1.0, static_cast<double>(drawableWidth) * drawableHeight);
        s.lowestRenderScale = static_cast<float>(std::clamp(std::sqrt(kSoftwareFewestScenePixels / pixels), 0.5, 1.0));
        s.renderScale = static_cast<float>(std::clamp(std::sqrt(kSoftwareScenePixels / pixels), 0.5, 1.0));
        // The map gets a texel for every two scene pixels, and one bilinear comparison a pixel: at these sizes
        // the soft filter's radius is at most three quarters of a texel, no wider than the comparison's own
        // blend, so the edge looks the same at a quarter of the taps.
        const int scene = static_cast<int>(std::max({1, drawableWidth, drawableHeight}) * s.renderScale);
        s.shadowMapSize = std::clamp(powerOfTwoAtLeast(scene) / 2, 512, 1024);
        s.shadowFilterTaps = 1;
        break;
    }
    case RenderDevice::Phone:
        s.msaaSamples = 4;
        s.shadowMapSize = std::clamp(screen * 2, 512, 2048);
        s.shadowFilterTaps = 16;
        break;
    case RenderDevice::Desktop:
        s.msaaSamples = 4;
        s.shadowMapSize = std::clamp(screen * 2, 1024, 2048);
        s.shadowFilterTaps = 16;
        break;
    }
    return s;
}

GlRendererSettings RenderSettingsFor(const Window& window) {
    const RenderDevice device = ClassifyRenderDevice(window.glRendererName(), window.isGles());
    GlRendererSettings s = RenderSettingsFor(device, window.drawableWidth(), window.drawableHeight());
    Log::Info(std::string("Render quality for a ") + RenderDeviceName(device) + ": " +
              (s.msaaSamples > 0 ? std::to_string(s.msaaSamples) + "x multisampling" : "no multisampling") +
              ", shadow map " + std::to_string(s.shadowMapSize) + ", " + std::to_string(s.shadowFilterTaps) +
              " shadow taps, scene at " + std::to_string(static_cast<int>(std::lround(s.renderScale * 100))) +
              " % of the screen" +
              (s.lowestRenderScale < 1.f
                   ? " (down to " + std::to_string(static_cast<int>(std::lround(s.lowestRenderScale * 100))) +
                         " % when frames run late)"
                   : std::string()));
    return s;
}

} // namespace tw
