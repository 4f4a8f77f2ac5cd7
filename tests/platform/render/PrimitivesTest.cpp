/*
 * Checks the built-in meshes, the components that draw them, templates that describe render
 * objects in JSON, and text baked into textures. It needs no window or GL: the tests look at
 * vertices, fields and pixel bytes in memory. Meshes come from a shared library, while a created
 * primitive gets a material of its own, and several tests depend on that difference. The render
 * components are registered before each test, because templates refer to them by name.
 */
#include "platform/render/Primitives.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/BitmapText.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/TextureLibrary.h"
#include "support/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

namespace tw {
namespace {

class PrimitivesTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterRenderComponents();
    }
};

// Every built-in mesh: triangles wound clockwise seen from the front, which in this left-handed world means
// the plain cross product (b - a) x (c - a) points out of the front, the same way as the vertex normals.
TEST_F(PrimitivesTest, TrianglesFaceTheirNormalsAndBoundsFitTheSizes) {
    struct Case {
        PrimitiveType type;
        glm::vec3 min, max;
    } cases[] = {{PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                 {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
                 {PrimitiveType::Cube, glm::vec3(-0.5f), glm::vec3(0.5f)},
                 {PrimitiveType::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
                 {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                 {PrimitiveType::Star, {-0.48f, -0.41f, -0.16f}, {0.48f, 0.5f, 0.16f}}};
    // For each shape the checks go from array sizes to winding to bounds. The size checks come
    // first, since the loop reads three indices at a time and looks up a normal for every
    // position.
    for (const Case& k : cases) {
        auto mesh = MeshLibrary::Get(k.type);
        ASSERT_NE(mesh, nullptr);
        SCOPED_TRACE(PrimitiveName(k.type));
        EXPECT_EQ(mesh->positions.size(), mesh->normals.size());
        EXPECT_EQ(mesh->positions.size(), mesh->uvs.size());
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        ASSERT_FALSE(mesh->indices.empty());
        int wrong = 0;
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            glm::vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                      c = mesh->positions[mesh->indices[i + 2]];
            glm::vec3 face = glm::cross(b - a, c - a);
            // The sum of the three corner normals stands for the triangle's outward side. It needs
            // no scaling, because only the sign of the dot product is used.
            glm::vec3 n = mesh->normals[mesh->indices[i]] + mesh->normals[mesh->indices[i + 1]] +
                          mesh->normals[mesh->indices[i + 2]];
            // Zero counts as wrong too, so a triangle without area fails as well as one wound
            // backwards.
            wrong += glm::dot(face, n) <= 0.f;
        }
        EXPECT_EQ(wrong, 0);
        // The tolerance leaves room for round shapes, whose vertices need not land exactly on the
        // outermost points.
        EXPECT_TRUE(glm::all(glm::epsilonEqual(mesh->boundsMin, k.min, 0.02f)));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(mesh->boundsMax, k.max, 0.02f)));
    }
    EXPECT_TRUE(MeshLibrary::Get(PrimitiveType::Cube)->isAxisAlignedBox());
    EXPECT_FALSE(MeshLibrary::Get(PrimitiveType::Sphere)->isAxisAlignedBox());
}

TEST_F(PrimitivesTest, QuadFacesMinusZWithTextureUpAlongY) {
    auto quad = MeshLibrary::Get(PrimitiveType::Quad);
    for (size_t i = 0; i < quad->positions.size(); ++i) {
        EXPECT_EQ(quad->normals[i], glm::vec3(0, 0, -1));
        // The texture's origin is the lower left corner: position (-0.5, -0.5) has uv (0, 0) and
        // (0.5, 0.5) has (1, 1).
        EXPECT_EQ(quad->uvs[i], glm::vec2(quad->positions[i].x + 0.5f, quad->positions[i].y + 0.5f));
    }
}

TEST_F(PrimitivesTest, ComputedNormalsPointOutOfAClosedMesh) {
    // A copy, since the library hands the same mesh to everyone and clearing its normals would
    // spoil it for other users.
    MeshData cube = *MeshLibrary::Get(PrimitiveType::Cube);
    cube.normals.clear();
    cube.computeNormals();
    // The cube is centred on the origin, so a vertex's position itself points outward. On the +X
    // side a normal of (1, 0, 0) gives 1 * 0.5.
    for (size_t i = 0; i < cube.positions.size(); ++i) EXPECT_GT(glm::dot(cube.normals[i], cube.positions[i]), 0.f);
}

TEST_F(PrimitivesTest, ComputedNormalsSkipBrokenTrianglesAndPointUpWhereNoneIsFound) {
    MeshData mesh;
    mesh.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {5, 5, 5}};
    // A clockwise floor triangle seen from above, one whose index runs past the vertices, one with no area.
    mesh.indices = {0, 1, 2, 0, 1, 9, 1, 1, 1};
    // The good triangle has edges (0, 0, 1) and (1, 0, 0), whose cross product is (0, 1, 0).
    // Vertices 0 and 1 also belong to the broken triangles, which must neither shift that normal
    // nor cause a read past the four positions.
    mesh.computeNormals();
    ASSERT_EQ(mesh.normals.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mesh.normals[i], glm::vec3(0, 1, 0)) << i;
    EXPECT_EQ(mesh.normals[3], glm::vec3(0, 1, 0)) << "a vertex no triangle uses";

    mesh.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    mesh.indices = {0, 2, 1};
    // The upward normals of the first run are still in the mesh, so they have to be replaced:
    // adding the new (0, -1, 0) to the old (0, 1, 0) would cancel out.
    mesh.computeNormals();
    EXPECT_EQ(mesh.normals[0], glm::vec3(0, -1, 0)) << "the other winding faces down";
}

TEST_F(PrimitivesTest, CreatedPrimitivesHaveTheirOwnMaterialAndCanBeCopied) {
    GameObject* a = CreatePrimitive(PrimitiveType::Sphere);
    auto* r = a->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(a->name(), "Sphere");
    EXPECT_EQ(r->mesh, MeshLibrary::Get(PrimitiveType::Sphere));
    r->material->color = {1, 0, 0, 1};
    // Made after the original was painted red, to show that the copy takes its material from the
    // template and not from the live object.
    GameObject* b = Instantiate(*a);
    EXPECT_EQ(b->name(), "Sphere(Clone)");
    auto* rb = b->GetComponent<MeshRenderer>();
    EXPECT_NE(rb->material, r->material);
    EXPECT_EQ(rb->material->color, glm::vec4(1.f)) << "a copy starts from the template, white";
    EXPECT_EQ(MeshRenderer::allRenderers().size(), 2u);
    // The list holds active renderers only, so the copy drops out although it still exists.
    b->SetActive(false);
    EXPECT_EQ(MeshRenderer::allRenderers(), std::vector<MeshRenderer*>{r});
}

TEST_F(PrimitivesTest, TemplatesSetRenderFields) {
    auto t = Template::Parse(ParseJson(R"({"name": "Star", "children": [
        {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Star", "castShadows": false,
            "material": {"color": [1, 0.8, 0.2, 1], "emission": [1, 0.6, 0], "shading": "Glow", "glowHalo": 3}}]},
        {"name": "Ball", "components": [{"type": "MeshRenderer", "mesh": "Sphere",
            "material": {"texture": "builtin/ball", "smoothness": 0.8}}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.2, "shadows": "Hard"}]},
        {"name": "Eye", "components": [{"type": "Camera", "fieldOfView": 45, "clearFlags": "SolidColor",
            "backgroundColor": [0.1, 0.2, 0.3, 1], "depth": 2, "sky": {"zenith": [0, 0, 1]}}]}]})"),
                             "test");
    // The values differ from object to object and are read back through the component found by
    // child name. Mesh and texture are compared as pointers, so a name must lead to the library's
    // shared entry and not to a copy.
    GameObject* root = Template::Instantiate(t);
    auto* body = root->Find("Body")->GetComponent<MeshRenderer>();
    EXPECT_EQ(body->mesh, MeshLibrary::Get(PrimitiveType::Star));
    EXPECT_FALSE(body->castShadows);
    EXPECT_EQ(body->material->shading, ShadingModel::Glow);
    EXPECT_EQ(body->material->emission, glm::vec3(1, 0.6f, 0));
    EXPECT_EQ(body->material->glowHalo, 3.f);
    auto* ball = root->Find("Ball")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ball->material->texture, TextureLibrary::Find("builtin/ball"));
    EXPECT_FLOAT_EQ(ball->material->smoothness, 0.8f);
    auto* sun = root->Find("Sun")->GetComponent<Light>();
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
    EXPECT_EQ(sun->shadows, LightShadows::Hard);
    // The sun is the only light here and asks for hard shadows, so it has to be the one chosen.
    EXPECT_EQ(Light::ShadowCaster(), sun);
    auto* eye = root->Find("Eye")->GetComponent<Camera>();
    EXPECT_EQ(eye->fieldOfView, 45.f);
    EXPECT_EQ(eye->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(eye->depth, 2.f);
    EXPECT_EQ(eye->sky.zenith, glm::vec3(0, 0, 1));

    // Each text is valid JSON with one unknown name in it. Such a name must raise an error and not
    // fall back to a default, so a misspelt template is noticed when it is loaded or instantiated.
    const char* bad[] = {R"({"components": [{"type": "MeshRenderer", "mesh": "Teapot"}]})",
                         R"({"components": [{"type": "MeshRenderer", "material": {"shading": "Shiny"}}]})",
                         R"({"components": [{"type": "MeshRenderer", "material": {"texture": "nope"}}]})",
                         R"({"components": [{"type": "Camera", "clearFlags": "Sometimes"}]})",
                         R"({"components": [{"type": "Light", "shadows": "Blurry"}]})"};
    for (const char* text : bad)
        EXPECT_THROW(Template::Instantiate(Template::Parse(ParseJson(text), "bad")), TemplateError) << text;
}

TEST_F(PrimitivesTest, BitmapTextMeasuresAndDrawsSmoothInk) {
    glm::vec2 one = BitmapText::Measure("W", 24), three = BitmapText::Measure("WWW", 24);
    EXPECT_GT(one.x, 8.f);
    // The bounds are loose because spacing between letters may add to or take from three times the
    // single width.
    EXPECT_GT(three.x, 2.5f * one.x);
    EXPECT_LT(three.x, 4.f * one.x);
    EXPECT_EQ(one.y, 24.f);
    // Height is the size times the number of lines: 2 * 24 = 48.
    EXPECT_EQ(BitmapText::Measure("a\nb", 24).y, 48.f);

    auto t = BitmapText::Bake("Hi", 36, {1, 0, 0, 1});
    int solid = 0, edge = 0;
    // Starts at 3 to step through the alpha bytes, which hold the coverage; i - 3 is the red byte
    // of the same pixel. Edge pixels keep full red and differ in alpha alone, so blending them
    // does not darken the outline.
    for (size_t i = 3; i < t->pixels().size(); i += 4) {
        solid += t->pixels()[i] == 255;
        edge += t->pixels()[i] > 0 && t->pixels()[i] < 255;
        if (t->pixels()[i] > 0) {
            EXPECT_EQ(t->pixels()[i - 3], 255) << "the ink is the text's colour";
        }
    }
    EXPECT_GT(solid, 50);
    EXPECT_GT(edge, 10) << "anti-aliased edges";

    Texture panel(64, 32);
    // Draw writes into a texture the caller already has, whereas Bake returns a new one.
    BitmapText::Draw(panel, 4, 4, "?\x01", 20, {0, 0, 0, 1}); // unprintable characters draw as '?'
    int dark = 0;
    for (size_t i = 0; i < panel.pixels().size(); i += 4) dark += panel.pixels()[i] < 128;
    EXPECT_GT(dark, 20);
}

} // namespace
} // namespace tw
