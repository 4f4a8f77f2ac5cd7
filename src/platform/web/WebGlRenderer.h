// The graphics driver behind the page's WebGL: browsers name every renderer "WebKit WebGL", but the debug
// renderer extension tells a GPU from a CPU rasteriser (Chromium's SwiftShader on a machine without a usable GPU).
#pragma once

#include <string>

namespace tw::web {

// The current context's real renderer, e.g. "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device ...))"; empty
// where the browser keeps it to itself.
std::string UnmaskedRenderer();

} // namespace tw::web
