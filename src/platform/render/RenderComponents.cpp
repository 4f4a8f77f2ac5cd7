/*
 * Fills the component registry once, however often it is called.
 */
#include "platform/render/RenderComponents.h"

#include "platform/core/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace tw {

void RegisterRenderComponents() {
    // MeshRenderer is added last, so finding it means an earlier call got through all three.
    if (ComponentRegistry::Has("MeshRenderer")) return;
    ComponentRegistry::Add<Camera>("Camera");
    ComponentRegistry::Add<Light>("Light");
    ComponentRegistry::Add<MeshRenderer>("MeshRenderer");
}

} // namespace tw
