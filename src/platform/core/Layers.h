// Physics and render layers: 32 numbered slots with names.
#pragma once

#include <string>

namespace tw {

class Layers {
public:
    static int NameToLayer(const std::string& name); // -1 when no layer has that name
    static std::string LayerToName(int layer);
    static void Define(int layer, const std::string& name);
    static constexpr int kCount = 32;
};

} // namespace tw
