/*
 * Stands in for a GPU renderer by recording what was asked of it. Each frame clears the record,
 * then every rendered camera is noted and its effects run in order, and their calls to Blit are
 * merely counted.
 */
#include "platform/render/NullRenderer.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScreenEffect.h"
#include "platform/render/Shader.h"

namespace tw {

NullRenderer::NullRenderer(int width, int height) { setSize(width, height, 96.f); }

bool NullRenderer::ReadPixels(std::vector<uint8_t>&, int&, int&) { return false; }

bool NullRenderer::IsShaderSupported(const Shader& shader) { return !shader.fragmentSource().empty(); }

void NullRenderer::Blit(RenderTexture&, RenderTexture&, const Material*) { ++blits_; }

void NullRenderer::beginFrame() {
    drawn_.clear();
    blits_ = 0;
}

void NullRenderer::renderCamera(Camera& camera) {
    drawn_.push_back(&camera);
    if (camera.effects().empty()) return;
    RenderTexture a(camera.pixelWidth(), camera.pixelHeight()), b(camera.pixelWidth(), camera.pixelHeight());
    RenderTexture frame(camera.pixelWidth(), camera.pixelHeight(), true);
    RenderTexture* source = &a;
    RenderTexture* spare = &b;
    // Iterates over a copy, so an effect that changes the camera's list does not upset the loop.
    std::vector<ScreenEffect*> effects = camera.effects();
    for (size_t i = 0; i < effects.size(); ++i) {
        // The two images swap roles after each effect and the last one writes to the frame: three
        // effects go a to b, b to a, a to frame.
        RenderTexture* destination = i + 1 == effects.size() ? &frame : spare;
        World::Guard(camera.name(), [&] { effects[i]->Render(*source, *destination); });
        spare = source;
        source = destination;
    }
}

} // namespace tw
