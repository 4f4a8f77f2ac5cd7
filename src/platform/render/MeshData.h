// Triangle geometry on the CPU, shared by the renderer (drawing) and the physics (mesh colliders).
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

struct MeshData {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors; // optional, per vertex
    std::vector<uint32_t> indices; // triangles, clockwise seen from the front (left-handed world)
    glm::vec3 boundsMin{0.f};
    glm::vec3 boundsMax{0.f};

    void computeBounds();
    // Smooth normals from the triangles (fronts clockwise, our handedness), for meshes that come without: each
    // vertex gets the area-weighted mean of its triangles' normals, or straight up where they cancel out.
    void computeNormals();
    // Whether the mesh is an axis-aligned box (8 distinct corners), so a box collider can stand in for it.
    bool isAxisAlignedBox(float tolerance = 1e-4f) const;
};

} // namespace tw
