#include "ToolTestSupport.h"
#include "content/Build.h"
#include "content/Inspect.h"
#include "content/MazeModel.h"
#include "content/Report.h"
#include "gameplay/MazeLayout.h"
#include "resources/Functions.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <tiny_gltf.h>

namespace fs = std::filesystem;

namespace tw::content {
namespace {

using testing::ReadWithLibzip;
using testing::TempDir;
using testing::WriteFile;

constexpr const char* kLevelsEntry = R"({
  "resources": [
    { "kind": "levels", "source": "levels", "table": "reboot/xml/level.jsn", "models": "reboot/levels/maze_{id}.maze" }
  ]
}
)";

// Six columns, five rows; the last row is one short (so its last cell is a hole) and a hole sits off the centre
// line, so a mirrored z would put floor where the hole is.
constexpr const char* kSmallLevel = R"(title: Small
theme: dusk
---
######
#D.o*#
#....#
#S...*
#####
)";

struct Vec {
    double x, y, z;
};

// glTF read back with tinygltf, the library the game's importer uses.
struct Gltf {
    tinygltf::Model model;

    const tinygltf::Node& root() const { return model.nodes[model.scenes[model.defaultScene].nodes.at(0)]; }
    const tinygltf::Primitive& primitive(const tinygltf::Node& node) const {
        return model.meshes.at(node.mesh).primitives.at(0);
    }
    std::vector<Vec> floats(int accessorIndex) const {
        const tinygltf::Accessor& a = model.accessors.at(accessorIndex);
        const tinygltf::BufferView& v = model.bufferViews.at(a.bufferView);
        EXPECT_EQ(a.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
        EXPECT_EQ(a.type, TINYGLTF_TYPE_VEC3);
        size_t stride = v.byteStride ? v.byteStride : 12;
        std::vector<Vec> out;
        for (size_t i = 0; i < a.count; ++i) {
            float f[3];
            std::memcpy(f, model.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset + i * stride, 12);
            out.push_back({f[0], f[1], f[2]});
        }
        return out;
    }
    std::vector<uint32_t> indices(const tinygltf::Primitive& p) const {
        const tinygltf::Accessor& a = model.accessors.at(p.indices);
        const tinygltf::BufferView& v = model.bufferViews.at(a.bufferView);
        const uint8_t* data = model.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
        std::vector<uint32_t> out;
        for (size_t i = 0; i < a.count; ++i) {
            if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                uint16_t k;
                std::memcpy(&k, data + 2 * i, 2);
                out.push_back(k);
            } else {
                uint32_t k;
                std::memcpy(&k, data + 4 * i, 4);
                out.push_back(k);
            }
        }
        return out;
    }
    Vec translation(const tinygltf::Node& node) const {
        if (node.translation.empty()) return {0, 0, 0};
        return {node.translation[0], node.translation[1], node.translation[2]};
    }
    std::string extra(const tinygltf::Node& node, const char* key) const {
        if (!node.extras.Has(key)) return "";
        return node.extras.Get(key).Get<std::string>();
    }
    // The children named prefix_0, prefix_1, ... in order.
    std::vector<const tinygltf::Node*> children(const std::string& prefix) const {
        std::vector<const tinygltf::Node*> out;
        for (int child : root().children) {
            const tinygltf::Node& node = model.nodes[child];
            if (node.name.rfind(prefix + "_", 0) == 0) out.push_back(&node);
        }
        return out;
    }
};

Gltf ReadGltf(const Bytes& glb) {
    Gltf g;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    EXPECT_TRUE(loader.LoadBinaryFromMemory(&g.model, &error, &warning, glb.data(), static_cast<unsigned>(glb.size())))
        << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(warning, "");
    return g;
}

// The maze model of a package: its only asset.
Gltf ReadMazePackage(const Bytes& package, const std::string& expectedAsset) {
    std::vector<testing::ZipEntry> entries = ReadWithLibzip(package);
    EXPECT_EQ(entries.size(), 1u);
    if (entries.empty()) return {};
    EXPECT_EQ(entries[0].name, expectedAsset);
    return ReadGltf(Bytes(entries[0].data.begin(), entries[0].data.end()));
}

const BuiltResource& Find(const ContentBuild& build, const std::string& name) {
    for (const BuiltResource& r : build.resources)
        if (r.name == name) return r;
    throw std::runtime_error("not built: " + name);
}

nlohmann::json Table(const ContentBuild& build) {
    return nlohmann::json::parse(Functions::GetJsonByJsn(Find(build, "reboot/xml/level.jsn").bytes));
}

// A collider box's extent in maze coordinates (z mirrored back), as the importer sees it.
struct MazeBox {
    Vec min, max;
};

MazeBox BoxOf(const Gltf& g, const tinygltf::Node& node) {
    const tinygltf::Accessor& positions = g.model.accessors.at(g.primitive(node).attributes.at("POSITION"));
    Vec t = g.translation(node);
    double z0 = -(t.z + positions.maxValues[2]), z1 = -(t.z + positions.minValues[2]);
    return {{t.x + positions.minValues[0], t.y + positions.minValues[1], z0},
            {t.x + positions.maxValues[0], t.y + positions.maxValues[1], z1}};
}

// The cells a box covers, from its extent.
std::vector<std::pair<int, int>> CellsUnder(const MazeBox& box, int rows, int columns) {
    auto column = [&](double x) { return static_cast<int>(std::lround(x / maze::kCellSize + (columns - 1) * 0.5)); };
    auto row = [&](double z) { return static_cast<int>(std::lround((rows - 1) * 0.5 - z / maze::kCellSize)); };
    double h = maze::kCellSize * 0.5;
    std::vector<std::pair<int, int>> cells;
    for (int r = row(box.max.z - h); r <= row(box.min.z + h); ++r)
        for (int c = column(box.min.x + h); c <= column(box.max.x - h); ++c) cells.push_back({r, c});
    return cells;
}

// Every triangle is counter-clockwise seen from the side its normals face, in glTF space.
void ExpectFrontFacesAlongNormals(const Gltf& g, const tinygltf::Node& node) {
    const tinygltf::Primitive& p = g.primitive(node);
    std::vector<Vec> pos = g.floats(p.attributes.at("POSITION")), nrm = g.floats(p.attributes.at("NORMAL"));
    std::vector<uint32_t> idx = g.indices(p);
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec a = pos[idx[i]], b = pos[idx[i + 1]], c = pos[idx[i + 2]], n = nrm[idx[i]];
        Vec u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
        Vec cross{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        ASSERT_GT(cross.x * n.x + cross.y * n.y + cross.z * n.z, 0.0) << node.name << " triangle " << i / 3;
    }
}

class LevelsFixture : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(src / "content.json", kLevelsEntry); }

    void WriteLevel(const std::string& file, std::string_view text) {
        WriteFile(fs::path(src.path()) / "levels" / file, text);
    }

    ContentBuild Build() { return BuildContent(src.path(), nullptr); }

    TempDir src;
};

TEST_F(LevelsFixture, AMazeIsOneRootOfColliderBoxesAndDecorationsInTheTheme) {
    WriteLevel("01.txt", kSmallLevel);
    ContentBuild build = Build();
    ASSERT_EQ(build.resources.size(), 2u);
    EXPECT_EQ(build.resources[0].name, "reboot/levels/maze_01.maze");
    EXPECT_EQ(build.resources[1].name, "reboot/xml/level.jsn");
    Gltf g = ReadMazePackage(build.resources[0].bytes, "maze_01.glb");

    ASSERT_EQ(g.model.scenes.size(), 1u);
    ASSERT_EQ(g.model.scenes[0].nodes.size(), 1u);
    const tinygltf::Node& root = g.root();
    EXPECT_EQ(root.name, "maze_01");
    EXPECT_TRUE(root.translation.empty() && root.rotation.empty() && root.scale.empty()) << "origin = maze origin";
    EXPECT_EQ(g.extra(root, "theme"), "dusk");
    ASSERT_TRUE(root.extras.Get("sky").IsArray());
    ASSERT_EQ(root.extras.Get("sky").ArrayLen(), 2u);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(std::regex_match(root.extras.Get("sky").Get(i).Get<std::string>(), std::regex("#[0-9a-f]{6}")));

    std::map<std::string, int> counts;
    for (int child : root.children) {
        const tinygltf::Node& node = g.model.nodes[child];
        std::smatch m;
        ASSERT_TRUE(std::regex_match(node.name, m, std::regex("(floor|wall|trim)_(\\d+)"))) << node.name;
        EXPECT_EQ(std::stoi(m[2]), counts[m[1]]++) << "numbered in order from 0: " << node.name;
        EXPECT_TRUE(node.children.empty());
        ExpectFrontFacesAlongNormals(g, node);
    }
    EXPECT_GT(counts["floor"], 0);
    EXPECT_GT(counts["wall"], 0);
    EXPECT_GE(counts["trim"], 2) << "wall caps and hole rims at least";

    auto material = [&](const tinygltf::Node& node) { return g.model.materials.at(g.primitive(node).material).name; };
    for (const char* prefix : {"floor", "wall"})
        for (const tinygltf::Node* node : g.children(prefix)) {
            SCOPED_TRACE(node->name);
            EXPECT_EQ(g.extra(*node, "collider"), "box");
            EXPECT_EQ(material(*node), prefix);
            const tinygltf::Primitive& p = g.primitive(*node);
            std::vector<Vec> pos = g.floats(p.attributes.at("POSITION"));
            std::vector<Vec> nrm = g.floats(p.attributes.at("NORMAL"));
            ASSERT_EQ(pos.size(), 24u);
            EXPECT_EQ(g.indices(p).size(), 36u);
            const tinygltf::Accessor& a = g.model.accessors[p.attributes.at("POSITION")];
            std::set<std::array<double, 3>> corners;
            for (size_t i = 0; i < pos.size(); ++i) {
                double xyz[3] = {pos[i].x, pos[i].y, pos[i].z};
                for (int k = 0; k < 3; ++k)
                    ASSERT_TRUE(xyz[k] == a.minValues[k] || xyz[k] == a.maxValues[k])
                        << "vertex " << i << " axis " << k;
                corners.insert({xyz[0], xyz[1], xyz[2]});
                // A face normal: one unit axis, pointing to the side of the box the vertex is on.
                double n[3] = {nrm[i].x, nrm[i].y, nrm[i].z};
                int axis = -1;
                for (int k = 0; k < 3; ++k)
                    if (n[k] != 0) axis = k;
                ASSERT_NE(axis, -1);
                EXPECT_EQ(std::abs(n[axis]), 1.0);
                EXPECT_EQ(n[axis] > 0, xyz[axis] == a.maxValues[axis]) << "outward, vertex " << i;
            }
            EXPECT_EQ(corners.size(), 8u);
            MazeBox box = BoxOf(g, *node);
            if (std::string(prefix) == "floor") {
                EXPECT_FLOAT_EQ(box.max.y, maze::kFloorTop);
                EXPECT_FLOAT_EQ(box.min.y, maze::kFloorTop - maze::kFloorThickness);
            } else {
                EXPECT_FLOAT_EQ(box.min.y, maze::kFloorTop) << "walls stand on the floor";
                EXPECT_FLOAT_EQ(box.max.y, maze::kFloorTop + maze::kWallHeight);
            }
        }
    for (const tinygltf::Node* node : g.children("trim")) EXPECT_EQ(g.extra(*node, "collider"), "none") << node->name;

    std::set<std::string> materials;
    for (const tinygltf::Material& m : g.model.materials) {
        materials.insert(m.name);
        EXPECT_EQ(m.pbrMetallicRoughness.metallicFactor, 0.0) << m.name;
    }
    EXPECT_EQ(materials, (std::set<std::string>{"floor", "wall", "trim", "rim"}));
}

TEST_F(LevelsFixture, BoxesCoverExactlyTheFloorAndWallCellsInFewerPieces) {
    WriteLevel("01.txt", kSmallLevel);
    Gltf g = ReadMazePackage(Build().resources[0].bytes, "maze_01.glb");
    const std::vector<std::string> rows = {"######", "#D.o*#", "#....#", "#S...*", "#####"};
    auto cellAt = [&](int r, int c) { return c < static_cast<int>(rows[r].size()) ? rows[r][c] : 'o'; };
    for (const char* prefix : {"floor", "wall"}) {
        SCOPED_TRACE(prefix);
        std::map<std::pair<int, int>, int> covered;
        for (const tinygltf::Node* node : g.children(prefix))
            for (auto cell : CellsUnder(BoxOf(g, *node), 5, 6)) ++covered[cell];
        std::map<std::pair<int, int>, int> expected;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c) {
                char ch = cellAt(r, c);
                if (std::string(prefix) == "floor" ? ch != 'o' : ch == '#') expected[{r, c}] = 1;
            }
        EXPECT_EQ(covered, expected) << "each cell once, none under a hole";
        EXPECT_LT(g.children(prefix).size(), expected.size() / 2);
    }

    // In glTF space the hole at row 1, column 3 is at z = -1.5; the floor cell mirrored across z = 0 is not a hole.
    auto floorAtGltf = [&](double x, double z) {
        for (const tinygltf::Node* node : g.children("floor")) {
            const tinygltf::Accessor& a = g.model.accessors[g.primitive(*node).attributes.at("POSITION")];
            Vec t = g.translation(*node);
            if (x > t.x + a.minValues[0] && x < t.x + a.maxValues[0] && z > t.z + a.minValues[2] &&
                z < t.z + a.maxValues[2])
                return true;
        }
        return false;
    };
    EXPECT_FALSE(floorAtGltf(0.75, -1.5));
    EXPECT_TRUE(floorAtGltf(0.75, 1.5));
}

TEST_F(LevelsFixture, TheLevelTableGivesCellCentresInMazeCoordinates) {
    WriteLevel("01.txt", kSmallLevel);
    WriteLevel("02.txt", "theme: ice\n---\n#S.D#\n");
    WriteLevel("README.md", "not a level");
    ContentBuild build = Build();
    auto vec = [](double x, double y, double z) { return nlohmann::json{{"x", x}, {"y", y}, {"z", z}}; };
    // Columns at x = -3.75 + 1.5 c; rows at z = 3 - 1.5 r (row 0 is the far end).
    nlohmann::json expected = nlohmann::json::array({
        {{"id", 1},
         {"model", "reboot/levels/maze_01.maze"},
         {"origin", vec(-2.25, 0, -1.5)},
         {"destination", vec(-2.25, 0, 1.5)},
         {"stars", nlohmann::json::array({vec(2.25, maze::kStarHeight, 1.5), vec(3.75, maze::kStarHeight, -1.5)})}},
        {{"id", 2},
         {"model", "reboot/levels/maze_02.maze"},
         {"origin", vec(-1.5, 0, 0)},
         {"destination", vec(1.5, 0, 0)},
         {"stars", nlohmann::json::array()}},
    });
    nlohmann::json table = Table(build);
    ASSERT_EQ(table.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(table[i]["id"], expected[i]["id"]);
        EXPECT_EQ(table[i]["model"], expected[i]["model"]);
        for (const char* key : {"origin", "destination"})
            for (const char* axis : {"x", "y", "z"})
                EXPECT_FLOAT_EQ(table[i][key][axis].get<float>(), expected[i][key][axis].get<float>())
                    << i << " " << key << "." << axis;
        ASSERT_EQ(table[i]["stars"].size(), expected[i]["stars"].size());
        for (size_t s = 0; s < table[i]["stars"].size(); ++s)
            for (const char* axis : {"x", "y", "z"})
                EXPECT_FLOAT_EQ(table[i]["stars"][s][axis].get<float>(), expected[i]["stars"][s][axis].get<float>());
    }
    EXPECT_EQ(Find(build, "reboot/levels/maze_02.maze").version, 1);
}

TEST_F(LevelsFixture, RefusesBadLevelsAtTheirFileLineAndColumn) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files; // below levels/
        const char* file;                         // the file the error names
        const char* location;                     // ":line:column: " or ": " after it
        const char* message;                      // part of the message
    };
    const std::string ok = "theme: meadow\n---\n#S.D#\n";
    const Case cases[] = {
        {"two starts", {{"01.txt", "theme: sand\n---\n#S.D#\n#..S#\n"}}, "01.txt", ":4:4: ", "a second start 'S'"},
        {"four stars", {{"01.txt", "theme: sand\n---\n#S*D#\n#***#\n"}}, "01.txt", ":4:4: ", "a fourth star"},
        {"a bad character", {{"01.txt", "theme: sand\n---\n#S.D#\n#.x.#\n"}}, "01.txt", ":4:3: ", "unknown cell 'x'"},
        {"a walled-off star",
         {{"01.txt", "theme: sand\n---\n#S.D#\n#####\n#.*.#\n"}},
         "01.txt",
         ":5:3: ",
         "this star cannot be reached"},
        {"a star only behind the destination",
         {{"01.txt", "theme: sand\n---\n#S.D*#\n"}},
         "01.txt",
         ":3:5: ",
         "this star cannot be reached"},
        {"a destination across a hole",
         {{"01.txt", "theme: sand\n---\n#S.o.D#\n"}},
         "01.txt",
         ":3:6: ",
         "the destination cannot be reached"},
        {"no destination", {{"01.txt", "theme: sand\n---\n#S..#\n"}}, "01.txt", ":2: ", "no destination 'D'"},
        {"an unknown theme",
         {{"01.txt", "title: T\ntheme: jungle\n---\n#S.D#\n"}},
         "01.txt",
         ":2:1: ",
         "unknown theme \"jungle\""},
        {"no theme", {{"01.txt", "title: T\n---\n#S.D#\n"}}, "01.txt", ":2: ", "needs a \"theme"},
        {"no separator", {{"01.txt", "theme: sand\n#S.D#\n"}}, "01.txt", ":2:1: ", "\"key: value\""},
        {"a gap in the ids", {{"01.txt", ok}, {"03.txt", ok}}, "03.txt", ": ", "expected level 2 next"},
        {"ids not from 1", {{"02.txt", ok}}, "02.txt", ": ", "expected level 1 next"},
        {"a file not named by its id", {{"01.txt", ok}, {"intro.txt", ok}}, "intro.txt", ": ", "named by its level id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(fs::path(src.path()) / "levels");
        for (const auto& [name, text] : c.files) WriteLevel(name, text);
        try {
            Build();
            ADD_FAILURE() << "built";
        } catch (const ContentError& e) {
            EXPECT_EQ(fs::path(e.file()), fs::path(src.path()) / "levels" / c.file) << e.what();
            EXPECT_EQ(e.location(), e.file() + c.location) << e.what();
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(LevelsFixture, TheEntryNeedsAnIdPlaceholderInTheModelNames) {
    WriteLevel("01.txt", kSmallLevel);
    WriteFile(src / "content.json", R"({"resources": [
  {"kind": "levels", "source": "levels", "table": "t.jsn", "models": "reboot/levels/maze.maze"}]})");
    try {
        Build();
        ADD_FAILURE() << "built";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.location(), src / "content.json" + ":2: ") << e.what();
        EXPECT_NE(e.message().find("{id}"), std::string::npos) << e.what();
    }
}

TEST(MergeCells, CoversEveryMarkedCellOnceWithRectangles) {
    const std::vector<std::vector<bool>> cells = {
        {true, true, true, false},
        {true, true, true},
        {false, true, false, false},
        {true, true, true, true},
    };
    std::vector<CellRect> rects = MergeCells(cells);
    std::map<std::pair<int, int>, int> covered;
    for (const CellRect& r : rects)
        for (int dr = 0; dr < r.rows; ++dr)
            for (int dc = 0; dc < r.columns; ++dc) ++covered[{r.row + dr, r.column + dc}];
    std::map<std::pair<int, int>, int> expected;
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c)
            if (cells[r][c]) expected[{static_cast<int>(r), static_cast<int>(c)}] = 1;
    EXPECT_EQ(covered, expected);
    EXPECT_EQ(rects.size(), 4u)
        << "the 3x2 block, the column under it, then the bottom row left and right of that column";
}

// The shipped levels: every one builds, twice to the same bytes, into a model whose table positions stand on floor.
TEST(ShippedLevels, EveryLevelBuildsDeterministicallyWithItsPositionsOnOpenFloor) {
    ContentBuild build = BuildContent(testing::RepositoryContent(), nullptr);
    ContentBuild again = BuildContent(testing::RepositoryContent(), nullptr);
    ASSERT_EQ(build.resources.size(), again.resources.size());
    for (size_t i = 0; i < build.resources.size(); ++i)
        EXPECT_EQ(build.resources[i].bytes, again.resources[i].bytes) << build.resources[i].name;

    nlohmann::json table = Table(build);
    ASSERT_GE(table.size(), 20u);
    for (size_t i = 0; i < table.size(); ++i) {
        const nlohmann::json& level = table[i];
        std::string id = fmt::format("{:02}", i + 1);
        SCOPED_TRACE("level " + id);
        EXPECT_EQ(level["id"], static_cast<int>(i + 1));
        EXPECT_EQ(level["model"], "reboot/levels/maze_" + id + ".maze");
        EXPECT_LE(level["stars"].size(), 3u);
        const BuiltResource& maze = Find(build, level["model"]);
        EXPECT_EQ(maze.version, 1);
        Gltf g = ReadMazePackage(maze.bytes, "maze_" + id + ".glb");
        EXPECT_EQ(g.root().name, "maze_" + id);

        // On a floor box and inside no wall box, in maze coordinates.
        auto inside = [](const MazeBox& b, const nlohmann::json& p) {
            double x = p["x"], z = p["z"];
            return x > b.min.x && x < b.max.x && z > b.min.z && z < b.max.z;
        };
        std::vector<nlohmann::json> points = {level["origin"], level["destination"]};
        for (const nlohmann::json& star : level["stars"]) points.push_back(star);
        for (const nlohmann::json& p : points) {
            bool onFloor = false, inWall = false;
            for (const tinygltf::Node* node : g.children("floor")) onFloor |= inside(BoxOf(g, *node), p);
            for (const tinygltf::Node* node : g.children("wall")) inWall |= inside(BoxOf(g, *node), p);
            EXPECT_TRUE(onFloor) << p.dump();
            EXPECT_FALSE(inWall) << p.dump();
        }
    }

    TempDir out;
    WriteResourceFolder(out.path(), ManifestOf(build), build.resources);
    std::string listing = Inspect(out / "V1/reboot/levels/maze_01.maze");
    EXPECT_NE(listing.find("package: 1 assets"), std::string::npos) << listing;
    EXPECT_NE(listing.find("model"), std::string::npos) << listing;
    EXPECT_NE(listing.find("maze_01.glb"), std::string::npos) << listing;
    EXPECT_EQ(nlohmann::json::parse(Inspect(out / "V1/reboot/xml/level.jsn")), table);
}

} // namespace
} // namespace tw::content
