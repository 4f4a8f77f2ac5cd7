// GL copies of tw::Texture, for the renderer and for overlays that draw with GL themselves (the UI toolkit).
//
//   uint32_t name = tw::gl::UploadTexture(texture);   // with the renderer's context current
//   glActiveTexture(GL_TEXTURE0); glBindTexture(GL_TEXTURE_2D, name);
//
// The first call uploads; later calls upload again only when the texture's revision has moved on
// (`mutablePixels`, `resize`, `LoadImage`). Rows are stored bottom row first, so texture coordinate t = 0 is the
// bottom of the image, like Sprite rectangles (origin bottom left). Filtering follows `linearFilter` and
// `mipmaps`, wrapping follows `repeat`. A texture that goes away frees its GL copy through
// `Texture::gpuRelease`, which the renderer points here while its context lives; copies made in a context that
// has since ended are never used or freed again (Texture::gpuContext).
#pragma once

#include <cstdint>

namespace tw {

class Texture;

namespace gl {

uint32_t UploadTexture(Texture& texture);

// Context bookkeeping, called by the GL renderer: Begin when its context is made, End before it goes.
// `cpuMipmaps`: mipmap levels are made here rather than by the driver (a software rasteriser's first
// glGenerateMipmap compiles a blit shader, tens of milliseconds).
void BeginTextureContext(float maxAnisotropy, bool cpuMipmaps = false);
void EndTextureContext();

} // namespace gl

} // namespace tw
