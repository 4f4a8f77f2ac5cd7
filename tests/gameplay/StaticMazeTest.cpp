// A shipped maze instantiated with its tiles merged draws the same triangles in a few meshes, and the ball rolls
// on it exactly as on the maze of one object per tile; drawn, it looks the same.
#include "gameplay/StaticMaze.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/GameObject.h"
#include "platform/io/Files.h"
#include "platform/package/ModelAsset.h"
#include "platform/package/ResourcePackage.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/GlFixture.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameplayFixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

namespace {

// Walks the packaged data for the file named after the level, maze_03.maze for level 3, and
// returns the first asset of its package as a model. The first file with that name ends the search
// even if its package does not open or has no assets. The result is null then, as it is when no
// file matches or the asset does not load, so callers assert on it before use.
std::shared_ptr<tw::ModelAsset> ShippedMaze(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "maze_%02d.maze", level);
    for (auto& f : std::filesystem::recursive_directory_iterator(TILTWISE_PACKAGED_DATA)) {
        if (f.path().filename() != name) continue;
        auto package = tw::ResourcePackage::Open(*tw::files::ReadAll(f.path().string()), name, nullptr);
        if (!package || package->GetAllAssetNames().empty()) break;
        auto asset = package->LoadAsset(package->GetAllAssetNames().front());
        return asset ? asset->as<tw::ModelAsset>() : nullptr;
    }
    return nullptr;
}

// Both helpers measure whatever maze is in the scene, so a test can take the same measurements of
// the tiles and of the merged maze and compare them.
class StaticMazeTest : public tw::test::GameplayFixture {
protected:
    // A ball dropped on the maze and rolled about by a changing pull; its pose at the end and the steps it
    // stayed on the maze, as bytes.
    std::vector<unsigned char> roll(const glm::vec3& start) {
        tw::GameObject* ball = tw::GameObject::Create("ball");
        ball->transform().setPosition(start + glm::vec3(0, 2, 0));
        ball->AddComponent<tw::SphereCollider>()->setRadius(0.425f);
        auto* body = ball->AddComponent<tw::RigidBody>();
        body->setRollingFriction(0.02f);
        body->setUseContinuousCollision(true);
        body->setNeverSleep(true);
        // Until it drops off the maze: a ball falling through the air tells nothing about the maze.
        int steps = 0;
        // At most 900 steps of 0.02 s, 18 simulated seconds, ending earlier once the centre of the
        // ball is no longer above y = -1.
        for (; steps < 900 && ball->transform().position().y > -1.f; ++steps) {
            const float a = steps * 0.02f;
            // The pull depends on the step number alone, so two rolls get identical input. It is
            // (0, -9.81, 4) at step 0 and about (4, -9.81, 2.4) at step 78. It is set before the
            // step, so the gravity an earlier roll left behind has no influence.
            physics->setGravity({4 * std::sin(a), -9.81f, 4 * std::cos(a * 0.6f)});
            physics->fixedStep(0.02f);
        }
        // A ball that drops off at once would make two runs agree without testing much; more than
        // 200 steps means over four seconds on the maze.
        EXPECT_GT(steps, 200) << "the ball should roll on the maze for a while";
        // Raw bytes compare without tolerance, so a difference in the last bit of a float fails
        // the test. The step count goes in too, which catches a ball that left the maze at another
        // moment. The size must match the three copies below, laid end to end.
        std::vector<unsigned char> bytes(sizeof(glm::vec3) + sizeof(glm::quat) + sizeof steps);
        const glm::vec3 p = ball->transform().position();
        const glm::quat q = ball->transform().rotation();
        std::memcpy(bytes.data(), &p, sizeof p);
        std::memcpy(bytes.data() + sizeof p, &q, sizeof q);
        std::memcpy(bytes.data() + sizeof p + sizeof q, &steps, sizeof steps);
        // The ball goes before returning, so that object counts taken after a roll cover the maze
        // without it and the next roll does not meet a second ball.
        tw::DestroyImmediate(ball);
        return bytes;
    }

    // Triangles drawn per material, and the corners of everything drawn.
    struct Drawn {
        // Keyed by the material's address: two mazes compare equal when they share the same
        // material objects, not merely similar ones.
        std::map<const tw::Material*, size_t> triangles;
        // The corners start inside out, so the first renderer's bounds replace both; without
        // renderers they stay that way.
        glm::vec3 lo{1e9f}, hi{-1e9f};
        size_t renderers = 0;
    };
    static Drawn drawn(tw::GameObject& root) {
        std::vector<tw::MeshRenderer*> renderers;
        root.GetComponentsInChildren(renderers);
        Drawn d;
        d.renderers = renderers.size();
        for (auto* r : renderers) {
            // Three indices make a triangle. Summing per material gives the same total whether the
            // triangles sit in many meshes or in one.
            d.triangles[r->material.get()] += r->mesh->indices.size() / 3;
            glm::vec3 a, b;
            r->worldBounds(a, b);
            d.lo = glm::min(d.lo, a);
            d.hi = glm::max(d.hi, b);
        }
        return d;
    }
};

TEST_F(StaticMazeTest, MergedTilesDrawTheSameTrianglesAndTheBallRollsBitForBitAsOnTheTiles) {
    for (int level : {3, 6, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto model = ShippedMaze(level);
        ASSERT_TRUE(model);
        const glm::vec3 start = LevelCFG::XMLS.at(level).origin;

        tw::GameObject* tiles = model->Instantiate();
        const Drawn before = drawn(*tiles);
        const int tileEntries = physics->entryCount();
        const auto onTiles = roll(start);
        // Counted after the roll, when the ball is already destroyed; the merged maze is counted
        // at the same point below.
        const int objectsOnTiles = physics->collisionObjectCount();
        // The tiles must be gone before the merged maze is created, or the ball would roll on both
        // and the entry count would include both.
        tw::DestroyImmediate(tiles);

        tw::GameObject* merged = InstantiateMaze(*model);
        const Drawn after = drawn(*merged);
        EXPECT_EQ(after.triangles, before.triangles);
        EXPECT_EQ(after.lo, before.lo);
        EXPECT_EQ(after.hi, before.hi);
        EXPECT_LE(after.renderers, before.triangles.size()) << "one mesh per material";
        EXPECT_GT(before.renderers, 8u);
        // Merging lowers the number of physics entries, while the number of collision objects,
        // checked after the roll, has to stay what it was with the tiles.
        EXPECT_LE(physics->entryCount(), 2) << "the boxes of the tiles on one object";
        EXPECT_GT(tileEntries, 8);
        EXPECT_EQ(roll(start), onTiles);
        EXPECT_EQ(physics->collisionObjectCount(), objectsOnTiles);
        tw::DestroyImmediate(merged);
    }
}

// Only plain tiles merge: a node that is more than a tile (here one with a tag) stays an object with its collider.
TEST_F(StaticMazeTest, ANodeThatIsMoreThanATileStaysAnObjectOfItsOwn) {
    auto model = ShippedMaze(1);
    ASSERT_TRUE(model);
    std::vector<tw::ModelAsset::Node> nodes = model->nodes();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test;
    // the first such node is taken.
    auto wall = std::find_if(nodes.begin(), nodes.end(), [](auto& n) { return n.name.rfind("wall_", 0) == 0; });
    ASSERT_NE(wall, nodes.end());
    wall->tag = "Finish";
    // Copied now because the nodes are moved into the new model on the next line, after which the
    // iterator must not be used.
    const std::string name = wall->name;
    tw::GameObject* root = InstantiateMaze(*model->WithNodes(std::move(nodes)));
    tw::GameObject* kept = nullptr;
    // A std::function, since the lambda has to call itself to descend through the children. Should
    // several objects bear the name, the last one visited is kept.
    std::function<void(tw::GameObject&)> find = [&](tw::GameObject& o) {
        if (o.name() == name) kept = &o;
        for (int i = 0; i < o.childCount(); ++i) find(*o.child(i));
    };
    find(*root);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->tag(), "Finish");
    EXPECT_NE(kept->GetComponent<tw::BoxCollider>(), nullptr);
    EXPECT_NE(kept->GetComponent<tw::MeshRenderer>(), nullptr);
    std::vector<tw::MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers);
    // One kept wall plus a few merged meshes: the low limit shows that tagging one node does not
    // stop the other tiles from merging.
    EXPECT_LE(renderers.size(), 5u);
}

// Drawn with the GL renderer from above, the merged maze is the maze of tiles, pixel for pixel.
class StaticMazeGui : public tw::test::GlFixture {};

TEST_F(StaticMazeGui, AMergedMazeLooksExactlyLikeItsTiles) {
    auto model = ShippedMaze(13);
    ASSERT_TRUE(model);
    tw::GameObject* sun = tw::GameObject::Create("Sun");
    sun->transform().setRotation(tw::rotation::LookRotation(glm::normalize(glm::vec3(0.5f, -1.f, 0.3f))));
    sun->AddComponent<tw::Light>();
    tw::GameObject* eye = tw::GameObject::Create("Main Camera");
    eye->setTag("MainCamera");
    eye->AddComponent<tw::Camera>()->backgroundColor = {0.2f, 0.4f, 0.6f, 1.f};
    eye->transform().setPosition({0.f, 16.f, -9.f});
    eye->transform().LookAt({0.f, 0.f, 0.f});

    tw::GameObject* tiles = model->Instantiate();
    frame();
    // A copy, because the next frame() puts the merged maze's picture into pixels.
    const std::vector<uint8_t> before = pixels;
    keep("maze-tiles");
    tw::DestroyImmediate(tiles);
    InstantiateMaze(*model);
    frame();
    keep("maze-merged");
    // Fatal on a mismatch, since the loop below indexes both pictures with the same offsets.
    ASSERT_EQ(pixels.size(), before.size());
    size_t differing = 0, background = 0;
    // Four bytes a pixel, of which the first three are compared. A pixel counts as differing when
    // its worst channel is off by more than 2 of 255, so a difference of 2 passes and 3 does not.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        int worst = 0;
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(pixels[i + k] - before[i + k]));
        differing += worst > 2;
        // The camera's background has red 0.2 and blue 0.6, which are 51 and 153 in bytes; these
        // two channels are enough to recognise it here.
        background += std::abs(before[i] - 51) <= 2 && std::abs(before[i + 2] - 153) <= 2;
    }
    EXPECT_EQ(differing, 0u);
    // Guards against two empty pictures agreeing: dividing by 4 gives the pixels, by 2 again half
    // of them.
    EXPECT_LT(background, pixels.size() / 4 / 2) << "the maze should fill most of the view";
}

} // namespace
