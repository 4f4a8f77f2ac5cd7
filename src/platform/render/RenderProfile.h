// The renderer's quality from the device the GL context reports, never from a build flag: a CPU rasteriser
// (Mesa's llvmpipe, softpipe, swrast; SwiftShader) pays for every sample and every shadow tap itself, a phone
// GPU resolves multisampling on the tile almost for free, a desktop GPU affords it all.
#pragma once

#include "platform/render/GlRenderer.h"

#include <string>

namespace tw {

class Window;

enum class RenderDevice { Software, Phone, Desktop };

// From GL_RENDERER and whether the context is OpenGL ES.
RenderDevice ClassifyRenderDevice(const std::string& rendererName, bool gles);
const char* RenderDeviceName(RenderDevice device);

// Multisampling, the shadow map (sized to the screen: a texel per pixel or so is all a maze on a phone's screen
// shows) and the shadow filter for a device and a drawable of this size.
GlRendererSettings RenderSettingsFor(RenderDevice device, int drawableWidth, int drawableHeight);
// The same for an open window's context, with a log line of what was chosen.
GlRendererSettings RenderSettingsFor(const Window& window);

} // namespace tw
