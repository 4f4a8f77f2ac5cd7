/*
 * Builds one small maze as GLB bytes and checks what ModelAsset makes of it: the object tree,
 * mirrored coordinates, winding, materials, colliders and error texts. mazeGlb() writes the model
 * through a GlbBuilder, and the ModelAssetTest fixture loads and instantiates it before its tests,
 * which then look objects up by path under root. Expected positions are computed in glTF's space
 * from the same constants that went into the model, and mirrored afterwards. The later tests do
 * without the fixture and hand spoiled, cut or damaged versions straight to ModelAsset::FromGlb.
 */
#include "Builders.h"

#include "../physics/PhysicsFixture.h"
#include "platform/core/Layers.h"
#include "platform/io/Files.h"
#include "platform/package/ModelAsset.h"
#include "platform/package/ResourcePackage.h"
#include "platform/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <random>

namespace tw::test {
namespace {

// Turns a glTF vector into the engine's left-handed space, or back again, since negating z twice
// changes nothing: (1, 2, 3) becomes (1, 2, -3).
glm::vec3 mirror(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

glm::mat4 gltfMatrix(const glm::vec3& t, const glm::quat& r, const glm::vec3& s) {
    return glm::translate(glm::mat4(1.f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.f), s);
}

// A tetrahedron with counter-clockwise fronts and no normals (the importer makes them); one corner at z = +1.
GltfMesh tetrahedron() {
    GltfMesh m;
    m.positions = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}};
    m.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
    m.uvs = {{0.25f, 0.1f}, {1, 0}, {0, 1}, {0.5f, 0.5f}};
    // The first triangle, 0 2 1, gives cross((-1, 0, -1), (1, 0, -1)) = (0, -2, 0), which points
    // down and away from the top corner at y = 1: counter-clockwise seen from outside in
    // right-handed space.
    m.indices = {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3};
    return m;
}

// The transforms the tests compare against, in glTF's coordinates.
const glm::vec3 kLevelT{0, 0, 3};
const glm::vec3 kArmT{2, 1, -2};
const glm::quat kArmR = glm::angleAxis(glm::radians(30.f), glm::normalize(glm::vec3(1, 1, 0)));
// Uneven scale above the hand's own turn gives the hand's world matrix a shear, which no single
// position, rotation and scale can hold, so its points must be compared through full matrices.
const glm::vec3 kArmS{1, 2, 3};
const glm::vec3 kHandT{0.5f, 0, 1};
const glm::quat kHandR = glm::angleAxis(glm::radians(45.f), glm::vec3(0, 0, 1));
const glm::vec3 kHandS{0.5f, 0.5f, 0.5f};

// Fills b with the maze and returns it as GLB. The model stays in b afterwards, which BadModels
// uses to spoil it and write it again. Those cases pick meshes, nodes and accessors by index, so
// the order of the add calls here matters to them.
Bytes mazeGlb(GlbBuilder& b) {
    // 2 x 2: red, green on the top row; blue, white below.
    int image = b.addPngImage(MakePng(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
    int floorMaterial = b.addMaterial({0.2f, 0.4f, 0.6f, 1}, glm::vec3(0.f), image);
    int glow = b.addMaterial({1, 1, 0, 1}, {1, 0.5f, 0});
    // The strength multiplies the emissive colour, so (1, 0.5, 0) should arrive as an emission of
    // (2, 1, 0).
    tinygltf::Value::Object strength{{"emissiveStrength", tinygltf::Value(2.0)}};
    b.model().materials[static_cast<size_t>(glow)].extensions["KHR_materials_emissive_strength"] =
        tinygltf::Value(strength);
    b.model().materials[static_cast<size_t>(glow)].extras =
        tinygltf::Value(tinygltf::Value::Object{{"shading", tinygltf::Value(std::string("glow"))}});
    int unlit = b.addMaterial({0, 1, 0, 1});
    b.model().materials[static_cast<size_t>(unlit)].extensions["KHR_materials_unlit"] =
        tinygltf::Value(tinygltf::Value::Object{});

    // The box is moved down within the mesh, not by its node, so its top lies at y = 0 and the
    // collider has to take its centre, (0, -0.5, 0), from the vertices.
    int floor = b.addMesh("floor", {{GltfBox({0, -0.5f, 0}, {4, 1, 4}), floorMaterial}});
    int ramp = b.addMesh("ramp", {{tetrahedron(), -1}});
    int small = b.addMesh("small", {{GltfBox({0, 0, 0}, {1, 1, 1}), glow}});
    int multi =
        b.addMesh("multi", {{GltfBox({0, 0, 0}, {1, 1, 1}), floorMaterial}, {GltfBox({0, 2, 0}, {1, 1, 1}), unlit}});

    int level = b.addNode("level", -1, -1, kLevelT);
    b.addNode("floor", floor, level, {0, 0, 1});
    b.addNode("ramp", ramp, level, {3, 0, 0});
    // Shares the floor's mesh but opts out of a collider, so the choice has to be made per node
    // and not per mesh.
    b.addNode("deco", floor, level, {0, 5, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1.f), R"({"collider": "none"})");
    b.addNode("goal", small, level, {-1, 0.5f, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1.f),
              R"({"trigger": true, "layer": "destination", "tag": "Finish"})");
    int arm = b.addNode("arm", -1, level, kArmT, kArmR, kArmS);
    b.addNode("hand", small, arm, kHandT, kHandR, kHandS);
    b.addNode("multi", multi, level, {0, 0, 6});
    // The arm again, given as a matrix, and once more turned over by a negative scale.
    const std::pair<const char*, glm::vec3> matrixArms[] = {{"armMatrix", kArmS},
                                                            {"armMirrored", kArmS * glm::vec3(-1, 1, 1)}};
    for (auto& [name, scale] : matrixArms) {
        int node = b.addNode(name, -1, level);
        tinygltf::Node& n = b.model().nodes[static_cast<size_t>(node)];
        // glTF lets a node carry either a matrix or separate translation, rotation and scale, so
        // these must be empty before the matrix goes in.
        n.translation.clear();
        n.rotation.clear();
        n.scale.clear();
        const glm::mat4 m = gltfMatrix(kArmT, kArmR, scale);
        // Both glm and glTF keep matrices column by column, so the outer loop runs over columns
        // and the translation ends up in elements 12 to 14.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) n.matrix.push_back(m[c][r]);
        // Adding a node can move the nodes vector in memory and leave n dangling, so n must not be
        // used after this call.
        b.addNode("hand", small, node, kHandT, kHandR, kHandS);
    }
    return b.bytes();
}

// Gives each test a freshly loaded and instantiated maze. A load that fails stops in SetUp, and
// gtest then skips the test body.
class ModelAssetTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        bytes = mazeGlb(builder);
        std::string error;
        model = ModelAsset::FromGlb(bytes.data(), bytes.size(), "maze", &error);
        ASSERT_TRUE(model) << error;
        root = model->Instantiate();
    }
    GameObject* find(const std::string& path) {
        GameObject* o = root->Find(path);
        EXPECT_TRUE(o) << path;
        return o;
    }
    static const MeshData& meshOf(GameObject* o) { return *o->GetComponent<MeshRenderer>()->mesh; }

    GlbBuilder builder;
    Bytes bytes;
    std::shared_ptr<ModelAsset> model;
    GameObject* root = nullptr;
};

TEST_F(ModelAssetTest, OneTreeNamedAfterTheAssetWithTheNodes) {
    EXPECT_EQ(root->name(), "maze");
    EXPECT_EQ(root->parent(), nullptr);
    ASSERT_EQ(root->childCount(), 1);
    GameObject* level = find("level");
    std::vector<std::string> names;
    for (int i = 0; i < level->childCount(); ++i) names.push_back(level->child(i)->name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"floor", "ramp", "deco", "goal", "arm", "multi", "armMatrix", "armMirrored"}));
    EXPECT_NE(find("level/arm/hand"), nullptr);
    EXPECT_NE(find("level/multi/multi_0")->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(find("level/multi/multi_1")->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(find("level/goal")->tag(), "Finish");
}

// Local positions are mirrored one by one: level goes from 3 to -3 and floor from 1 to -1, which
// puts the floor at z = -4 in the world.
TEST_F(ModelAssetTest, ZIsMirrored) {
    EXPECT_EQ(find("level")->transform().localPosition(), glm::vec3(0, 0, -3));
    EXPECT_EQ(find("level/floor")->transform().localPosition(), glm::vec3(0, 0, -1));
    const MeshData& ramp = meshOf(find("level/ramp"));
    const GltfMesh source = tetrahedron();
    ASSERT_EQ(ramp.positions.size(), source.positions.size());
    EXPECT_EQ(ramp.positions[0], glm::vec3(0, 0, -1)) << "glTF z = +1 is z = -1 here";
    for (size_t i = 0; i < source.positions.size(); ++i) EXPECT_EQ(ramp.positions[i], mirror(source.positions[i]));
}

struct ArmCase {
    const char* path;
    glm::vec3 armScale;
};

class WorldPoints : public ModelAssetTest, public ::testing::WithParamInterface<ArmCase> {};

// Works out each vertex of the hand in glTF's world, mirrors it once at the end and compares it
// with where the engine's transforms put the imported vertex. A wrongly converted rotation or
// scale shows up as a distance between the two.
TEST_P(WorldPoints, AreTheMirrorOfTheGltfOnes) {
    GameObject* hand = find(GetParam().path);
    // Parents stand on the left: the hand's matrix acts on a point first, then the arm's, then the
    // level's.
    const glm::mat4 gltfWorld = gltfMatrix(kLevelT, glm::quat(1, 0, 0, 0), glm::vec3(1)) *
                                gltfMatrix(kArmT, kArmR, GetParam().armScale) * gltfMatrix(kHandT, kHandR, kHandS);
    const GltfMesh source = GltfBox({0, 0, 0}, {1, 1, 1});
    const MeshData& mesh = meshOf(hand);
    ASSERT_EQ(mesh.positions.size(), source.positions.size());
    // Under uneven scale normals need the inverse transpose. With a scale of (1, 2, 1) the normal
    // (1, 1, 0) becomes (1, 0.5, 0) and stays at right angles to its surface, while the plain
    // matrix would give (1, 2, 0).
    const glm::mat3 gltfNormals = glm::transpose(glm::inverse(glm::mat3(gltfWorld)));
    const glm::mat3 ourNormals = glm::transpose(glm::inverse(glm::mat3(hand->transform().localToWorldMatrix())));
    for (size_t i = 0; i < source.positions.size(); ++i) {
        const glm::vec3 expected = mirror(glm::vec3(gltfWorld * glm::vec4(source.positions[i], 1)));
        const glm::vec3 actual = hand->transform().TransformPoint(mesh.positions[i]);
        EXPECT_NEAR(glm::distance(actual, expected), 0.f, 1e-4f) << "vertex " << i;
        const glm::vec3 n = glm::normalize(ourNormals * mesh.normals[i]);
        EXPECT_NEAR(glm::distance(n, mirror(glm::normalize(gltfNormals * source.normals[i]))), 0.f, 1e-4f)
            << "normal " << i;
    }
}

// The first two must give the same points from a TRS and from a matrix. The third has a scale of
// (-1, 2, 3), whose negative determinant has to survive the import.
INSTANTIATE_TEST_SUITE_P(Nodes, WorldPoints,
                         ::testing::Values(ArmCase{"level/arm/hand", kArmS}, ArmCase{"level/armMatrix/hand", kArmS},
                                           ArmCase{"level/armMirrored/hand", kArmS* glm::vec3(-1, 1, 1)}));

// Negating z turns the winding round: the ramp's first triangle in its old index order would give
// (0, 2, 0), which points inwards, so the import has to reverse the order of the corners. The
// check uses the mesh's own coordinates, so the negative scale of armMirrored plays no part.
TEST_F(ModelAssetTest, TrianglesTurnClockwiseAroundTheirNormals) {
    std::vector<MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers);
    // Nine comes from floor, ramp, deco, goal, the two parts of multi and the three hands.
    ASSERT_EQ(renderers.size(), 9u);
    for (MeshRenderer* r : renderers) {
        const MeshData& m = *r->mesh;
        const bool flatFaces = m.name != "ramp"; // the boxes carry face normals; the ramp's are made smooth
        glm::vec3 centre(0.f);
        // The mean of the vertices lies inside the box or tetrahedron, and both are convex, so a
        // face that points away from it points outwards.
        for (auto& p : m.positions) centre += p / static_cast<float>(m.positions.size());
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                            c = m.positions[m.indices[i + 2]];
            // Left-handed, fronts clockwise: cross(b - a, c - a) points out of the front.
            const glm::vec3 front = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(front, (a + b + c) / 3.f - centre), 0.f)
                << m.name << " triangle " << i / 3 << " faces outwards";
            if (flatFaces) {
                EXPECT_GT(glm::dot(front, m.normals[m.indices[i]]), 0.f) << m.name << " triangle " << i / 3;
            }
        }
        for (size_t i = 0; i < m.positions.size(); ++i)
            EXPECT_GT(glm::dot(m.normals[i], m.positions[i] - centre), 0.f)
                << m.name << " normal " << i << " points outwards";
    }
}

TEST_F(ModelAssetTest, TextureCoordinatesAndVertexColours) {
    const MeshData& ramp = meshOf(find("level/ramp"));
    ASSERT_EQ(ramp.uvs.size(), 4u);
    EXPECT_NEAR(ramp.uvs[0].x, 0.25f, 1e-6f);
    EXPECT_NEAR(ramp.uvs[0].y, 0.9f, 1e-6f) << "v runs up here";
    ASSERT_EQ(ramp.colors.size(), 4u);
    EXPECT_EQ(ramp.colors[1], glm::vec4(0, 1, 0, 1));
    EXPECT_NEAR(ramp.colors[3].a, 0.5f, 0.01f);
}

TEST_F(ModelAssetTest, MaterialsFromTheGltfMaterials) {
    const auto floor = find("level/floor")->GetComponent<MeshRenderer>()->material;
    EXPECT_EQ(floor->color, glm::vec4(0.2f, 0.4f, 0.6f, 1));
    ASSERT_TRUE(floor->texture);
    EXPECT_EQ(floor->texture->width(), 2);
    const std::vector<uint8_t> topLeft(floor->texture->pixels().begin(), floor->texture->pixels().begin() + 4);
    // The pixels still begin with the picture's top row, red first; it is the v coordinate that
    // was turned and not the image.
    EXPECT_EQ(topLeft, (std::vector<uint8_t>{255, 0, 0, 255}));
    const auto goal = find("level/goal")->GetComponent<MeshRenderer>()->material;
    EXPECT_EQ(goal->shading, ShadingModel::Glow);
    EXPECT_EQ(goal->emission, glm::vec3(2, 1, 0));
    EXPECT_EQ(find("level/multi/multi_1")->GetComponent<MeshRenderer>()->material->shading, ShadingModel::Unlit);
    EXPECT_EQ(find("level/multi/multi_0")->GetComponent<MeshRenderer>()->material, floor) << "shared";
    EXPECT_EQ(find("level/ramp")->GetComponent<MeshRenderer>()->material->color, glm::vec4(1)) << "the default";
}

TEST_F(ModelAssetTest, BoxesGetBoxCollidersOtherMeshesMeshColliders) {
    auto* floorBox = find("level/floor")->GetComponent<BoxCollider>();
    ASSERT_NE(floorBox, nullptr);
    EXPECT_EQ(floorBox->size(), glm::vec3(4, 1, 4));
    EXPECT_EQ(floorBox->center(), glm::vec3(0, -0.5f, 0));
    EXPECT_FALSE(floorBox->isTrigger());
    // A tetrahedron is no box, so it gets a collider on the very mesh object that is drawn.
    auto* rampMesh = find("level/ramp")->GetComponent<MeshCollider>();
    ASSERT_NE(rampMesh, nullptr);
    EXPECT_EQ(rampMesh->mesh(), find("level/ramp")->GetComponent<MeshRenderer>()->mesh);
    EXPECT_EQ(find("level/deco")->GetComponent<Collider>(), nullptr) << "\"collider\": \"none\"";
    EXPECT_NE(find("level/deco")->GetComponent<MeshRenderer>(), nullptr);
    auto* goal = find("level/goal")->GetComponent<BoxCollider>();
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->isTrigger());
    EXPECT_EQ(find("level/goal")->layer(), Layers::NameToLayer("destination"));
    EXPECT_NE(find("level/multi/multi_0")->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(find("level")->GetComponent<Collider>(), nullptr) << "no mesh, no collider";
}

TEST_F(ModelAssetTest, ItsCollidersTakePartInPhysics) {
    // The floor's top is at y = 0 around world (0, 0, -4); the goal volume around (-1, 0.5, -3).
    GameObject* b = ball("ball", {0.5f, 3, -4}, 0.25f);
    auto* heard = b->AddComponent<TriggerLog>();
    steps(100);
    EXPECT_NEAR(b->transform().position().y, 0.25f, 0.02f);
    b->transform().setPosition({-1, 0.5f, -3});
    steps(2);
    // The exact list also shows that neither the drop nor the solid floor reported a trigger.
    EXPECT_EQ(heard->entered, std::vector<std::string>{"goal"});
}

TEST_F(ModelAssetTest, EachInstanceIsANewTreeSharingTheMeshes) {
    GameObject* second = Instantiate(*model);
    EXPECT_NE(second, root);
    EXPECT_EQ(second->name(), "maze");
    EXPECT_EQ(second->Find("level/floor")->GetComponent<MeshRenderer>()->mesh,
              root->Find("level/floor")->GetComponent<MeshRenderer>()->mesh);
}

TEST_F(ModelAssetTest, FromAPackageAndInstantiatedAsTheFirstAsset) {
    auto package = ResourcePackage::Open(MakeZip({{"mazes/maze01.glb", bytes}}), "maze01.sa");
    ASSERT_TRUE(package);
    const auto names = package->GetAllAssetNames();
    ASSERT_EQ(names, std::vector<std::string>{"mazes/maze01"});
    AssetPtr asset = package->LoadAsset(names.front());
    package->Unload();
    // The package is already unloaded here, so the asset must hold everything that Instantiate
    // needs.
    ASSERT_TRUE(asset);
    GameObject* maze = Instantiate(*asset);
    ASSERT_NE(maze, nullptr);
    EXPECT_EQ(maze->name(), "maze01");
    EXPECT_NE(maze->Find("level/floor"), nullptr);
}

// ---- bad models ----

struct BadModel {
    const char* what;
    void (*spoil)(tinygltf::Model&);
    const char* error;
};

class BadModels : public ::testing::TestWithParam<BadModel> {};

TEST_P(BadModels, GiveAClearErrorAndNoModel) {
    GlbBuilder b;
    // Called to fill b; the bytes it returns are dropped, since the spoiled model is written anew
    // below.
    mazeGlb(b);
    GetParam().spoil(b.model());
    Bytes bytes = b.bytes();
    std::string error;
    EXPECT_EQ(ModelAsset::FromGlb(bytes.data(), bytes.size(), "bad", &error), nullptr);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    EXPECT_EQ(error.rfind("model \"bad\": ", 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadModels,
    ::testing::Values(
        BadModel{"accessor past its data", [](tinygltf::Model& m) { m.accessors[0].count = 100000; },
                 "reaches past the end"},
        BadModel{"index past the vertices",
                 [](tinygltf::Model& m) {
                     auto& idx = m.accessors[static_cast<size_t>(m.meshes[0].primitives[0].indices)];
                     auto& view = m.bufferViews[static_cast<size_t>(idx.bufferView)];
                     // The floor box has 24 vertices, so valid indices run from 0 to 23. This
                     // overwrites the lowest byte of the first index, as GLB data is
                     // little-endian.
                     m.buffers[0].data[view.byteOffset] = 200;
                 },
                 "is past its"},
        BadModel{"float indices",
                 [](tinygltf::Model& m) {
                     m.meshes[0].primitives[0].indices = m.meshes[0].primitives[0].attributes["POSITION"];
                 },
                 "not of unsigned integers"},
        BadModel{"node cycle", [](tinygltf::Model& m) { m.nodes[1].children.push_back(0); }, "appears twice"},
        BadModel{"missing mesh", [](tinygltf::Model& m) { m.nodes[1].mesh = 42; }, "mesh 42 does not exist"},
        BadModel{"sparse accessor",
                 [](tinygltf::Model& m) {
                     m.accessors[0].sparse.isSparse = true;
                     m.accessors[0].sparse.count = 1;
                 },
                 "is sparse, which is not supported"}));

TEST(ModelAssetBytes, AModelNeverReadsFiles) {
    TempDir dir;
    const std::string outside = dir / "outside.bin";
    // The file exists and holds exactly the 16 bytes the model will ask for, so a loader that
    // opened it would have nothing to complain about.
    ASSERT_TRUE(files::WriteAtomic(outside, Bytes(16, 0)));
    GlbBuilder b;
    Bytes glb = EditGlbJson(mazeGlb(b), [&](nlohmann::json& j) {
        j["buffers"].push_back({{"uri", outside}, {"byteLength", 16}});
    });
    std::string error;
    EXPECT_EQ(ModelAsset::FromGlb(glb.data(), glb.size(), "outside", &error), nullptr);
    // The expected answer is "File not found" although the file is there, so the refusal cannot
    // come from a wrong path.
    EXPECT_NE(error.find("not a binary glTF model (File not found : " + outside), std::string::npos) << error;
}

TEST(ModelAssetBytes, GarbageAndCutModelsGiveErrors) {
    GlbBuilder b;
    Bytes good = mazeGlb(b);
    std::string error;
    Bytes text = ToBytes("this is not a model at all");
    EXPECT_EQ(ModelAsset::FromGlb(text.data(), text.size(), "text", &error), nullptr);
    EXPECT_NE(error.find("not a binary glTF model"), std::string::npos) << error;
    EXPECT_EQ(ModelAsset::FromGlb(good.data(), good.size() / 2, "half", &error), nullptr);
    EXPECT_NE(error.find("not a binary glTF model"), std::string::npos) << error;
    // No bytes at all must be refused without the null pointer being read.
    EXPECT_EQ(ModelAsset::FromGlb(nullptr, 0, "none", &error), nullptr);
    EXPECT_NE(ModelAsset::FromGlb(good.data(), good.size(), "good", &error), nullptr) << error;
}

TEST(ModelAssetBytes, RandomDamageNeverCrashes) {
    GlbBuilder b;
    const Bytes good = mazeGlb(b);
    // A fixed seed repeats the same damage in each run, so a failing round can be replayed.
    std::mt19937 random(1234);
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes bytes = good;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        // Every fifth round also cuts the model, to anything from 0 bytes to one less than its
        // full size.
        if (round % 5 == 0) bytes.resize(random() % bytes.size());
        std::string error;
        if (ModelAsset::FromGlb(bytes.data(), bytes.size(), "damaged", &error))
            ++loaded;
        else
            EXPECT_FALSE(error.empty());
    }
    // Most damage lands in vertex data or padding, which still makes a (wrong) model.
    EXPECT_GT(loaded, 0);
}

} // namespace
} // namespace tw::test
