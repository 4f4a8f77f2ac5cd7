/*
 * Derives bounds and normals from a mesh's positions and indices and recognises boxes. Nothing
 * here runs by itself: after positions change, the bounds are stale until computeBounds is called
 * again.
 */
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

void MeshData::computeNormals() {
    normals.assign(positions.size(), glm::vec3(0.f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product is left unnormalised: its length is twice the triangle's area, which
        // is what gives larger triangles more weight in the sum.
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
}

bool MeshData::isAxisAlignedBox(float tolerance) const {
    // A box has 6 faces of 2 triangles, hence 36 indices. More than 8 positions are allowed, since
    // faces with their own normals repeat the corners, as in a cube of 24 vertices.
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
