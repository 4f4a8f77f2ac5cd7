// Sections: refusing files | images | accessors | meshes | materials | nodes | instantiating.
#include "platform/package/ModelAsset.h"

#include "platform/package/ModelExtras.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/package/TextureDecode.h"
#include "platform/physics/Colliders.h"
#include "platform/render/MeshRenderer.h"

#include <tiny_gltf.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tw {

namespace {

// Copies a glTF value, with all it contains, into Json. It recurses once per level, so it relies
// on FromGlb having checked the nesting of the JSON first. A value of no listed kind becomes null.
Json toJson(const tinygltf::Value& v) {
    if (v.IsBool()) return v.Get<bool>();
    // Comes before IsNumber, which is also true for integers: a 3 stays the integer 3 and does not
    // become 3.0.
    if (v.IsInt()) return v.Get<int>();
    if (v.IsNumber()) return v.GetNumberAsDouble();
    if (v.IsString()) return v.Get<std::string>();
    if (v.IsArray()) {
        Json a = Json::array();
        for (size_t i = 0; i < v.ArrayLen(); ++i) a.push_back(toJson(v.Get(static_cast<int>(i))));
        return a;
    }
    if (v.IsObject()) {
        Json o = Json::object();
        for (const std::string& key : v.Keys()) o[key] = toJson(v.Get(key));
        return o;
    }
    return nullptr;
}

// 256 MiB. The limit also lets FromGlb cast the size to unsigned int for tinygltf without losing
// bits.
constexpr size_t kMaxModelBytes = 256u << 20;
// More elements than this in one accessor is no mesh of ours, whatever the file claims.
constexpr size_t kMaxElements = 1u << 24;
// Bounds the recursion of ModelReader::visit. Roots have depth 0, so a node at depth 64 is still
// accepted and one at 65 is refused.
constexpr int kMaxDepth = 64;

// Thrown by the converting code below for a file that breaks a rule; FromGlb catches it and puts
// its text in the error message.
class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- refusing files: a model from a content server must never make us read or write a file ----

bool noFileExists(const std::string&, void*) { return false; }
// Gives the path back unexpanded, so no environment variable or home directory gets into it.
std::string samePath(const std::string& path, void*) { return path; }
// Messages end in a newline because tinygltf gathers several in one string; FromGlb strips the
// last newline before it reports them.
bool noFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "refers to the file \"" + path + "\"; a model must carry all its data\n";
    return false;
}
bool noFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing files is not allowed\n";
    return false;
}

// ---- images ----

struct ImageContext {
    // Prefix of the provisional texture names, as in "maze01_image0".
    std::string assetName;
    std::vector<std::shared_ptr<Texture>> textures; // by glTF image index
};

// Called by tinygltf for the images while it parses. The decoded texture goes into the
// ImageContext and not into the glTF image, whose own pixel array is left unfilled. Each path
// returns true, so a bad picture never fails the whole model.
bool loadImage(tinygltf::Image* image, const int index, std::string* /*err*/, std::string* warn, int, int,
               const unsigned char* bytes, int size, void* user) {
    auto* ctx = static_cast<ImageContext*>(user);
    // Nothing to decode or no slot to put it in; convertMaterial later warns about a material that
    // wanted this image.
    if (index < 0 || size <= 0) return true;
    std::string error;
    auto texture =
        DecodeTexture(bytes, static_cast<size_t>(size), ctx->assetName + "_image" + std::to_string(index), &error);
    if (!texture) {
        // A picture that does not decode leaves its material untextured; the model still loads.
        if (warn) *warn += "image " + std::to_string(index) + ": " + error + "\n";
        return true;
    }
    image->width = texture->width();
    image->height = texture->height();
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // Grown only when a picture decodes, so slots may be null and the list may be shorter than the
    // file's. If images 0 and 1 fail and image 2 decodes, the size is 3 with two null slots in
    // front.
    if (static_cast<size_t>(index) >= ctx->textures.size()) ctx->textures.resize(static_cast<size_t>(index) + 1);
    ctx->textures[static_cast<size_t>(index)] = std::move(texture);
    return true;
}

// ---- accessors: every offset and count checked against the bytes that are really there ----

struct AccessorView {
    const uint8_t* data = nullptr; // nullptr: an accessor without a buffer view reads as zeros
    // Bytes from the start of one element to the start of the next; it stays 0 when data is null.
    size_t stride = 0;
    size_t count = 0;
    // Numbers per element, such as 3 for a VEC3.
    int components = 0;
    int componentType = 0;
    bool normalized = false;
};

// Checks an accessor once, so that componentAt and readIndices can read any element below count
// without checks of their own. The view points into the model's buffer and is valid only while
// that model lives unchanged.
AccessorView viewOf(const tinygltf::Model& m, int index, const char* what) {
    const std::string label = std::string(what) + " accessor " + std::to_string(index);
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) throw ModelError(label + " does not exist");
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) throw ModelError(label + " is sparse, which is not supported");
    AccessorView v;
    v.count = a.count;
    v.components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    v.componentType = a.componentType;
    v.normalized = a.normalized;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // tinygltf answers -1 for a type it does not know, so this has to come before the casts to
    // size_t below. Doubles are refused because componentAt has no case for them and would read
    // them as 32-bit integers.
    if (v.components <= 0 || componentSize <= 0 || a.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE)
        throw ModelError(label + " has an unknown element type");
    // Has to come before the return for a missing buffer view: such an accessor has no bytes that
    // could limit its count, and callers size their vectors by it.
    if (v.count > kMaxElements) throw ModelError(label + " claims " + std::to_string(v.count) + " elements");
    const size_t elementSize = static_cast<size_t>(v.components) * static_cast<size_t>(componentSize);
    if (a.bufferView < 0) return v;
    if (static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) throw ModelError(label + ": no such buffer view");
    const tinygltf::BufferView& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m.buffers.size())
        throw ModelError(label + ": no such buffer");
    const std::vector<unsigned char>& buffer = m.buffers[static_cast<size_t>(bv.buffer)].data;
    // Compares the length with what is left after the offset; adding the two first could wrap
    // around and pass.
    if (bv.byteOffset > buffer.size() || bv.byteLength > buffer.size() - bv.byteOffset)
        throw ModelError(label + ": its buffer view reaches past the end of the buffer");
    // A stride of 0 means tightly packed: a VEC3 of floats then steps 12 bytes.
    v.stride = bv.byteStride ? bv.byteStride : elementSize;
    if (v.stride < elementSize) throw ModelError(label + ": the stride is smaller than an element");
    if (v.count > 0) {
        // count <= 2^24 and stride < 2^32 keep this within 64 bits.
        const uint64_t end =
            static_cast<uint64_t>(a.byteOffset) + static_cast<uint64_t>(v.count - 1) * v.stride + elementSize;
        // The last element needs only its own size, not a whole stride. Three 12-byte elements at
        // stride 16 and offset 4 end at 4 + 2 * 16 + 12 = 48, so a view of 48 bytes passes and one
        // of 47 does not. The offset is also tested alone, because a huge one could wrap the sum
        // to a small number.
        if (a.byteOffset > bv.byteLength || end > bv.byteLength)
            throw ModelError(label + " reaches past the end of its buffer view");
    }
    v.data = buffer.data() + bv.byteOffset + a.byteOffset;
    return v;
}

// Reads one component as a float. There is no range check here: element and component must lie
// within a view made by viewOf.
float componentAt(const AccessorView& v, size_t element, int component) {
    if (!v.data) return 0.f;
    const uint8_t* p = v.data + element * v.stride;
    switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied with memcpy because nothing guarantees that the address is aligned for a float;
        // the 16-bit and 32-bit cases do the same.
        std::memcpy(&f, p + component * 4, 4);
        return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
        float b = p[component];
        return v.normalized ? b / 255.f : b;
    }
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        float b = static_cast<int8_t>(p[component]);
        // The signed range has one value more below zero: -128 / 127 is about -1.008, so it is
        // clamped to -1.
        return v.normalized ? std::max(b / 127.f, -1.f) : b;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p + component * 2, 2);
        return v.normalized ? s / 65535.f : static_cast<float>(s);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t s;
        std::memcpy(&s, p + component * 2, 2);
        return v.normalized ? std::max(s / 32767.f, -1.f) : static_cast<float>(s);
    }
    default: {
        uint32_t u;
        std::memcpy(&u, p + component * 4, 4);
        return static_cast<float>(u);
    }
    }
}

// Integer types read as normalised where glTF allows them only normalised (colours, texture coordinates).
AccessorView attribute(const tinygltf::Model& m, int index, const char* what, int minComponents, int maxComponents,
                       bool integersAreNormalised) {
    AccessorView v = viewOf(m, index, what);
    if (v.components < minComponents || v.components > maxComponents)
        throw ModelError(std::string(what) + " accessor " + std::to_string(index) + " has " +
                         std::to_string(v.components) + " components");
    // A colour byte of 255 therefore reads as 1.0 even when the file leaves the normalised flag
    // off.
    if (integersAreNormalised && v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) v.normalized = true;
    return v;
}

// Reads integers directly and not through componentAt, since a float holds every whole number
// exactly only up to 2^24 and a larger index could come out as its neighbour.
std::vector<uint32_t> readIndices(const tinygltf::Model& m, int index) {
    AccessorView v = viewOf(m, index, "index");
    if (v.components != 1 || (v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                              v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                              v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
        throw ModelError("index accessor " + std::to_string(index) + " is not of unsigned integers");
    std::vector<uint32_t> out(v.count);
    for (size_t i = 0; i < v.count; ++i) {
        // Without a buffer view the indices stay at the zeros the vector was created with.
        if (!v.data) continue;
        const uint8_t* p = v.data + i * v.stride;
        if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)
            out[i] = p[0];
        else if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            out[i] = s;
        } else {
            std::memcpy(&out[i], p, 4);
        }
    }
    return out;
}

// ---- meshes ----

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Triangles from a primitive's index list in its drawing mode; empty for modes that draw no triangles.
std::vector<uint32_t> triangles(int mode, const std::vector<uint32_t>& in) {
    std::vector<uint32_t> out;
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        // Drops one or two indices left over at the end: 8 indices give 6, two whole triangles.
        out.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(in.size() - in.size() % 3));
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        // Every other triangle of a strip runs the opposite way, so its first two corners are
        // swapped. The strip 0 1 2 3 gives 0 1 2 and then 2 1 3, both wound alike. Fewer than
        // three indices give nothing.
        for (size_t i = 2; i < in.size(); ++i) {
            if (i % 2 == 0)
                out.insert(out.end(), {in[i - 2], in[i - 1], in[i]});
            else
                out.insert(out.end(), {in[i - 1], in[i - 2], in[i]});
        }
    } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        // All triangles share the first vertex: the fan 0 1 2 3 gives 0 1 2 and 0 2 3.
        for (size_t i = 2; i < in.size(); ++i) out.insert(out.end(), {in[0], in[i - 1], in[i]});
    }
    return out;
}

// Turns one glTF primitive into a mesh in our handedness, throwing ModelError when its data is
// missing or inconsistent. Normals, texture coordinates and colours are optional. For points and
// lines the index list comes back empty, and ModelReader::read leaves such a mesh out.
std::shared_ptr<MeshData> convertPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, std::string name) {
    auto attr = [&](const char* key) {
        auto it = p.attributes.find(key);
        return it == p.attributes.end() ? -1 : it->second;
    };
    const int positionIndex = attr("POSITION");
    if (positionIndex < 0) throw ModelError(name + " has no positions");
    auto mesh = std::make_shared<MeshData>();
    mesh->name = std::move(name);

    AccessorView pos = attribute(m, positionIndex, "position", 3, 3, false);
    const size_t n = pos.count;
    mesh->positions.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // glTF is right-handed; negating z mirrors it, so (1, 2, 3) becomes (1, 2, -3). Normals
        // and node transforms are mirrored the same way, and changing only one of them would pull
        // the model apart.
        mesh->positions[i] = {componentAt(pos, i, 0), componentAt(pos, i, 1), -componentAt(pos, i, 2)};
        // One infinite or NaN position would otherwise spoil the bounds of the whole mesh.
        if (!finite(mesh->positions[i]))
            throw ModelError(mesh->name + ": position " + std::to_string(i) + " is not a number");
    }

    // Element i of every array belongs to vertex i, so an array of another length cannot be
    // matched to the positions.
    auto sameCount = [&](const AccessorView& v, const char* what) {
        if (v.count != n) throw ModelError(mesh->name + ": " + what + " count differs from the position count");
    };
    if (int index = attr("NORMAL"); index >= 0) {
        AccessorView v = attribute(m, index, "normal", 3, 3, false);
        sameCount(v, "normal");
        mesh->normals.resize(n);
        for (size_t i = 0; i < n; ++i)
            mesh->normals[i] = {componentAt(v, i, 0), componentAt(v, i, 1), -componentAt(v, i, 2)};
    }
    if (int index = attr("TEXCOORD_0"); index >= 0) {
        AccessorView v = attribute(m, index, "texture coordinate", 2, 2, true);
        sameCount(v, "texture coordinate");
        mesh->uvs.resize(n);
        // glTF counts v downwards from the top of the image, so it is turned over here: 0.25
        // becomes 0.75.
        for (size_t i = 0; i < n; ++i) mesh->uvs[i] = {componentAt(v, i, 0), 1.f - componentAt(v, i, 1)};
    }
    if (int index = attr("COLOR_0"); index >= 0) {
        AccessorView v = attribute(m, index, "colour", 3, 4, true);
        sameCount(v, "colour");
        mesh->colors.resize(n);
        // Colours with three components have no alpha and count as opaque.
        for (size_t i = 0; i < n; ++i)
            mesh->colors[i] = {componentAt(v, i, 0), componentAt(v, i, 1), componentAt(v, i, 2),
                               v.components == 4 ? componentAt(v, i, 3) : 1.f};
    }

    std::vector<uint32_t> order;
    if (p.indices >= 0) {
        order = readIndices(m, p.indices);
    } else {
        // Without an index list the vertices are drawn in stored order. Writing that order out as
        // 0, 1, 2 and so on lets both cases share the steps below.
        order.resize(n);
        for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    }
    // Checks the raw list before triangles() picks from it, so each index in the finished mesh has
    // a vertex.
    for (uint32_t i : order)
        if (i >= n)
            throw ModelError(mesh->name + ": index " + std::to_string(i) + " is past its " + std::to_string(n) +
                             " vertices");
    mesh->indices = triangles(p.mode, order);
    // Mirroring z turns every triangle over: reverse the winding to keep the fronts in front.
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
    // Comes after the winding is reversed, because the side a computed normal points to depends on
    // the order of the corners.
    if (mesh->normals.empty()) mesh->computeNormals();
    mesh->computeBounds();
    return mesh;
}

// ---- materials ----

const tinygltf::Value* member(const tinygltf::Value& object, const char* key) {
    // Also covers a value that is no object at all, such as the extras of a material that has
    // none. The pointer leads into the given object and is valid only as long as that is.
    if (!object.IsObject() || !object.Has(key)) return nullptr;
    return &object.Get(key);
}

// A missing key, a value that is not a string and an empty string all give "", so callers cannot
// tell them apart.
std::string stringMember(const tinygltf::Value& object, const char* key) {
    const tinygltf::Value* v = member(object, key);
    return v && v->IsString() ? v->Get<std::string>() : std::string();
}

// Converts one glTF material. A texture that cannot be found costs a warning but not the model.
std::shared_ptr<Material> convertMaterial(const tinygltf::Model& m, const tinygltf::Material& gm, size_t index,
                                          const ImageContext& images, const std::string& assetName) {
    auto mat = std::make_shared<Material>();
    mat->name = gm.name.empty() ? assetName + "_material" + std::to_string(index) : gm.name;
    const auto& pbr = gm.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
        mat->color = {pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2], pbr.baseColorFactor[3]};
    mat->metallic = static_cast<float>(pbr.metallicFactor);
    // Roughness and smoothness are opposites: a roughness of 0.3 gives a smoothness of 0.7.
    mat->smoothness = 1.f - static_cast<float>(pbr.roughnessFactor);
    if (int t = pbr.baseColorTexture.index; t >= 0) {
        if (static_cast<size_t>(t) < m.textures.size()) {
            const tinygltf::Texture& tex = m.textures[static_cast<size_t>(t)];
            // The material names a texture, the texture names an image, and that index finds the
            // decoded picture. The slot can be null or past the end when the picture did not
            // decode, hence the bounds test here and the null test below.
            if (tex.source >= 0 && static_cast<size_t>(tex.source) < images.textures.size())
                mat->texture = images.textures[static_cast<size_t>(tex.source)];
            if (mat->texture && tex.sampler >= 0 && static_cast<size_t>(tex.sampler) < m.samplers.size()) {
                const tinygltf::Sampler& s = m.samplers[static_cast<size_t>(tex.sampler)];
                // Filters the sampler does not name match neither test and leave the texture's own
                // settings as they are.
                if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) mat->texture->setLinearFilter(false);
                // The four filters that use mipmaps have consecutive values, so a range test
                // covers them all.
                if (s.minFilter >= TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST &&
                    s.minFilter <= TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR)
                    mat->texture->setMipmaps(true);
            }
        }
        // Also reached when the texture index is past the end of the file's list.
        if (!mat->texture)
            Log::Warning("Model \"" + assetName + "\": material \"" + mat->name + "\" has no usable texture");
    }
    if (gm.emissiveFactor.size() == 3) {
        float strength = 1.f;
        if (auto it = gm.extensions.find("KHR_materials_emissive_strength"); it != gm.extensions.end())
            if (const tinygltf::Value* v = member(it->second, "emissiveStrength"); v && v->IsNumber())
                strength = static_cast<float>(v->GetNumberAsDouble());
        // The factor itself goes no higher than 1 in glTF, so brighter light comes from the
        // extension's strength: (1, 0.5, 0) at strength 4 gives (4, 2, 0).
        mat->emission = glm::vec3(gm.emissiveFactor[0], gm.emissiveFactor[1], gm.emissiveFactor[2]) * strength;
    }
    // Only BLEND counts as transparent; OPAQUE and MASK both leave this false.
    mat->transparent = gm.alphaMode == "BLEND";
    if (gm.extensions.count("KHR_materials_unlit")) mat->shading = ShadingModel::Unlit;
    // Read after the unlit extension so that the word in the extras wins: "lit" makes a material
    // lit even if it carries KHR_materials_unlit. A missing or unknown word changes nothing.
    const std::string shading = stringMember(gm.extras, "shading");
    if (shading == "glow")
        mat->shading = ShadingModel::Glow;
    else if (shading == "unlit")
        mat->shading = ShadingModel::Unlit;
    else if (shading == "lit")
        mat->shading = ShadingModel::Lit;
    return mat;
}

// ---- nodes ----

// A glTF matrix in our handedness: S * M * S with S the z mirror, then split into translation, rotation
// and scale.
void fromMatrix(const std::vector<double>& values, ModelAsset::Node& node) {
    glm::mat4 mtx(1.f);
    // glTF and glm both store matrices column by column, so values 12 to 14 land in mtx[3] as the
    // translation. The caller must have checked that there are 16 values.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) mtx[c][r] = static_cast<float>(values[static_cast<size_t>(c * 4 + r)]);
    const glm::mat4 mirror = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1));
    // Flips the sign of the entries that have z in just one of row and column: a translation of
    // (1, 2, 3) becomes (1, 2, -3), while the z axis keeps its own z.
    mtx = mirror * mtx * mirror;
    node.position = glm::vec3(mtx[3]);
    glm::vec3 axes[3] = {glm::vec3(mtx[0]), glm::vec3(mtx[1]), glm::vec3(mtx[2])};
    node.scale = {glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])};
    // Lengths are never negative and a quaternion cannot mirror, so a mirroring matrix puts its
    // sign on the x scale. A matrix that only flips z comes out as a scale of (-1, 1, 1) with half
    // a turn about y, which is the same transform.
    if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0.f) node.scale.x = -node.scale.x;
    // Leaves an axis of zero length alone, since dividing by its scale would give NaN.
    for (int i = 0; i < 3; ++i)
        if (std::abs(node.scale[i]) > 1e-12f) axes[i] /= node.scale[i];
    node.rotation = glm::normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2])));
}

} // namespace

// Fills a ModelAsset from a parsed glTF model. It keeps references to the model, the asset and the
// images, so all three must outlive it. It may throw with the asset half filled; FromGlb then
// drops the asset.
class ModelReader {
public:
    ModelReader(const tinygltf::Model& m, ModelAsset& out, const ImageContext& images)
        : m_(m), out_(out), images_(images) {}

    // The order matters: parts look up their material in the asset's list, and nodes copy the
    // parts of their mesh, so materials come first, then meshes, then nodes.
    void read() {
        // Adds exactly one material per glTF material, so the file's indices work on the asset's
        // list. The default material is appended later and shifts none of them.
        for (size_t i = 0; i < m_.materials.size(); ++i)
            out_.materials_.push_back(convertMaterial(m_, m_.materials[i], i, images_, out_.name_));
        // One slot per glTF mesh, kept even when it ends up without parts, so that a node's mesh
        // index can be used as it is.
        meshes_.resize(m_.meshes.size());
        for (size_t i = 0; i < m_.meshes.size(); ++i) {
            const tinygltf::Mesh& mesh = m_.meshes[i];
            const std::string base = mesh.name.empty() ? out_.name_ + "_mesh" + std::to_string(i) : mesh.name;
            for (size_t k = 0; k < mesh.primitives.size(); ++k) {
                const tinygltf::Primitive& p = mesh.primitives[k];
                // A single primitive keeps the mesh's name; with two, "wall" becomes "wall_0" and
                // "wall_1".
                std::string name = mesh.primitives.size() == 1 ? base : base + "_" + std::to_string(k);
                auto data = convertPrimitive(m_, p, name);
                if (data->indices.empty()) {
                    Log::Warning("Model \"" + out_.name_ + "\": " + name + " draws no triangles and is left out");
                    continue;
                }
                meshes_[i].push_back({std::move(data), materialFor(p.material)});
            }
        }
        visited_.assign(m_.nodes.size(), false);
        for (int root : roots()) visit(root, -1, 0);
    }

private:
    // An index of -1, meaning no material, and one past the end both get the default material. It
    // is made on first need, so a model that never needs it does not list it, and it is shared by
    // the parts that do.
    std::shared_ptr<Material> materialFor(int index) {
        if (index >= 0 && static_cast<size_t>(index) < out_.materials_.size())
            return out_.materials_[static_cast<size_t>(index)];
        if (!defaultMaterial_) {
            defaultMaterial_ = std::make_shared<Material>();
            defaultMaterial_->name = out_.name_ + "_default";
            out_.materials_.push_back(defaultMaterial_);
        }
        return defaultMaterial_;
    }

    // Uses the default scene, or the first one when the default is missing or out of range. Other
    // scenes are not read, so nodes found only there do not reach the asset.
    std::vector<int> roots() const {
        int scene = m_.defaultScene;
        if (scene < 0 || static_cast<size_t>(scene) >= m_.scenes.size()) scene = m_.scenes.empty() ? -1 : 0;
        if (scene >= 0) return m_.scenes[static_cast<size_t>(scene)].nodes;
        // No scene: every node that is nobody's child.
        std::vector<bool> child(m_.nodes.size(), false);
        // Child indices out of range are skipped here, because visit() refuses them with a proper
        // message once it reaches their parent.
        for (auto& n : m_.nodes)
            for (int c : n.children)
                if (c >= 0 && static_cast<size_t>(c) < child.size()) child[static_cast<size_t>(c)] = true;
        std::vector<int> out;
        for (size_t i = 0; i < child.size(); ++i)
            if (!child[i]) out.push_back(static_cast<int>(i));
        return out;
    }

    // Appends a node and then its subtree to the asset's list, so a parent stands before its
    // children. Instantiate depends on that order. The parameter index counts in the file, but
    // parent counts in the asset's list, with -1 for a root.
    void visit(int index, int parent, int depth) {
        if (index < 0 || static_cast<size_t>(index) >= m_.nodes.size())
            throw ModelError("node " + std::to_string(index) + " does not exist");
        // Stops cycles, which would recurse until the depth limit, and nodes with two parents,
        // which would be built twice.
        if (visited_[static_cast<size_t>(index)])
            throw ModelError("node " + std::to_string(index) + " appears twice in the tree");
        if (depth > kMaxDepth) throw ModelError("the node tree is more than " + std::to_string(kMaxDepth) + " deep");
        visited_[static_cast<size_t>(index)] = true;
        const tinygltf::Node& g = m_.nodes[static_cast<size_t>(index)];
        ModelAsset::Node node;
        node.name = g.name.empty() ? "node" + std::to_string(index) : g.name;
        node.parent = parent;
        // A full matrix takes precedence; translation, rotation and scale are then not looked at.
        if (g.matrix.size() == 16) {
            fromMatrix(g.matrix, node);
        } else {
            if (g.translation.size() == 3)
                node.position = {static_cast<float>(g.translation[0]), static_cast<float>(g.translation[1]),
                                 -static_cast<float>(g.translation[2])};
            if (g.rotation.size() == 4) {
                // glTF stores x, y, z, w while this constructor takes w first. Mirroring z
                // reverses turns about x and y and leaves turns about z alone, so only x and y
                // change sign.
                glm::quat q(static_cast<float>(g.rotation[3]), -static_cast<float>(g.rotation[0]),
                            -static_cast<float>(g.rotation[1]), static_cast<float>(g.rotation[2]));
                float len = glm::length(q);
                // A quaternion of zeros has no direction and becomes no rotation, which avoids a
                // division by zero.
                node.rotation = len > 1e-12f ? q / len : glm::quat(1, 0, 0, 0);
            }
            // Scale needs no sign change: mirroring before and after it cancels out.
            if (g.scale.size() == 3)
                node.scale = {static_cast<float>(g.scale[0]), static_cast<float>(g.scale[1]),
                              static_cast<float>(g.scale[2])};
        }
        if (g.mesh >= 0) {
            if (static_cast<size_t>(g.mesh) >= meshes_.size())
                throw ModelError(node.name + ": mesh " + std::to_string(g.mesh) + " does not exist");
            // Copies the list of parts but not the meshes, so nodes that use the same glTF mesh
            // share one MeshData.
            node.parts = meshes_[static_cast<size_t>(g.mesh)];
        }
        // Checked once for both forms of transform, after the conversion to float.
        if (!finite(node.position) || !finite(node.scale) || !std::isfinite(node.rotation.w) ||
            !finite(glm::vec3(node.rotation.x, node.rotation.y, node.rotation.z)))
            throw ModelError(node.name + ": its transform is not a number");
        // A missing hint and "auto" keep the node's default; an unknown word does too, but with a
        // warning.
        const std::string collider = stringMember(g.extras, "collider");
        if (collider == "none")
            node.collider = ModelAsset::ColliderHint::None;
        else if (collider == "box")
            node.collider = ModelAsset::ColliderHint::Box;
        else if (collider == "mesh")
            node.collider = ModelAsset::ColliderHint::Mesh;
        else if (!collider.empty() && collider != "auto")
            Log::Warning("Model \"" + out_.name_ + "\": node \"" + node.name + "\": unknown collider \"" + collider +
                         "\"");
        // Only a real boolean counts; a number 1 or the string "true" is ignored.
        if (const tinygltf::Value* t = member(g.extras, "trigger"); t && t->IsBool()) node.trigger = t->Get<bool>();
        node.layer = stringMember(g.extras, "layer");
        node.tag = stringMember(g.extras, "tag");
        // Keeps the whole object, including the keys read above, for the ModelExtras component
        // that Instantiate adds.
        if (g.extras.IsObject()) node.extras = toJson(g.extras);
        // Taken before the push, so it is the index this node is about to get and the one its
        // children store as their parent.
        const int self = static_cast<int>(out_.nodes_.size());
        out_.nodes_.push_back(std::move(node));
        for (int child : g.children) visit(child, self, depth + 1);
    }

    const tinygltf::Model& m_;
    ModelAsset& out_;
    const ImageContext& images_;
    // The converted parts by glTF mesh index.
    std::vector<std::vector<ModelAsset::Part>> meshes_;
    std::shared_ptr<Material> defaultMaterial_;
    // By glTF node index, set as soon as visit() accepts a node.
    std::vector<bool> visited_;
};

// Parses and converts a binary glTF file held in memory. The images are decoded during the parse,
// so their textures are ready when the materials are converted. On failure it returns nullptr and,
// if error is not null, sets it to a message that starts with the model's name.
std::shared_ptr<ModelAsset> ModelAsset::FromGlb(const uint8_t* data, size_t size, const std::string& name,
                                                std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<ModelAsset> {
        if (error) *error = "model \"" + name + "\": " + why;
        return nullptr;
    };
    if (!data || size == 0) return fail("no bytes");
    if (size > kMaxModelBytes) return fail("larger than " + std::to_string(kMaxModelBytes) + " bytes");

    ImageContext images{name, {}};
    tinygltf::TinyGLTF loader;
    // Must be set before loading, since tinygltf calls back during the parse; the images object
    // has to live until the asset is filled.
    loader.SetImageLoader(loadImage, &images);
    loader.SetFsCallbacks(tinygltf::FsCallbacks{noFileExists, samePath, noFileRead, noFileWrite, nullptr});
    tinygltf::Model gltf;
    std::string err, warn;
    auto model = std::shared_ptr<ModelAsset>(new ModelAsset());
    model->name_ = name;
    try {
        // tinygltf walks extras and extensions recursively; a deep one would overflow the stack.
        if (size >= 20 && std::memcmp(data + 16, "JSON", 4) == 0) {
            uint32_t chunk = 0;
            std::memcpy(&chunk, data + 12, 4);
            // A binary glTF starts with a 12-byte header, then the first chunk's length at byte
            // 12, its type at 16 and its content from 20. The size is at least 20 here, so the
            // subtraction cannot wrap. A file that does not fit this layout goes on to the loader
            // unchecked.
            if (chunk <= size - 20) CheckJsonNesting({reinterpret_cast<const char*>(data + 20), chunk});
        }
        if (!loader.LoadBinaryFromMemory(&gltf, &err, &warn, data, static_cast<unsigned int>(size), "")) {
            while (!err.empty() && err.back() == '\n') err.pop_back();
            return fail("not a binary glTF model (" + (err.empty() ? std::string("unreadable") : err) + ")");
        }
        if (!warn.empty()) {
            while (warn.back() == '\n') warn.pop_back();
            Log::Warning("Model \"" + name + "\": " + warn);
        }
        // Replaces the provisional "_image" names with those in the file. Both lengths are tested
        // because the texture list can be shorter than the image list.
        for (size_t i = 0; i < gltf.images.size() && i < images.textures.size(); ++i)
            if (images.textures[i] && !gltf.images[i].name.empty()) images.textures[i]->setName(gltf.images[i].name);
        ModelReader(gltf, *model, images).read();
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return model;
}

// ---- instantiating ----

namespace {

// Adds one collider for one part, on the object that also draws it. With the hint Auto, a mesh
// that is an axis-aligned box gets a box collider and any other shape gets its own triangles.
void addCollider(GameObject& o, const ModelAsset::Node& node, const ModelAsset::Part& part) {
    using Hint = ModelAsset::ColliderHint;
    if (node.collider == Hint::None) return;
    Collider* collider;
    if (node.collider == Hint::Box || (node.collider == Hint::Auto && part.mesh->isAxisAlignedBox())) {
        auto* box = o.AddComponent<BoxCollider>();
        // Bounds are in the mesh's own space: from (0, 0, 0) to (2, 4, 6) they give the centre (1,
        // 2, 3) and the size (2, 4, 6).
        box->setCenter((part.mesh->boundsMin + part.mesh->boundsMax) * 0.5f);
        box->setSize(part.mesh->boundsMax - part.mesh->boundsMin);
        collider = box;
    } else {
        auto* mesh = o.AddComponent<MeshCollider>();
        mesh->setMesh(part.mesh);
        collider = mesh;
    }
    collider->setIsTrigger(node.trigger);
}

void addPart(GameObject& o, const ModelAsset::Node& node, const ModelAsset::Part& part) {
    auto* renderer = o.AddComponent<MeshRenderer>();
    renderer->mesh = part.mesh;
    renderer->material = part.material;
    addCollider(o, node, part);
}

} // namespace

// Makes a second asset with this one's name and materials but other nodes. The materials are
// shared, not copied, so a change to one shows in both. The given list must keep each parent
// before its children, as Instantiate needs.
std::shared_ptr<ModelAsset> ModelAsset::WithNodes(std::vector<Node> nodes) const {
    auto model = std::shared_ptr<ModelAsset>(new ModelAsset());
    model->name_ = name_;
    model->materials_ = materials_;
    model->nodes_ = std::move(nodes);
    return model;
}

// Builds a root named after the asset and below it one object per node. If objects is given, it
// receives those in the order of the node list, without the root and without the extra objects
// made for parts.
GameObject* ModelAsset::Instantiate(GameObject* parent, std::vector<GameObject*>* objects) const {
    GameObject* root = GameObject::Create(name_, parent);
    // Inactive while it is built: colliders join the physics world once every transform is in place.
    root->SetActive(false);
    std::vector<GameObject*> made(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        // The parent's slot is already filled because parents stand before their children in the
        // list; a negative parent means directly under the root.
        GameObject* o = GameObject::Create(node.name, node.parent < 0 ? root : made[static_cast<size_t>(node.parent)]);
        made[i] = o;
        o->transform().setLocalPosition(node.position);
        o->transform().setLocalRotation(node.rotation);
        o->transform().setLocalScale(node.scale);
        // An unknown layer name costs a warning and leaves the object on the layer it was created
        // with.
        if (!node.layer.empty()) {
            int layer = Layers::NameToLayer(node.layer);
            if (layer >= 0)
                o->setLayer(layer);
            else
                Log::Warning("Model \"" + name_ + "\": node \"" + node.name + "\": unknown layer \"" + node.layer +
                             "\"");
        }
        if (!node.tag.empty()) o->setTag(node.tag);
        if (node.extras.is_object() && !node.extras.empty()) o->AddComponent<ModelExtras>()->extras = node.extras;
        // A single part goes on the node's own object. Several parts need a renderer each, so they
        // get a child object each, such as "wall_0" and "wall_1". A node without parts runs the
        // loop zero times and stays a bare transform.
        if (node.parts.size() == 1) {
            addPart(*o, node, node.parts.front());
        } else {
            for (size_t k = 0; k < node.parts.size(); ++k)
                addPart(*GameObject::Create(node.name + "_" + std::to_string(k), o), node, node.parts[k]);
        }
    }
    root->SetActive(true);
    // Moved only now, after the last use: the loop above needed the list to find parents.
    if (objects) *objects = std::move(made);
    return root;
}

GameObject* Instantiate(const ModelAsset& model, GameObject* parent) { return model.Instantiate(parent); }

} // namespace tw
