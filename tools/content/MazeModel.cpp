#include "content/MazeModel.h"

#include "content/MazeTheme.h"
#include "content/Report.h"
#include "gameplay/MazeLayout.h"

#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace tw::content {

namespace {

// Decoration sizes, in maze units. Decorations float a few millimetres above the surface they dress so that
// they never fight it for depth; the ball rolls on the colliders and does not notice.
constexpr float kTrimHeight = 0.07f;   // cap on top of the walls
constexpr float kTrimOverhang = 0.05f; // beyond the wall faces that see open floor
constexpr float kRimWidth = 0.14f;     // dark band on the floor along a hole's edge
constexpr float kRimLift = 0.004f;
constexpr float kRimOffset = 0.004f; // the rim's skirt stands this far out of the floor's side into the hole
constexpr float kRimSkirtTop = 1.f, kRimSkirtBottom = 0.4f; // shade down the skirt: holes look deep
constexpr float kGridLine = 0.045f;
constexpr float kGridLift = 0.002f;
constexpr float kGridShade = 0.86f;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Maze (left-handed game) coordinates to glTF's right-handed ones.
Vec3 ToGltf(Vec3 v) { return {v.x, v.y, -v.z}; }

using Corners = std::array<Vec3, 4>; // of a planar quad, in order around its edge
using Shades = std::array<float, 4>; // grey vertex colour per corner

// An axis-aligned box in maze coordinates.
struct Box {
    Vec3 min, max;
    Vec3 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f}; }
};

// The four sides of a cell, as grid steps and outward directions in maze coordinates (row 0 is the far end, +z).
enum Side { kNorth, kSouth, kWest, kEast };
constexpr Side kSides[] = {kNorth, kSouth, kWest, kEast};
constexpr GridCell kStep[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr Vec3 kOutward[] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};

// Box faces by outward direction: -x, +x, -y, +y, -z, +z.
enum FaceBits : unsigned {
    kFaceWest = 1,
    kFaceEast = 2,
    kFaceBottom = 4,
    kFaceTop = 8,
    kFaceSouth = 16,
    kFaceNorth = 32
};
constexpr unsigned kAllFaces = 63;
constexpr unsigned kSideFace[] = {kFaceNorth, kFaceSouth, kFaceWest, kFaceEast};

// Triangles with flat normals and optional grey vertex shades, written in glTF coordinates.
class Geometry {
public:
    // A planar quad given by its corners in order around its edge, in maze coordinates, facing `outward`.
    void Quad(const Corners& corners, Vec3 outward, const Shades& shade) {
        Vec3 p[4], n = ToGltf(outward);
        for (int i = 0; i < 4; ++i) p[i] = ToGltf(corners[i]);
        // Counter-clockwise seen from the front in glTF space, whichever way round the corners came.
        int order[4] = {0, 1, 2, 3};
        if (Dot(Cross(p[1] - p[0], p[2] - p[0]), n) < 0) std::swap(order[1], order[3]);
        auto base = static_cast<uint32_t>(vertexCount());
        for (int i : order) {
            Push(positions_, p[i]);
            Push(normals_, n);
            Push(colours_, {shade[i], shade[i], shade[i]});
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + k);
    }
    void Quad(const Corners& corners, Vec3 outward, float shade = 1.f) {
        Quad(corners, outward, Shades{shade, shade, shade, shade});
    }

    void AddBox(const Box& b, unsigned faces = kAllFaces) {
        Vec3 lo = b.min, hi = b.max;
        if (faces & kFaceWest)
            Quad(Corners{{{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}}}, {-1, 0, 0});
        if (faces & kFaceEast)
            Quad(Corners{{{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}}}, {1, 0, 0});
        if (faces & kFaceBottom)
            Quad(Corners{{{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}}, {0, -1, 0});
        if (faces & kFaceTop)
            Quad(Corners{{{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}}, {0, 1, 0});
        if (faces & kFaceSouth)
            Quad(Corners{{{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}}}, {0, 0, -1});
        if (faces & kFaceNorth)
            Quad(Corners{{{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}}, {0, 0, 1});
    }

    size_t vertexCount() const { return positions_.size() / 3; }
    bool empty() const { return indices_.empty(); }
    const std::vector<float>& positions() const { return positions_; }
    const std::vector<float>& normals() const { return normals_; }
    const std::vector<float>& colours() const { return colours_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

private:
    static void Push(std::vector<float>& to, Vec3 v) { to.insert(to.end(), {v.x, v.y, v.z}); }

    std::vector<float> positions_, normals_, colours_;
    std::vector<uint32_t> indices_;
};

struct Rgb {
    float r, g, b;
};

float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// "#rrggbb" in sRGB to linear factors, rounded so the JSON stays short.
Rgb Linear(std::string_view hex) {
    auto channel = [&](size_t at) {
        float srgb = static_cast<float>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)) / 255.f;
        return std::round(SrgbToLinear(srgb) * 10000.f) / 10000.f;
    };
    return {channel(1), channel(3), channel(5)};
}

class GltfWriter {
public:
    GltfWriter() {
        model_.asset.version = "2.0";
        model_.asset.generator = "tiltwise-content";
    }

    int AddMaterial(const std::string& name, std::string_view hex, float roughness, float glow = 0.f) {
        tinygltf::Material m;
        m.name = name;
        Rgb c = Linear(hex);
        m.pbrMetallicRoughness.baseColorFactor = {Decimal(c.r), Decimal(c.g), Decimal(c.b), 1.0};
        m.pbrMetallicRoughness.metallicFactor = 0.0;
        m.pbrMetallicRoughness.roughnessFactor = Decimal(roughness);
        if (glow > 0.f) m.emissiveFactor = {Decimal(c.r * glow), Decimal(c.g * glow), Decimal(c.b * glow)};
        model_.materials.push_back(std::move(m));
        return static_cast<int>(model_.materials.size()) - 1;
    }

    int AddMesh(const std::string& name, const Geometry& g, int material, bool withColours) {
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.material = material;
        size_t n = g.vertexCount();
        p.attributes["POSITION"] = AddFloats(g.positions(), n, true);
        p.attributes["NORMAL"] = AddFloats(g.normals(), n, false);
        if (withColours) p.attributes["COLOR_0"] = AddFloats(g.colours(), n, false);
        p.indices = AddIndices(g.indices(), n);
        tinygltf::Mesh mesh;
        mesh.name = name;
        mesh.primitives.push_back(std::move(p));
        model_.meshes.push_back(std::move(mesh));
        return static_cast<int>(model_.meshes.size()) - 1;
    }

    int AddNode(const std::string& name, int mesh, Vec3 translation, tinygltf::Value extras) {
        tinygltf::Node node;
        node.name = name;
        node.mesh = mesh;
        Vec3 t = ToGltf(translation);
        if (t.x != 0.f || t.y != 0.f || t.z != 0.f) node.translation = {Decimal(t.x), Decimal(t.y), Decimal(t.z)};
        node.extras = std::move(extras);
        model_.nodes.push_back(std::move(node));
        return static_cast<int>(model_.nodes.size()) - 1;
    }

    Bytes Finish(const std::string& rootName, const std::vector<int>& children, tinygltf::Value extras) {
        tinygltf::Node root;
        root.name = rootName;
        root.children = children;
        root.extras = std::move(extras);
        model_.nodes.push_back(std::move(root));
        tinygltf::Scene scene;
        scene.nodes = {static_cast<int>(model_.nodes.size()) - 1};
        model_.scenes.push_back(std::move(scene));
        model_.defaultScene = 0;
        tinygltf::Buffer buffer;
        buffer.data = std::move(bin_);
        model_.buffers.push_back(std::move(buffer));

        std::ostringstream out;
        tinygltf::TinyGLTF gltf;
        if (!gltf.WriteGltfSceneToStream(&model_, out, false, true))
            throw ContentError(fmt::format("glTF: cannot write the model \"{}\"", rootName));
        std::string bytes = out.str();
        return Bytes(bytes.begin(), bytes.end());
    }

private:
    int AddView(const void* data, size_t size, int target) {
        while (bin_.size() % 4) bin_.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bin_.size();
        view.byteLength = size;
        view.target = target;
        const auto* bytes = static_cast<const uint8_t*>(data);
        bin_.insert(bin_.end(), bytes, bytes + size);
        model_.bufferViews.push_back(view);
        return static_cast<int>(model_.bufferViews.size()) - 1;
    }

    int AddFloats(const std::vector<float>& values, size_t count, bool bounds) {
        tinygltf::Accessor a;
        a.bufferView = AddView(values.data(), values.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = TINYGLTF_TYPE_VEC3;
        a.count = count;
        if (bounds) { // required on positions
            float lo[3] = {values[0], values[1], values[2]}, hi[3] = {values[0], values[1], values[2]};
            for (size_t i = 0; i < values.size(); ++i) {
                lo[i % 3] = std::min(lo[i % 3], values[i]);
                hi[i % 3] = std::max(hi[i % 3], values[i]);
            }
            for (int k = 0; k < 3; ++k) {
                a.minValues.push_back(Decimal(lo[k]));
                a.maxValues.push_back(Decimal(hi[k]));
            }
        }
        model_.accessors.push_back(std::move(a));
        return static_cast<int>(model_.accessors.size()) - 1;
    }

    int AddIndices(const std::vector<uint32_t>& indices, size_t vertexCount) {
        tinygltf::Accessor a;
        if (vertexCount <= 0xFFFF) {
            std::vector<uint16_t> small(indices.begin(), indices.end());
            a.bufferView = AddView(small.data(), small.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        } else {
            a.bufferView = AddView(indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        }
        a.type = TINYGLTF_TYPE_SCALAR;
        a.count = indices.size();
        model_.accessors.push_back(std::move(a));
        return static_cast<int>(model_.accessors.size()) - 1;
    }

    tinygltf::Model model_;
    Bytes bin_;
};

tinygltf::Value Extras(std::initializer_list<std::pair<const std::string, tinygltf::Value>> members) {
    return tinygltf::Value(tinygltf::Value::Object(members));
}

// Builds the nodes of one level into a writer.
class MazeBuilder {
public:
    MazeBuilder(const LevelSource& level, const MazeTheme& theme) : level_(level), theme_(theme) {
        floorMaterial_ = writer_.AddMaterial("floor", theme.floor, theme.floorRoughness);
        wallMaterial_ = writer_.AddMaterial("wall", theme.wall, theme.wallRoughness);
        trimMaterial_ = writer_.AddMaterial("trim", theme.trim, 0.5f, theme.trimGlow);
        rimMaterial_ = writer_.AddMaterial("rim", theme.rim, 0.9f, theme.rimGlow);
    }

    Bytes Build(const std::string& rootName) {
        AddBoxes(
            "floor", floorMaterial_, [&](int r, int c) { return level_.hasFloor(r, c); },
            maze::kFloorTop - maze::kFloorThickness, maze::kFloorTop);
        AddBoxes(
            "wall", wallMaterial_, [&](int r, int c) { return level_.isWall(r, c); }, maze::kFloorTop,
            maze::kFloorTop + maze::kWallHeight);
        AddDecoration("wall_caps", WallCaps(), trimMaterial_, false);
        AddDecoration("hole_rims", HoleRims(), rimMaterial_, true);
        AddDecoration("floor_grid", FloorGrid(), floorMaterial_, true);
        tinygltf::Value::Array sky{tinygltf::Value(std::string(theme_.skyTop)),
                                   tinygltf::Value(std::string(theme_.skyBottom))};
        // The level's own text travels with its model, so that inspect and diff can show what a model is.
        tinygltf::Value::Array grid;
        for (const std::string& row : level_.rows) grid.emplace_back(row);
        return writer_.Finish(rootName, children_,
                              Extras({{"theme", tinygltf::Value(std::string(theme_.name))},
                                      {"sky", tinygltf::Value(std::move(sky))},
                                      {"title", tinygltf::Value(level_.title)},
                                      {"grid", tinygltf::Value(std::move(grid))}}));
    }

private:
    // The cell's square on the ground plane: x and z extents in maze coordinates.
    Box CellBox(int row, int column, float y0, float y1) const {
        constexpr float h = maze::kCellSize * 0.5f;
        float x = maze::CellX(column, level_.columns), z = maze::CellZ(row, level_.rowCount());
        return {{x - h, y0, z - h}, {x + h, y1, z + h}};
    }

    template <typename Pred> void AddBoxes(const std::string& prefix, int material, Pred pred, float y0, float y1) {
        std::vector<std::vector<bool>> cells(static_cast<size_t>(level_.rowCount()),
                                             std::vector<bool>(static_cast<size_t>(level_.columns)));
        for (int r = 0; r < level_.rowCount(); ++r)
            for (int c = 0; c < level_.columns; ++c) cells[r][c] = pred(r, c);
        int k = 0;
        for (const CellRect& rect : MergeCells(cells)) {
            Box first = CellBox(rect.row, rect.column, y0, y1);
            Box last = CellBox(rect.row + rect.rows - 1, rect.column + rect.columns - 1, y0, y1);
            Box box{{first.min.x, y0, last.min.z}, {last.max.x, y1, first.max.z}};
            Vec3 centre = box.centre();
            // One mesh per size: boxes of the same size share it and differ in their node's translation.
            auto key = std::make_tuple(material, rect.columns, rect.rows);
            auto found = boxMeshes_.find(key);
            if (found == boxMeshes_.end()) {
                Geometry g;
                g.AddBox({box.min - centre, box.max - centre});
                int mesh =
                    writer_.AddMesh(fmt::format("{}_box_{}x{}", prefix, rect.columns, rect.rows), g, material, false);
                found = boxMeshes_.emplace(key, mesh).first;
            }
            children_.push_back(writer_.AddNode(fmt::format("{}_{}", prefix, k++), found->second, centre,
                                                Extras({{"collider", tinygltf::Value(std::string("box"))}})));
        }
    }

    void AddDecoration(const std::string& meshName, const Geometry& g, int material, bool withColours) {
        if (g.empty()) return;
        int mesh = writer_.AddMesh(meshName, g, material, withColours);
        children_.push_back(writer_.AddNode(fmt::format("trim_{}", trims_++), mesh, {},
                                            Extras({{"collider", tinygltf::Value(std::string("none"))}})));
    }

    GridCell Neighbour(int r, int c, Side side) const { return {r + kStep[side].row, c + kStep[side].column}; }

    // A thin cap on every wall cell, reaching a little past the faces that look onto open floor or holes, so the
    // walls get a crisp lit edge; caps meet flush where walls continue.
    Geometry WallCaps() const {
        Geometry g;
        float top = maze::kFloorTop + maze::kWallHeight;
        for (int r = 0; r < level_.rowCount(); ++r)
            for (int c = 0; c < level_.columns; ++c) {
                if (!level_.isWall(r, c)) continue;
                Box cap = CellBox(r, c, top, top + kTrimHeight);
                unsigned faces = kFaceTop;
                for (Side side : kSides) {
                    GridCell n = Neighbour(r, c, side);
                    if (level_.isWall(n.row, n.column)) continue;
                    faces |= kSideFace[side] | kFaceBottom;
                    Vec3 out = kOutward[side];
                    cap.min.x += std::min(out.x, 0.f) * kTrimOverhang;
                    cap.max.x += std::max(out.x, 0.f) * kTrimOverhang;
                    cap.min.z += std::min(out.z, 0.f) * kTrimOverhang;
                    cap.max.z += std::max(out.z, 0.f) * kTrimOverhang;
                }
                g.AddBox(cap, faces);
            }
        return g;
    }

    // Along every floor edge that drops into a hole: a dark band on the floor and a skirt down the floor's side
    // that fades darker towards the bottom.
    Geometry HoleRims() const {
        Geometry g;
        float bottom = maze::kFloorTop - maze::kFloorThickness, lift = maze::kFloorTop + kRimLift;
        for (int r = 0; r < level_.rowCount(); ++r)
            for (int c = 0; c < level_.columns; ++c) {
                if (!level_.hasFloor(r, c)) continue;
                for (Side side : kSides) {
                    GridCell n = Neighbour(r, c, side);
                    if (level_.hasFloor(n.row, n.column)) continue;
                    Vec3 out = kOutward[side];
                    Box cell = CellBox(r, c, bottom, lift);
                    g.Quad(EdgeFace(cell, side, kRimOffset), out,
                           Shades{kRimSkirtBottom, kRimSkirtTop, kRimSkirtTop, kRimSkirtBottom});
                    if (!level_.isOpen(r, c)) continue;
                    g.Quad(EdgeBand(cell, side, kRimWidth, 0.f, lift), {0, 1, 0});
                }
            }
        return g;
    }

    // Fine darker lines between open floor cells: the floor reads as tiles and the ball's speed shows.
    Geometry FloorGrid() const {
        Geometry g;
        float y = maze::kFloorTop + kGridLift;
        for (int r = 0; r < level_.rowCount(); ++r)
            for (int c = 0; c < level_.columns; ++c) {
                if (!level_.isOpen(r, c)) continue;
                for (Side side : {kSouth, kEast}) {
                    GridCell n = Neighbour(r, c, side);
                    if (!level_.isOpen(n.row, n.column)) continue;
                    g.Quad(EdgeBand(CellBox(r, c, y, y), side, kGridLine * 0.5f, kGridLine * 0.5f, y), {0, 1, 0},
                           kGridShade);
                }
            }
        return g;
    }

    // The vertical face of `cell` on `side`, pushed `offset` outwards and widened by as much at both ends so that
    // faces meeting at a corner close it.
    static Corners EdgeFace(const Box& cell, Side side, float offset) {
        float x0 = cell.min.x - offset, x1 = cell.max.x + offset, z0 = cell.min.z - offset, z1 = cell.max.z + offset;
        float y0 = cell.min.y, y1 = cell.max.y;
        switch (side) {
        case kNorth: return {{{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}}};
        case kSouth: return {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}};
        case kWest: return {{{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}};
        case kEast: break;
        }
        return {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}};
    }

    // A horizontal band at height y along the cell's edge on `side`, from `inside` within the cell to `outside`
    // beyond it.
    static Corners EdgeBand(const Box& cell, Side side, float inside, float outside, float y) {
        float x0 = cell.min.x, x1 = cell.max.x, z0 = cell.min.z, z1 = cell.max.z;
        switch (side) {
        case kNorth: z0 = z1 - inside, z1 += outside; break;
        case kSouth: z1 = z0 + inside, z0 -= outside; break;
        case kWest: x1 = x0 + inside, x0 -= outside; break;
        case kEast: x0 = x1 - inside, x1 += outside; break;
        }
        return {{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}};
    }

    const LevelSource& level_;
    const MazeTheme& theme_;
    GltfWriter writer_;
    int floorMaterial_ = 0, wallMaterial_ = 0, trimMaterial_ = 0, rimMaterial_ = 0;
    std::map<std::tuple<int, int, int>, int> boxMeshes_;
    std::vector<int> children_;
    int trims_ = 0;
};

} // namespace

double Decimal(float value) { return std::stod(fmt::format("{}", value)); }

std::vector<CellRect> MergeCells(const std::vector<std::vector<bool>>& cells) {
    std::vector<std::vector<bool>> taken(cells.size());
    for (size_t r = 0; r < cells.size(); ++r) taken[r].assign(cells[r].size(), false);
    auto free = [&](size_t r, size_t c) {
        return r < cells.size() && c < cells[r].size() && cells[r][c] && !taken[r][c];
    };

    std::vector<CellRect> rects;
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) {
            if (!free(r, c)) continue;
            size_t width = 1, height = 1;
            while (free(r, c + width)) ++width;
            for (;; ++height) {
                bool rowFree = true;
                for (size_t k = 0; k < width && rowFree; ++k) rowFree = free(r + height, c + k);
                if (!rowFree) break;
            }
            for (size_t dr = 0; dr < height; ++dr)
                for (size_t dc = 0; dc < width; ++dc) taken[r + dr][c + dc] = true;
            rects.push_back(
                {static_cast<int>(r), static_cast<int>(c), static_cast<int>(height), static_cast<int>(width)});
        }
    return rects;
}

Bytes BuildMazeModel(const LevelSource& level, const std::string& rootName) {
    const MazeTheme* theme = FindMazeTheme(level.theme);
    if (!theme) throw ContentError(level.file, 0, fmt::format("unknown theme \"{}\"", level.theme));
    return MazeBuilder(level, *theme).Build(rootName);
}

} // namespace tw::content
