/*
 * Maps layer numbers to names and back through one shared table, which starts with a few names and
 * can be extended or renamed with Define.
 */
#include "platform/core/Layers.h"

#include <array>

namespace tw {

// Built on first use, so it is ready even for callers that run during static initialisation.
static std::array<std::string, Layers::kCount>& names() {
    static std::array<std::string, Layers::kCount> n = [] {
        std::array<std::string, Layers::kCount> a{};
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}

int Layers::NameToLayer(const std::string& name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match slot 3.
    if (name.empty()) return -1;
    auto& n = names();
    for (int i = 0; i < kCount; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < kCount ? names()[layer] : std::string(); }

void Layers::Define(int layer, const std::string& name) {
    if (layer >= 0 && layer < kCount) names()[layer] = name;
}

} // namespace tw
