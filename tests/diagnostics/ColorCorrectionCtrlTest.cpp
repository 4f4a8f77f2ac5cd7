#include "diagnostics/ColorCorrectionCtrl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/GlFixture.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderComponents.h"
#include "support/EngineFixture.h"

namespace {

using tw::GameObject;

// The same formula as the shader, for expected pixels.
glm::vec3 corrected(glm::vec3 c, float brightness, float saturation, float contrast) {
    c *= brightness;
    float grey = glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    c = glm::mix(glm::vec3(grey), c, saturation);
    c = (c - 0.5f) * contrast + 0.5f;
    return glm::clamp(c, 0.f, 1.f);
}

class ColorCorrectionCtrlTest : public tw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        tw::RegisterRenderComponents();
        ColorCorrectionCtrl::Register();
        renderer = std::make_unique<tw::NullRenderer>();
        engine->addModule(renderer.get());
        GameObject* o = GameObject::Create("Main Camera");
        camera = o->AddComponent<tw::Camera>();
        effect = o->AddComponent<ColorCorrectionCtrl>();
    }
    void TearDown() override {
        engine->removeModule(renderer.get());
        EngineFixture::TearDown();
        renderer.reset();
    }
    std::unique_ptr<tw::NullRenderer> renderer;
    tw::Camera* camera = nullptr;
    ColorCorrectionCtrl* effect = nullptr;
};

TEST_F(ColorCorrectionCtrlTest, SettingsStartAtOneAndTheEffectJoinsItsCameraWhileEnabled) {
    EXPECT_EQ(effect->brightness, 1.f);
    EXPECT_EQ(effect->saturation, 1.f);
    EXPECT_EQ(effect->contrast, 1.f);
    EXPECT_EQ(camera->effects(), std::vector<tw::ScreenEffect*>{effect});
    effect->setEnabled(false);
    EXPECT_TRUE(camera->effects().empty());
    effect->setEnabled(true);
    EXPECT_EQ(camera->effects().size(), 1u);
    tw::DestroyImmediate(effect);
    EXPECT_TRUE(camera->effects().empty());
}

TEST_F(ColorCorrectionCtrlTest, AnEffectAddedBeforeItsCameraJoinsItOnTheNextFrame) {
    GameObject* o = GameObject::Create("Late camera");
    auto* early = o->AddComponent<ColorCorrectionCtrl>();
    auto* late = o->AddComponent<tw::Camera>();
    EXPECT_TRUE(late->effects().empty());
    step();
    EXPECT_EQ(late->effects(), std::vector<tw::ScreenEffect*>{early});
}

TEST_F(ColorCorrectionCtrlTest, MaterialIsMadeOnceFromTheShaderAndAgainWhenTheShaderChanges) {
    EXPECT_EQ(effect->Material(), nullptr) << "no shader, no material";
    effect->shader = ColorCorrectionCtrl::DefaultShader();
    std::shared_ptr<tw::Material> first = effect->Material();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->shader, effect->shader);
    EXPECT_TRUE(first->runtimeOnly);
    EXPECT_EQ(effect->Material(), first);
    EXPECT_EQ(effect->material, first);

    effect->shader = std::make_shared<tw::Shader>("Other", "void main() { fragColor = texture(_MainTex, uv); }");
    std::shared_ptr<tw::Material> second = effect->Material();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->shader, ColorCorrectionCtrl::DefaultShader()) << "the earlier material is left as it was";

    effect->shader = std::make_shared<tw::Shader>("Empty", "");
    EXPECT_EQ(effect->Material(), nullptr) << "a shader this device cannot run gives none";
    EXPECT_EQ(effect->material, nullptr);
}

TEST_F(ColorCorrectionCtrlTest, SettingsReachTheMaterialEveryFrame) {
    effect->shader = ColorCorrectionCtrl::DefaultShader();
    effect->brightness = 1.4f;
    effect->saturation = 0.2f;
    effect->contrast = 1.1f;
    step();
    auto m = effect->material;
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->GetFloat("_Brightness"), 1.4f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Saturation"), 0.2f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Contrast"), 1.1f);
    effect->brightness = 0.5f;
    step();
    EXPECT_FLOAT_EQ(m->GetFloat("_Brightness"), 0.5f);
    EXPECT_EQ(renderer->blitsLastFrame(), 1);
}

TEST_F(ColorCorrectionCtrlTest, WithoutAShaderThePictureIsCopiedUnchanged) {
    step();
    EXPECT_EQ(renderer->blitsLastFrame(), 1);
    EXPECT_EQ(effect->material, nullptr);
}

TEST_F(ColorCorrectionCtrlTest, TemplateSetsTheShaderByNameAndTheSettings) {
    auto t = tw::Template::Parse(
        tw::ParseJson(R"({"name": "Cam", "components": [{"type": "Camera"}, {"type": "ColorCorrectionCtrl",
            "shader": "Hidden/ColorCorrection", "brightness": 1.2, "saturation": 0.5, "contrast": 0.8}]})"),
        "test");
    GameObject* o = tw::Template::Instantiate(t);
    auto* c = o->GetComponent<ColorCorrectionCtrl>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->shader, ColorCorrectionCtrl::DefaultShader());
    EXPECT_FLOAT_EQ(c->brightness, 1.2f);
    EXPECT_FLOAT_EQ(c->saturation, 0.5f);
    EXPECT_FLOAT_EQ(c->contrast, 0.8f);
    EXPECT_EQ(o->GetComponent<tw::Camera>()->effects().size(), 1u);
    EXPECT_THROW(tw::Template::Instantiate(tw::Template::Parse(
                     tw::ParseJson(R"({"components": [{"type": "ColorCorrectionCtrl", "shader": "Nope"}]})"), "bad")),
                 tw::TemplateError);
}

class ColorCorrectionGui : public tw::test::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped()) return;
        ColorCorrectionCtrl::Register();
        GameObject* o = GameObject::Create("Main Camera");
        camera = o->AddComponent<tw::Camera>();
        camera->clearFlags = tw::CameraClearFlags::SolidColor;
        camera->backgroundColor = glm::vec4(base, 1.f);
        effect = o->AddComponent<ColorCorrectionCtrl>();
        effect->shader = ColorCorrectionCtrl::DefaultShader();
    }
    glm::vec3 centre() { return glm::vec3(pixel(width / 2.f, height / 2.f)); }
    const glm::vec3 base{0.6f, 0.4f, 0.2f};
    tw::Camera* camera = nullptr;
    ColorCorrectionCtrl* effect = nullptr;
};

TEST_F(ColorCorrectionGui, ShaderChangesPixelsAsBrightnessSaturationAndContrastSay) {
    struct Case {
        float brightness, saturation, contrast;
    } cases[] = {{1, 1, 1}, {1.5f, 1, 1}, {0.5f, 1, 1}, {1, 0, 1}, {1, 2, 1}, {1, 1, 2}, {1, 1, 0}, {1.2f, 0.5f, 1.5f}};
    for (const Case& k : cases) {
        effect->brightness = k.brightness;
        effect->saturation = k.saturation;
        effect->contrast = k.contrast;
        frame();
        glm::vec3 want = corrected(base, k.brightness, k.saturation, k.contrast);
        glm::vec3 got = centre();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 2.5f / 255)
                << "channel " << i << " for " << k.brightness << ", " << k.saturation << ", " << k.contrast;
    }
    effect->saturation = 0;
    frame();
    glm::vec3 grey = centre();
    EXPECT_NEAR(grey.r, grey.g, 1.5f / 255);
    EXPECT_NEAR(grey.g, grey.b, 1.5f / 255);
}

TEST_F(ColorCorrectionGui, UnsupportedShaderShowsTheUnprocessedPicture) {
    effect->shader = std::make_shared<tw::Shader>("Broken", "void main() { fragColor = nonsense; }");
    effect->brightness = 2.f;
    frame();
    glm::vec3 got = centre();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], base[i], 1.5f / 255);
    EXPECT_TRUE(log.contains(tw::LogLevel::Warning, "Shader Broken is not supported here: fragment shader: "));
    EXPECT_EQ(effect->material, nullptr);
}

TEST_F(ColorCorrectionGui, EffectOnlyTouchesItsCamerasRectangle) {
    camera->rect = {0.f, 0.f, 1.f, 0.5f}; // the lower half
    effect->brightness = 0.f;
    frame();
    EXPECT_LT(glm::length(glm::vec3(pixel(width / 2.f, height * 0.25f))), 0.01f);
    EXPECT_LT(glm::length(glm::vec3(pixel(width / 2.f, height * 0.75f))), 0.01f) << "the upper half was never drawn";
    // Another camera below fills the upper half; the corrected one keeps its own half.
    GameObject* o = GameObject::Create("Back");
    auto* back = o->AddComponent<tw::Camera>();
    back->depth = -1;
    back->clearFlags = tw::CameraClearFlags::SolidColor;
    back->backgroundColor = {0, 1, 0, 1};
    frame();
    EXPECT_NEAR(pixel(width / 2.f, height * 0.75f).g, 1.f, 0.01f);
    EXPECT_LT(glm::length(glm::vec3(pixel(width / 2.f, height * 0.25f))), 0.01f);
}

} // namespace
