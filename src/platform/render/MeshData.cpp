#include "platform/render/MeshData.h"

#include <cmath>

namespace tw {

void MeshData::computeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.f);
        return;
    }
    boundsMin = boundsMax = positions.front();
    for (auto& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

bool MeshData::isAxisAlignedBox(float tolerance) const {
    if (positions.size() < 8 || indices.size() != 36) return false;
    glm::vec3 lo = positions.front(), hi = positions.front();
    for (auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    auto near = [tolerance](float a, float b) { return std::abs(a - b) <= tolerance; };
    for (auto& p : positions)
        for (int i = 0; i < 3; ++i)
            if (!near(p[i], lo[i]) && !near(p[i], hi[i])) return false;
    return true;
}

} // namespace tw
