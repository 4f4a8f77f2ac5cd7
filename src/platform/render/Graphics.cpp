/*
 * Passes both forms of Blit to the current renderer, the plain one with a null material; without a
 * current renderer nothing happens.
 */
#include "platform/render/Graphics.h"

#include "platform/render/Renderer.h"

namespace tw::Graphics {

void Blit(RenderTexture& source, RenderTexture& destination) {
    if (Renderer* r = Renderer::Current()) r->Blit(source, destination, nullptr);
}

void Blit(RenderTexture& source, RenderTexture& destination, const Material& material) {
    if (Renderer* r = Renderer::Current()) r->Blit(source, destination, &material);
}

} // namespace tw::Graphics
