// Builds the bytes the package and model tests read: zip archives, PNG images and binary glTF models.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tinygltf {
class Model;
}

namespace tw::test {

using Bytes = std::vector<uint8_t>;

struct ZipEntry {
    std::string name; // ending in "/": a folder
    Bytes data;
};
Bytes MakeZip(const std::vector<ZipEntry>& entries, bool compress = true);
Bytes ToBytes(const std::string& text);

// RGBA pixels, rows from the top.
Bytes MakePng(int width, int height, const std::vector<uint8_t>& rgba);

// A glTF mesh in glTF's own (right-handed) coordinates.
struct GltfMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
};
// An axis-aligned box centred on `center`: 24 vertices with face normals, counter-clockwise fronts.
GltfMesh GltfBox(const glm::vec3& center, const glm::vec3& size);

// Assembles a glTF model with one buffer and writes it as GLB.
class GlbBuilder {
public:
    GlbBuilder();
    ~GlbBuilder();
    // Returns the material index.
    int addMaterial(const glm::vec4& color, const glm::vec3& emissive = glm::vec3(0.f), int image = -1);
    int addPngImage(const Bytes& png);
    // One primitive per mesh given; returns the glTF mesh index.
    int addMesh(const std::string& name, const std::vector<std::pair<GltfMesh, int>>& primitives);
    // TRS in glTF coordinates; returns the node index.
    int addNode(const std::string& name, int mesh, int parent, const glm::vec3& t = glm::vec3(0.f),
                const glm::quat& r = glm::quat(1, 0, 0, 0), const glm::vec3& s = glm::vec3(1.f),
                const std::string& extrasJson = "");
    tinygltf::Model& model();
    Bytes bytes();

private:
    int addView(const void* data, size_t size);
    int addAccessor(int view, int componentType, int type, size_t count, bool normalized = false);
    tinygltf::Model* model_;
    std::vector<int> sceneRoots_;
};

// The same GLB with its JSON chunk changed (for damage the glTF writer would not write).
Bytes EditGlbJson(const Bytes& glb, const std::function<void(nlohmann::json&)>& edit);

} // namespace tw::test
