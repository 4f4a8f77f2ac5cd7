// Drawing operations that components may call while the renderer is drawing (post effects).
#pragma once

namespace tw {

class RenderTexture;
struct Material;

namespace Graphics {

// Copies `source` into `destination`, stretched to fit; with a material, through its shader and floats
// (a material without a usable shader copies unchanged). Does nothing under the null renderer.
void Blit(RenderTexture& source, RenderTexture& destination);
void Blit(RenderTexture& source, RenderTexture& destination, const Material& material);

} // namespace Graphics

} // namespace tw
