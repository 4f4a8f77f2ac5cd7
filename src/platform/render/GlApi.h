// The GL entry points of the renderers: libepoxy's loader on the desktop, the browser's WebGL 2 through the
// GL ES 3.0 headers on the web. The two queries that differ between them come with it.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// The extension names need the core types first.
#include <GLES3/gl2ext.h>

#include <cstdio>
#include <cstring>
#else
#include <epoxy/gl.h>
#endif

namespace tw::gl {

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

inline bool HasExtension(const char* name) {
#ifdef __EMSCRIPTEN__
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::strcmp(ext, name) == 0) return true;
    }
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

} // namespace tw::gl
