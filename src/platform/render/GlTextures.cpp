/*
 * Keeps a texture's GL copy in step with its pixels. BeginTextureContext has to run before the
 * first upload: it numbers the context and hands Texture the function that frees GL names.
 * UploadTexture compares the context number and revision stored in the texture with the current
 * ones, then reuses the name, refills it or makes a new one. Once the context has ended, uploads
 * return 0 until another begins.
 */
#include "platform/render/GlTextures.h"

#include "platform/render/MipLevels.h"
#include "platform/render/Texture.h"

#include "platform/render/GlApi.h"

#include <algorithm>
#include <vector>

namespace tw::gl {

namespace {
// Target size of the staging buffer: a texture 1024 wide has rows of 4096 bytes, so 64 rows go up
// at a time.
constexpr size_t kUploadBandBytes = 256 * 1024;
unsigned contextGeneration = 0;
float anisotropy = 1.f;
bool mipmapsOnCpu = false;

void releaseTexture(uint32_t handle) {
    GLuint name = handle;
    glDeleteTextures(1, &name);
}

// Levels 1 and below of the bound texture, each halved from the one above (rows from the top, as the texture
// keeps them) and turned over for GL like level 0.
void uploadHalvedLevels(const std::vector<uint8_t>& topDown, int w, int h) {
    // `level` stays in top-down order because the next halving reads it; only `turned` is flipped.
    // An 8x2 texture gets 4x1, 2x1 and 1x1 as levels 1 to 3.
    std::vector<uint8_t> level, turned;
    for (int i = 1; w > 1 || h > 1; ++i) {
        level = HalveRgba(i == 1 ? topDown : level, w, h, w, h);
        const size_t row = static_cast<size_t>(w) * 4;
        turned.resize(level.size());
        for (int y = 0; y < h; ++y) std::copy_n(level.data() + row * (h - 1 - y), row, turned.data() + row * y);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, turned.data());
    }
}
} // namespace

void BeginTextureContext(float maxAnisotropy, bool cpuMipmaps) {
    // Incremented before use, so 0 is left to mean "no context". The counter is not reset when a
    // context ends, which keeps handles from an old context from matching a later one.
    Texture::currentGpuContext = ++contextGeneration;
    Texture::gpuRelease = &releaseTexture;
    anisotropy = std::max(1.f, maxAnisotropy);
    mipmapsOnCpu = cpuMipmaps;
}

void EndTextureContext() {
    Texture::currentGpuContext = 0;
    Texture::gpuRelease = nullptr;
}

uint32_t UploadTexture(Texture& texture) {
    if (Texture::currentGpuContext == 0) return 0;
    // A name made in another context means nothing in this one, so it is replaced, not deleted.
    const bool fresh = texture.gpuHandle == 0 || texture.gpuContext != Texture::currentGpuContext;
    if (!fresh && texture.gpuRevision == texture.revision()) return texture.gpuHandle;

    GLuint name = fresh ? 0 : texture.gpuHandle;
    if (fresh) glGenTextures(1, &name);
    // The texture stays bound to the active unit after an upload, but the early return above binds
    // nothing, so callers bind the name themselves.
    glBindTexture(GL_TEXTURE_2D, name);

    const int w = std::max(1, texture.width()), h = std::max(1, texture.height());
    const auto& px = texture.pixels();
    const size_t row = static_cast<size_t>(w) * 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's rows go up from the bottom: turned over a band at a time, so a big page needs no second whole copy.
    const int bandRows = std::clamp(static_cast<int>(kUploadBandBytes / row), 1, h);
    // The white fill is what gets uploaded when the texture holds fewer than w * h texels.
    std::vector<uint8_t> band(row * bandRows, 255);
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int rows = std::min(bandRows, h - y0);
        if (px.size() >= row * h)
            for (int y = 0; y < rows; ++y)
                std::copy_n(px.data() + row * (h - 1 - (y0 + y)), row, band.data() + row * y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    }

    const bool mip = texture.mipmaps();
    if (mip && mipmapsOnCpu) {
        uploadHalvedLevels(px, w, h);
    } else if (mip) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    GLint mag = texture.linearFilter() ? GL_LINEAR : GL_NEAREST;
    // Mipmap filters need the smaller levels to exist, so a texture without them minifies with its
    // magnification filter.
    GLint min = mip ? (texture.linearFilter() ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    GLint wrap = texture.repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Anisotropic filtering stays at 1 on software rasterisers: they stall on it.
    if (mip && anisotropy > 1.f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);

    texture.gpuHandle = name;
    texture.gpuContext = Texture::currentGpuContext;
    texture.gpuRevision = texture.revision();
    texture.releaseDecodedPixels();
    return name;
}

} // namespace tw::gl
