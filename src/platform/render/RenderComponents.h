// Registers the render components with the template registry: "Camera", "Light", "MeshRenderer".
#pragma once

namespace tw {

// Safe to call more than once.
void RegisterRenderComponents();

} // namespace tw
