#include "platform/core/GameObject.h"
#include "platform/io/Files.h"
#include "platform/render/Camera.h"
#include "platform/render/GlFixture.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderProfile.h"
#include "platform/render/TextureLibrary.h"

namespace tw {
namespace {

class RendererGui : public test::GlFixture {
protected:
    // A floor, a cube on the left and a ball on the right, a sun shining from the upper left towards +x and +z,
    // and a camera in front looking down at them.
    void buildLitScene(CameraClearFlags clear = CameraClearFlags::SolidColor) {
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().setRotation(rotation::LookRotation(glm::normalize(glm::vec3(0.6f, -1.f, 0.4f))));
        light = sun->AddComponent<Light>();

        floor = CreatePrimitive(PrimitiveType::Plane);
        floor->GetComponent<MeshRenderer>()->material->color = {0.8f, 0.8f, 0.8f, 1.f};
        cube = CreatePrimitive(PrimitiveType::Cube);
        cube->transform().setPosition({-1.5f, 0.5f, 0.f});
        cube->GetComponent<MeshRenderer>()->material->color = {0.9f, 0.4f, 0.2f, 1.f};
        ball = CreatePrimitive(PrimitiveType::Sphere);
        ball->transform().setPosition({1.5f, 0.5f, 0.f});
        ball->GetComponent<MeshRenderer>()->material->texture = TextureLibrary::Find("builtin/ball");

        GameObject* eye = GameObject::Create("Main Camera");
        eye->setTag("MainCamera");
        camera = eye->AddComponent<Camera>();
        camera->clearFlags = clear;
        camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1.f};
        eye->transform().setPosition({0.f, 6.f, -8.f});
        eye->transform().LookAt({0.f, 0.5f, 0.f});
    }
    glm::vec3 screen(const glm::vec3& world) const { return camera->WorldToScreenPoint(world); }
    // A later camera that clears the bottom-left quarter to red.
    Camera* addCornerCamera() {
        Camera* corner = GameObject::Create("Corner camera")->AddComponent<Camera>();
        corner->depth = 5;
        corner->clearFlags = CameraClearFlags::SolidColor;
        corner->backgroundColor = {1, 0, 0, 1};
        corner->rect = {0.f, 0.f, 0.5f, 0.5f};
        return corner;
    }
    // The cube's shadow falls beside it towards +x and +z; the floor in front of the cube is in the sun.
    void expectTheCubesShadow() const {
        float shadowed = luminance(area(screen({-0.75f, 0.f, 0.35f}), 1));
        float sunny = luminance(area(screen({-0.75f, 0.f, -1.5f}), 1));
        EXPECT_GT(sunny, shadowed + 0.15f) << "sunny " << sunny << ", shadowed " << shadowed;
    }

    Light* light = nullptr;
    Camera* camera = nullptr;
    GameObject *floor = nullptr, *cube = nullptr, *ball = nullptr;
};

TEST_F(RendererGui, LitSceneHasBrightAndDarkSidesAShadowAndTheClearColourWhereEmpty) {
    buildLitScene();
    frame();
    keep("lit-scene");

    // The cube's top faces the sun; its +x side faces away from it.
    float top = luminance(area(screen({-1.5f, 1.f, 0.f})));
    float awaySide = luminance(area(screen({-1.f, 0.5f, 0.f}), 1));
    EXPECT_GT(top, awaySide + 0.15f) << "top " << top << ", side " << awaySide;

    expectTheCubesShadow();

    // Above the floor's far edge there is nothing: the clear colour, exactly.
    glm::vec4 empty = pixel(width / 2.f, height - 3.f);
    EXPECT_NEAR(empty.r, 0.2f, 1.5f / 255);
    EXPECT_NEAR(empty.g, 0.4f, 1.5f / 255);
    EXPECT_NEAR(empty.b, 0.6f, 1.5f / 255);
}

TEST_F(RendererGui, WithoutTheLightTheShadowGoesAndTheSunnyFloorDarkens) {
    buildLitScene();
    frame();
    float sunnyBefore = luminance(area(screen({-0.75f, 0.f, -1.5f}), 1));
    light->setEnabled(false);
    frame();
    float shadowedAfter = luminance(area(screen({-0.75f, 0.f, 0.35f}), 1));
    float sunnyAfter = luminance(area(screen({-0.75f, 0.f, -1.5f}), 1));
    EXPECT_LT(sunnyAfter, sunnyBefore - 0.15f);
    EXPECT_NEAR(sunnyAfter, shadowedAfter, 0.03f) << "only ambient light is left, the same everywhere on the floor";
}

TEST_F(RendererGui, SkyGradientIsBrighterAtTheHorizonThanAtTheZenith) {
    buildLitScene(CameraClearFlags::Skybox);
    camera->transform().setPosition({0, 1, -8});
    camera->transform().setEulerAngles({-30, 0, 0}); // looking up
    frame();
    keep("sky");
    glm::vec4 high = pixel(width / 2.f, height - 2.f), low = pixel(width / 2.f, height * 0.05f);
    EXPECT_GT(high.b, high.r) << "the zenith is blue";
    EXPECT_GT(luminance(low), luminance(high));
}

TEST_F(RendererGui, CamerasDrawInDepthOrderAndADepthCameraKeepsThePictureBelow) {
    buildLitScene();
    Camera* second = addCornerCamera();
    frame();
    EXPECT_NEAR(pixel(10, 10).r, 1.f, 0.01f) << "the later camera covers its rectangle";
    EXPECT_NEAR(pixel(width / 2.f, height - 3.f).b, 0.6f, 0.01f) << "outside it the first camera's picture stays";

    second->clearFlags = CameraClearFlags::Depth;
    second->depth = -5; // now drawn first, then cleared over by the main camera
    frame();
    EXPECT_NEAR(pixel(10, height - 3.f).b, 0.6f, 0.01f);
}

TEST_F(RendererGui, GlowMeshShinesWithAHaloInTheDark) {
    GameObject* eye = GameObject::Create("Main Camera");
    camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    GameObject* star = CreatePrimitive(PrimitiveType::Star);
    star->transform().setPosition({0, 0, 4});
    auto& m = *star->GetComponent<MeshRenderer>()->material;
    m.shading = ShadingModel::Glow;
    m.color = {1.f, 0.8f, 0.2f, 1};
    m.emission = {1.f, 0.7f, 0.1f};
    frame();
    keep("glow");
    glm::vec3 c = screen({0, 0, 4});
    EXPECT_GT(pixel(c).r, 0.9f) << "the star itself";
    // Beside the star's tips, where no triangle is, the halo still lights the black background.
    glm::vec3 beside = screen({0.55f, 0.55f, 4});
    EXPECT_GT(pixel(beside).r, 0.05f);
    EXPECT_LT(pixel(beside).r, pixel(c).r);
}

// Each material draws with the program built for its shading and texture; meshes of every kind in one frame,
// drawn in turns, each get the camera's light and their own colour.
TEST_F(RendererGui, MeshesOfEveryShadingAndTextureDrawTogetherInOneFrame) {
    buildLitScene();
    GameObject* sign = CreatePrimitive(PrimitiveType::Cube);
    sign->transform().setPosition({0.f, 0.5f, -1.5f});
    auto& unlit = *sign->GetComponent<MeshRenderer>()->material;
    unlit.shading = ShadingModel::Unlit;
    unlit.color = {0.2f, 0.9f, 0.3f, 1.f};
    GameObject* star = CreatePrimitive(PrimitiveType::Star);
    star->transform().setPosition({0.f, 1.5f, 1.5f});
    auto& glow = *star->GetComponent<MeshRenderer>()->material;
    glow.shading = ShadingModel::Glow;
    glow.color = {1.f, 0.8f, 0.2f, 1};
    glow.emission = {1.f, 0.7f, 0.1f};
    frame();
    keep("every-shading");

    const glm::vec4 plain = area(screen({0.f, 1.f, -1.5f}), 1);
    EXPECT_NEAR(plain.r, 0.2f, 2.f / 255);
    EXPECT_NEAR(plain.g, 0.9f, 2.f / 255);
    EXPECT_NEAR(plain.b, 0.3f, 2.f / 255);
    EXPECT_GT(pixel(screen({0.f, 1.5f, 1.5f})).r, 0.9f) << "the glowing star";
    expectTheCubesShadow();
    // The textured ball shows its pattern: not one flat colour across it.
    float lo = 1.f, hi = 0.f;
    for (float dx = -0.3f; dx <= 0.3f; dx += 0.1f) {
        const float l = luminance(pixel(screen({1.5f + dx, 1.f, 0.f})));
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
    EXPECT_GT(hi - lo, 0.2f);
}

TEST_F(RendererGui, TextureChangesReachTheGpuThroughTheirRevision) {
    GameObject* eye = GameObject::Create("Main Camera");
    camera = eye->AddComponent<Camera>();
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
    quad->transform().setPosition({0, 0, 1});
    auto& m = *quad->GetComponent<MeshRenderer>()->material;
    m.shading = ShadingModel::Unlit;
    m.texture = std::make_shared<Texture>(2, 2);
    frame();
    EXPECT_GT(pixel(width / 2.f, height / 2.f).g, 0.99f);
    auto& px = m.texture->mutablePixels();
    for (size_t i = 0; i < px.size(); i += 4) px[i + 1] = 0;
    frame();
    EXPECT_LT(pixel(width / 2.f, height / 2.f).g, 0.01f);
}

TEST_F(RendererGui, AMipmappedTextureFarAwayShowsItsMeanColourFromACompleteChainOfLevels) {
    // Red and blue texels in a fine checker: seen small, only the levels below the first show purple; a chain
    // with a level missing would make the texture incomplete and draw it black.
    GameObject* eye = GameObject::Create("Main Camera");
    camera = eye->AddComponent<Camera>();
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
    quad->transform().setPosition({0, 0, 150});
    quad->transform().setLocalScale({3, 3, 1});
    auto& m = *quad->GetComponent<MeshRenderer>()->material;
    m.shading = ShadingModel::Unlit;
    m.texture = std::make_shared<Texture>(64, 48);
    m.texture->setMipmaps(true);
    auto& px = m.texture->mutablePixels();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool red = (x + y) % 2 == 0;
            uint8_t* p = &px[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = red ? 255 : 0;
            p[1] = 0;
            p[2] = red ? 0 : 255;
            p[3] = 255;
        }
    frame();
    const glm::vec4 seen = pixel(width / 2.f, height / 2.f);
    EXPECT_GT(seen.r, 0.2f);
    EXPECT_GT(seen.b, 0.2f);
    EXPECT_NEAR(seen.r, seen.b, 0.1f);
}

TEST_F(RendererGui, AMipmappedTextureSeenSmallIsTheRightWayUpLikeItsFullSizePicture) {
    // Red above blue, on two small quads side by side: with and without levels below the first.
    GameObject* eye = GameObject::Create("Main Camera");
    camera = eye->AddComponent<Camera>();
    auto makeQuad = [](float x, bool mipmaps) {
        GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
        quad->transform().setPosition({x, 0, 150});
        quad->transform().setLocalScale({6, 6, 1});
        auto& m = *quad->GetComponent<MeshRenderer>()->material;
        m.shading = ShadingModel::Unlit;
        m.texture = std::make_shared<Texture>(64, 64);
        m.texture->setMipmaps(mipmaps);
        auto& px = m.texture->mutablePixels();
        for (size_t i = 0; i < px.size(); i += 4) {
            const bool top = i < px.size() / 2;
            px[i] = top ? 255 : 0;
            px[i + 1] = 0;
            px[i + 2] = top ? 0 : 255;
            px[i + 3] = 255;
        }
    };
    makeQuad(-5, true);
    makeQuad(5, false);
    frame();
    for (float dy : {-6.f, 6.f}) {
        const glm::vec3 withLevels = screen({-5, 0, 150}) + glm::vec3(0, dy, 0);
        const glm::vec3 without = screen({5, 0, 150}) + glm::vec3(0, dy, 0);
        EXPECT_NEAR(pixel(withLevels).r, pixel(without).r, 0.15f) << dy;
        EXPECT_NEAR(pixel(withLevels).b, pixel(without).b, 0.15f) << dy;
        EXPECT_GT(std::abs(pixel(without).r - pixel(without).b), 0.5f) << "samples one half, not the seam";
    }
}

TEST_F(RendererGui, ScreenshotOfAChosenFrameIsWrittenAsPng) {
    buildLitScene();
    std::string path = *appData / "shot.png";
    renderer->requestScreenshot(path, 3);
    step();
    step();
    EXPECT_FALSE(renderer->screenshotTaken());
    step();
    EXPECT_TRUE(renderer->screenshotTaken());
    EXPECT_TRUE(log.contains("Screenshot of frame 3 written: " + path));
    auto bytes = files::ReadAll(path);
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 8u);
    EXPECT_EQ((*bytes)[1], 'P');
    EXPECT_EQ((*bytes)[2], 'N');
    EXPECT_EQ((*bytes)[3], 'G');
}

// The same shaders must build for GLSL ES 3.00 (browser and phone): draw the lit scene on a GLES context.
class RendererGlesGui : public RendererGui {
protected:
    void SetUp() override {
        gles = true;
        RendererGui::SetUp();
    }
};

TEST_F(RendererGlesGui, LitSceneDrawsWithTheSameShadersOnGles) {
    buildLitScene();
    frame();
    keep("lit-scene-gles");
    expectTheCubesShadow();
}

// What a software rasteriser gets: no multisampling (so no resolve), a smaller map, one shadow tap.
class RendererSoftwareQualityGui : public RendererGui {
protected:
    void SetUp() override {
        rendererSettings = RenderSettingsFor(RenderDevice::Software, width, height);
        RendererGui::SetUp();
    }
};

TEST_F(RendererSoftwareQualityGui, TheCheaperQualityKeepsTheShadowAndReadsBackTheFrameAsDrawn) {
    ASSERT_EQ(rendererSettings.msaaSamples, 0);
    buildLitScene();
    frame();
    keep("lit-scene-software");
    expectTheCubesShadow();
    glm::vec4 empty = pixel(width / 2.f, height - 3.f);
    EXPECT_NEAR(empty.r, 0.2f, 1.5f / 255);
    EXPECT_NEAR(empty.b, 0.6f, 1.5f / 255);
}

// The scene at half the frame's size, stretched onto it: the picture keeps its shadow and colours, and the
// frame read back is full size.
class RendererHalfScaleGui : public RendererGui {
protected:
    void SetUp() override {
        rendererSettings = RenderSettingsFor(RenderDevice::Software, width, height);
        rendererSettings.renderScale = 0.5f;
        rendererSettings.lowestRenderScale = 0.5f;
        RendererGui::SetUp();
    }
};

TEST_F(RendererHalfScaleGui, WhileTheScenesAreCoveredNoCameraDrawsAndAfterwardsTheStretchedSceneIsBack) {
    buildLitScene();
    Renderer::SetScenesCovered(true);
    frame();
    Renderer::SetScenesCovered(false);
    EXPECT_LT(pixel(width - 3.f, height - 3.f).b, 0.01f) << "a covered frame is only cleared";
    EXPECT_LT(pixel(width / 2.f, height / 2.f).r, 0.01f);
    frame();
    EXPECT_NEAR(pixel(width - 3.f, height - 3.f).b, 0.6f, 1.5f / 255) << "the camera draws again";
    expectTheCubesShadow();
}

TEST_F(RendererHalfScaleGui, TheSceneDrawnSmallerFillsTheWholeFrameWithTheSameLook) {
    ASSERT_FLOAT_EQ(renderer->renderScale(), 0.5f);
    buildLitScene();
    Camera* second = addCornerCamera();
    frame();
    keep("lit-scene-half-scale");
    EXPECT_EQ(shotWidth, width);
    EXPECT_EQ(shotHeight, height);
    EXPECT_NEAR(pixel(width - 3.f, height - 3.f).b, 0.6f, 1.5f / 255) << "the clear colour reaches the far corner";
    EXPECT_NEAR(pixel(10, 10).r, 1.f, 0.01f) << "a camera's rectangle lands where it does at full size";
    EXPECT_LT(pixel(width / 2.f + 10, 10).r, 0.99f) << "right of that rectangle the main camera's picture stays";
    // The main camera's picture above the corner camera still shows the cube's shadow.
    second->setEnabled(false);
    frame();
    expectTheCubesShadow();
}

} // namespace
} // namespace tw
