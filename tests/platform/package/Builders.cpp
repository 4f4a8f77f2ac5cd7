/*
 * Builds zip, PNG and GLB files in memory as byte vectors for tests. GlbBuilder gathers a tinygltf
 * model piece by piece: vertex, index and image data go through addView into buffer 0, accessors
 * describe those views, and materials, meshes and nodes refer to each other by the indices that
 * the add methods return. A part must therefore be added before the one that uses it, and bytes()
 * writes the whole model. EditGlbJson works on finished bytes and needs no builder.
 */
#include "Builders.h"

#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>
#include <tiny_gltf.h>
#include <zip.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace tw::test {

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A name that ends in a slash becomes a directory and its data is ignored; other entries become
// files, deflated or stored as compress says.
Bytes MakeZip(const std::vector<ZipEntry>& entries, bool compress) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    // Takes a second reference to the buffer. zip_close gives up the archive's own, and without
    // this one the result would be gone before it could be read.
    zip_source_keep(out);
    zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    if (!archive) throw std::runtime_error("cannot make a zip");
    for (const ZipEntry& e : entries) {
        if (!e.name.empty() && e.name.back() == '/') {
            // zip_dir_add puts the slash back, so the entry a/b/ is passed as a/b and still stored
            // as a/b/.
            zip_dir_add(archive, e.name.substr(0, e.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The final 0 tells libzip not to free the data. It is not copied either, so the entries
        // must stay unchanged until zip_close has read them.
        zip_source_t* data = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
        zip_int64_t index = zip_file_add(archive, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("cannot add " + e.name);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write a zip");
    zip_source_open(out);
    // The size is found by seeking to the end, and the position must go back to the start before
    // the read.
    zip_source_seek(out, 0, SEEK_END);
    Bytes bytes(static_cast<size_t>(zip_source_tell(out)));
    zip_source_seek(out, 0, SEEK_SET);
    zip_source_read(out, bytes.data(), bytes.size());
    zip_source_close(out);
    // Gives up the reference taken by zip_source_keep, which is the last one, so the buffer is
    // freed here.
    zip_source_free(out);
    zip_error_fini(&err);
    return bytes;
}

// Expects four bytes per pixel with no gap between rows, that is width * height * 4 bytes: 24 for
// an image of 3 by 2.
Bytes MakePng(int width, int height, const std::vector<uint8_t>& rgba) {
    Bytes out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<Bytes*>(context);
            bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

// Gives each of the six faces its own four corners, 24 vertices and 36 indices in all, because
// corners shared between faces could not have separate normals and texture coordinates.
GltfMesh GltfBox(const glm::vec3& center, const glm::vec3& size) {
    GltfMesh m;
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            glm::vec3 n(0.f);
            n[axis] = static_cast<float>(sign);
            glm::vec3 u(0.f);
            u[(axis + 1) % 3] = 1.f;
            glm::vec3 v = glm::cross(n, u); // u, v, n right-handed: the corners below run counter-clockwise
            // Read before the corners are added, so that it is the number of this face's first
            // vertex.
            const uint32_t base = static_cast<uint32_t>(m.positions.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (auto& c : corners) {
                // For axis 0 and sign 1, n is (1,0,0), u is (0,1,0) and v is (0,0,1), so the first
                // corner lies at center + (1,-1,-1) * h. The product is taken per component, which
                // lets the three sizes differ.
                m.positions.push_back(center + (n + c[0] * u + c[1] * v) * h);
                m.normals.push_back(n);
                m.uvs.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
            }
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    return m;
}

// Buffer 0 and scene 0 are made at once because addView and addNode use them without checking that
// they exist.
GlbBuilder::GlbBuilder() : model_(new tinygltf::Model()) {
    model_->asset.version = "2.0";
    model_->buffers.emplace_back();
    model_->scenes.emplace_back();
    model_->defaultScene = 0;
}

// The constructor made the model with new, so a reference from model() ends with the builder.
GlbBuilder::~GlbBuilder() { delete model_; }

tinygltf::Model& GlbBuilder::model() { return *model_; }

// Pads the buffer first, so that each view starts at a multiple of 4 as float data needs. After 6
// bytes of indices, two zero bytes follow and the next view starts at 8.
int GlbBuilder::addView(const void* data, size_t size) {
    auto& buffer = model_->buffers[0].data;
    while (buffer.size() % 4) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = size;
    buffer.insert(buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    model_->bufferViews.push_back(view);
    return static_cast<int>(model_->bufferViews.size() - 1);
}

int GlbBuilder::addAccessor(int view, int componentType, int type, size_t count, bool normalized) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.byteOffset = 0;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.normalized = normalized;
    model_->accessors.push_back(a);
    return static_cast<int>(model_->accessors.size() - 1);
}

// A negative image means no texture. Otherwise a new texture entry is made for each material, even
// if several use the same image.
int GlbBuilder::addMaterial(const glm::vec4& color, const glm::vec3& emissive, int image) {
    tinygltf::Material m;
    m.pbrMetallicRoughness.baseColorFactor = {color.r, color.g, color.b, color.a};
    m.emissiveFactor = {emissive.r, emissive.g, emissive.b};
    if (image >= 0) {
        tinygltf::Texture t;
        t.source = image;
        model_->textures.push_back(t);
        m.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(model_->textures.size() - 1);
    }
    model_->materials.push_back(m);
    return static_cast<int>(model_->materials.size() - 1);
}

// The PNG bytes go into the buffer as they are. glTF requires a mimeType for an image that is read
// from a buffer view.
int GlbBuilder::addPngImage(const Bytes& png) {
    tinygltf::Image image;
    image.bufferView = addView(png.data(), png.size());
    image.mimeType = "image/png";
    model_->images.push_back(image);
    return static_cast<int>(model_->images.size() - 1);
}

int GlbBuilder::addMesh(const std::string& name, const std::vector<std::pair<GltfMesh, int>>& primitives) {
    tinygltf::Mesh mesh;
    mesh.name = name;
    for (auto& [m, material] : primitives) {
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.material = material;
        // A position is three packed floats, 12 bytes; the same holds for normals, and texture
        // coordinates take 8.
        p.attributes["POSITION"] = addAccessor(addView(m.positions.data(), m.positions.size() * 12),
                                               TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, m.positions.size());
        if (!m.normals.empty())
            p.attributes["NORMAL"] = addAccessor(addView(m.normals.data(), m.normals.size() * 12),
                                                 TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, m.normals.size());
        if (!m.uvs.empty())
            p.attributes["TEXCOORD_0"] = addAccessor(addView(m.uvs.data(), m.uvs.size() * 8),
                                                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, m.uvs.size());
        if (!m.colors.empty()) {
            // As most exporters write them: normalised bytes.
            std::vector<uint8_t> c;
            // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128. Channels
            // must lie between 0 and 1 to fit.
            for (auto& col : m.colors)
                for (int i = 0; i < 4; ++i) c.push_back(static_cast<uint8_t>(col[i] * 255.f + 0.5f));
            p.attributes["COLOR_0"] = addAccessor(addView(c.data(), c.size()), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                                  TINYGLTF_TYPE_VEC4, m.colors.size(), true);
        }
        // Indices are narrowed to 16 bits, so vertex numbers in one primitive must stay below
        // 65535, which glTF reserves at this width.
        std::vector<uint16_t> idx(m.indices.begin(), m.indices.end());
        p.indices = addAccessor(addView(idx.data(), idx.size() * 2), TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                TINYGLTF_TYPE_SCALAR, idx.size());
        mesh.primitives.push_back(p);
    }
    model_->meshes.push_back(mesh);
    return static_cast<int>(model_->meshes.size() - 1);
}

namespace {
tinygltf::Value toValue(const nlohmann::json& j) {
    if (j.is_boolean()) return tinygltf::Value(j.get<bool>());
    // Has to come before is_number, which is true for integers too and would turn 3 into 3.0. The
    // value must fit an int.
    if (j.is_number_integer()) return tinygltf::Value(j.get<int>());
    if (j.is_number()) return tinygltf::Value(j.get<double>());
    if (j.is_string()) return tinygltf::Value(j.get<std::string>());
    if (j.is_array()) {
        tinygltf::Value::Array a;
        for (auto& e : j) a.push_back(toValue(e));
        return tinygltf::Value(a);
    }
    // Whatever is left is treated as an object, and a JSON null ends up as an empty one.
    tinygltf::Value::Object o;
    for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = toValue(it.value());
    return tinygltf::Value(o);
}
} // namespace

// A negative parent makes the node a root of the scene. Any other parent must be the index of a
// node added earlier.
int GlbBuilder::addNode(const std::string& name, int mesh, int parent, const glm::vec3& t, const glm::quat& r,
                        const glm::vec3& s, const std::string& extrasJson) {
    tinygltf::Node n;
    n.name = name;
    n.mesh = mesh;
    n.translation = {t.x, t.y, t.z};
    // glTF stores a quaternion as x, y, z, w, whereas the glm constructor takes w first, so the
    // parts are written out by name.
    n.rotation = {r.x, r.y, r.z, r.w};
    n.scale = {s.x, s.y, s.z};
    if (!extrasJson.empty()) n.extras = toValue(nlohmann::json::parse(extrasJson));
    model_->nodes.push_back(n);
    int index = static_cast<int>(model_->nodes.size() - 1);
    if (parent < 0)
        model_->scenes[0].nodes.push_back(index);
    else
        model_->nodes[static_cast<size_t>(parent)].children.push_back(index);
    return index;
}

// Rewrites the JSON chunk of a GLB and copies what follows it unchanged, so an edit must keep the
// buffer views in step with the binary data.
Bytes EditGlbJson(const Bytes& glb, const std::function<void(nlohmann::json&)>& edit) {
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, glb.data() + at, 4);
        return v;
    };
    // A 12-byte file header comes first, then the chunk's length at 12 and its type at 16, so the
    // JSON starts at 20.
    const uint32_t jsonLength = u32(12);
    nlohmann::json j = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    edit(j);
    std::string text = j.dump();
    while (text.size() % 4) text.push_back(' ');
    const Bytes rest(glb.begin() + 20 + jsonLength, glb.end());
    Bytes out{'g', 'l', 'T', 'F'};
    auto put = [&](uint32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    };
    put(2);
    // The total counts the 12-byte file header and the 8-byte chunk header. With 40 bytes of
    // padded text and 108 of rest it is 168.
    put(static_cast<uint32_t>(20 + text.size() + rest.size()));
    put(static_cast<uint32_t>(text.size()));
    put(0x4E4F534A); // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Bytes GlbBuilder::bytes() {
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The two flags ask for JSON without indentation and for the binary form. Writing leaves the
    // model as it is, so parts can be added afterwards and bytes() called again.
    if (!writer.WriteGltfSceneToStream(model_, out, false, true)) throw std::runtime_error("cannot write the model");
    const std::string s = out.str();
    return Bytes(s.begin(), s.end());
}

} // namespace tw::test
