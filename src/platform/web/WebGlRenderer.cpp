/*
 * Asks the current WebGL context for its unmasked renderer string, enabling the debug extension
 * first; with no context, no extension or a null name the result is empty.
 */
#include "platform/web/WebGlRenderer.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

namespace tw::web {

namespace {
constexpr GLenum kUnmaskedRenderer = 0x9246; // UNMASKED_RENDERER_WEBGL
}

std::string UnmaskedRenderer() {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    if (!context || !emscripten_webgl_enable_extension(context, "WEBGL_debug_renderer_info")) return "";
    const GLubyte* name = glGetString(kUnmaskedRenderer);
    return name ? reinterpret_cast<const char*>(name) : "";
}

} // namespace tw::web
