// The GL renderer's own shaders, written once for GLSL 3.30 and GLSL ES 3.00: each source starts without a
// version line and gets `Header(gles)` in front of it.
#pragma once

#include <string>

namespace tw::glsl {

std::string Header(bool gles);

// What goes between the header and a mesh shader's source: its material's shading (0 lit, 1 unlit, 2 glow),
// whether it samples a texture, and the shadow filter's grid: 1, 2 or 4 taps a side.
std::string MeshDefines(int shading, bool textured, int shadowGrid);
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kFullscreenVertex; // a triangle over the viewport, `uv` 0..1
extern const char* const kSkyVertex;        // the same triangle on the far plane
extern const char* const kSkyFragment;
extern const char* const kCopyFragment;
extern const char* const kEffectPrelude; // declarations in front of a post effect's body
extern const char* const kHaloVertex;
extern const char* const kHaloFragment;
extern const char* const kQuadVertex; // a textured rectangle in frame pixels
extern const char* const kQuadFragment;

} // namespace tw::glsl
