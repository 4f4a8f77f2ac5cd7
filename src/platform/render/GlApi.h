// The GL entry points of the renderers: libepoxy's loader on the desktop, the browser's WebGL 2 through the
// GL ES 3.0 headers on the web. The two queries that differ between them come with it.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// The extension names need the core types first.
#include <GLES3/gl2ext.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#else
#include <epoxy/gl.h>
#endif

namespace tw::gl {

// Frames between two reads of GL's error flags. In a browser each read waits until the graphics process has
// drawn everything sent so far, so the page could never run a frame ahead of it: there the flags are read at
// set-up, at read-back and then once every two seconds or so; they hold every error since the last read.
#ifdef __EMSCRIPTEN__
inline constexpr int kFramesPerErrorCheck = 120;
#else
inline constexpr int kFramesPerErrorCheck = 1;
#endif

// The context's version as 10 * major + minor (30 for GL ES 3.0).
inline int ContextVersion() {
#ifdef __EMSCRIPTEN__
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
    return 10 * major + minor;
#else
    return epoxy_gl_version();
#endif
}

// On the web this also turns the extension on: WebGL offers each one only once asked for it, and the page does
// not ask for all of them up front (each asks the graphics process and waits for its answer).
inline bool HasExtension(const char* name) {
#ifdef __EMSCRIPTEN__
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::strcmp(ext, name) == 0)
            return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), name);
    }
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

} // namespace tw::gl
