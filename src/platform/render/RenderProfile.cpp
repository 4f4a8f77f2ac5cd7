#include "platform/render/RenderProfile.h"

#include "platform/log/Log.h"
#include "platform/render/Window.h"

#include <algorithm>

namespace tw {

namespace {
int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}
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
    case RenderDevice::Software:
        // No multisampling and a 2x2 shadow filter: the sky, maze and ball keep their look, the CPU its time.
        s.msaaSamples = 0;
        s.shadowMapSize = std::clamp(screen, 512, 1024);
        s.shadowFilterTaps = 4;
        break;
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
              " shadow taps");
    return s;
}

} // namespace tw
