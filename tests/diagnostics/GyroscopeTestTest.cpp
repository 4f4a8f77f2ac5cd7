/*
 * Loads a scene of six coloured, labelled squares around a camera at the origin and checks that
 * the camera follows an attitude sensor. Both fixtures hold a scripted sensor as a member, so it
 * is in place before SetUp loads the scene; a test then sets an attitude, runs a frame and looks
 * at the result. One fixture works on a null renderer and compares objects and numbers, the other
 * draws with GL and reads pixels. The last test goes through the application's options instead and
 * reads the PNG it writes. The table of sides supplies the expected places and colours for both
 * fixtures.
 */
#include "diagnostics/GyroscopeTest.h"
#include "app/App.h"
#include "diagnostics/GyroscopeTestScene.h"
#include "diagnostics/forwardtest.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/io/Files.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugText.h"
#include "platform/render/GlFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "support/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

namespace {

using tw::GameObject;

// The position doubles as the direction to look in, since the camera stays at the origin and the
// squares lie one unit away. The angles are in degrees.
struct SideCase {
    const char* name;
    glm::vec3 position, euler;
    glm::vec4 color;
};
// The order is a rule: the first test compares entry i with the component's square i.
const SideCase kSides[6] = {
    {"plus x", {1, 0, 0}, {0, 90, 0}, {0.9f, 0.1f, 0.1f, 1}}, {"plus y", {0, 1, 0}, {-90, 0, 0}, {0.1f, 0.9f, 0.1f, 1}},
    {"plus z", {0, 0, 1}, {0, 0, 0}, {0.1f, 0.1f, 0.9f, 1}},  {"neg x", {-1, 0, 0}, {0, -90, 0}, {0.9f, 0.5f, 0.5f, 1}},
    {"neg y", {0, -1, 0}, {90, 0, 0}, {0.5f, 0.9f, 0.5f, 1}}, {"neg z", {0, 0, -1}, {0, 180, 0}, {0.5f, 0.5f, 0.9f, 1}},
};

// The sensor attitude whose converted rotation looks at `direction`.
glm::quat attitudeLookingAt(const glm::vec3& direction) {
    // The way a phone turns from looking ahead: looking up, its top points back; looking down, ahead.
    glm::vec3 up = direction.y > 0.5f    ? glm::vec3(0, 0, -1)
                   : direction.y < -0.5f ? glm::vec3(0, 0, 1)
                                         : glm::vec3(0, 1, 0);
    // The up vector must not be parallel to the direction. With (0, 1, 0) for the two vertical
    // sides the roll would be undefined, hence the separate cases above.
    glm::quat r = tw::rotation::LookRotation(direction, up);
    // The constructor takes w first. For plus z, r is the identity and the result is (w -1, x 0, y
    // 0, z 0), which the component's conversion turns back into r.
    return glm::quat(-r.w, r.x, r.y, -r.z); // (x, y, -z, -w) is its own inverse
}

// Scripts the attitude sensor for a test and puts the default one back afterwards.
struct ScriptedSensor {
    // The functions capture this object's address, so it must stay where it is while they are
    // installed. They read the fields at call time, so a test can change a value between frames.
    ScriptedSensor() {
        GyroscopeTest::sensor().isSupported = [this] { return supported; };
        GyroscopeTest::sensor().setEnabled = [this](bool on) { enabled.push_back(on); };
        GyroscopeTest::sensor().attitude = [this] { return attitude; };
    }
    // The sensor is reached through a static function and outlives the test; functions left in it
    // would point to a destroyed object.
    ~ScriptedSensor() { GyroscopeTest::sensor() = AttitudeSensor(); }
    bool supported = true;
    // Records the calls in order, so a second switch-on or a switch-off would show as an extra
    // entry.
    std::vector<bool> enabled;
    glm::quat attitude{1, 0, 0, 0};
};

// Runs the scene without a display. When a test body begins, one frame has passed and the
// component has started.
class GyroscopeTestScene : public tw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        renderer = std::make_unique<tw::NullRenderer>();
        // The engine gets a bare pointer while the fixture keeps ownership, which sets the order
        // in TearDown.
        engine->addModule(renderer.get());
        RegisterGyroscopeTestScene(2);
        tw::SceneManager::LoadScene(2);
        step();
        test = tw::Camera::main()->gameObject().GetComponent<GyroscopeTest>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(test, nullptr);
    }
    void TearDown() override {
        // The module is taken out before the base fixture shuts down, and the renderer is freed
        // last, so the engine is not left with a dangling pointer.
        engine->removeModule(renderer.get());
        EngineFixture::TearDown();
        renderer.reset();
        // The text queue is static; lines left in it would show up in a later test.
        tw::DebugText::Clear();
    }
    ScriptedSensor sensor;
    std::unique_ptr<tw::NullRenderer> renderer;
    GyroscopeTest* test = nullptr;
};

TEST_F(GyroscopeTestScene, StartSwitchesTheSensorOnAndMakesSixLabelledSquares) {
    EXPECT_EQ(sensor.enabled, std::vector<bool>{true});
    tw::Camera* camera = tw::Camera::main();
    EXPECT_EQ(camera->clearFlags, tw::CameraClearFlags::SolidColor);
    EXPECT_EQ(glm::ivec4(glm::round(camera->backgroundColor * 255.f)), glm::ivec4(49, 77, 121, 255));
    EXPECT_EQ(camera->transform().position(), glm::vec3(0.f));

    ASSERT_EQ(test->quads.size(), 6u);
    ASSERT_EQ(test->labels.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        GameObject* q = test->quads[i].get();
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->name(), kSides[i].name);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(q->transform().position(), kSides[i].position, 1e-6f)));
        glm::quat want = tw::rotation::FromEuler(kSides[i].euler);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        EXPECT_NEAR(std::abs(glm::dot(q->transform().rotation(), want)), 1.f, 1e-5f) << kSides[i].name;
        EXPECT_EQ(q->transform().localScale(), glm::vec3(1.25f));
        auto* r = q->GetComponent<tw::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->material->color, kSides[i].color);
        EXPECT_EQ(r->material->texture, test->labels[i]);
        // Each square faces the camera at the origin.
        glm::vec3 facing = q->transform().TransformDirection({0, 0, -1});
        // Plus x as an example: 90 degrees about y takes (0, 0, -1) to (-1, 0, 0), the opposite of
        // the position (1, 0, 0), so the dot product is 1.
        EXPECT_NEAR(glm::dot(facing, -kSides[i].position), 1.f, 1e-5f) << kSides[i].name;
    }
    EXPECT_NE(test->quads[0]->GetComponent<tw::MeshRenderer>()->material,
              test->quads[1]->GetComponent<tw::MeshRenderer>()->material)
        << "every copy has a material of its own";
    // The square they were copied from is gone by the end of the first frame.
    EXPECT_EQ(tw::MeshRenderer::allRenderers().size(), 6u);
    EXPECT_EQ(tw::SceneManager::GetActiveScene()->Find("Quad"), nullptr);
}

TEST_F(GyroscopeTestScene, CameraTurnsWithTheAttitudeToEachSquare) {
    tw::Camera* camera = tw::Camera::main();
    for (const SideCase& side : kSides) {
        sensor.attitude = attitudeLookingAt(side.position);
        step();
        EXPECT_TRUE(glm::all(glm::epsilonEqual(camera->transform().forward(), side.position, 1e-5f))) << side.name;
        glm::vec3 s = camera->WorldToScreenPoint(side.position);
        // The square ahead must land in the middle of the 540 x 960 screen; z is its distance from
        // the camera.
        EXPECT_NEAR(s.x, 270.f, 1e-2f) << side.name;
        EXPECT_NEAR(s.y, 480.f, 1e-2f) << side.name;
        EXPECT_NEAR(s.z, 1.f, 1e-5f) << side.name;
    }
}

TEST_F(GyroscopeTestScene, AttitudeConversionNegatesZAndW) {
    const glm::quat cases[][2] = {
        {glm::quat(1, 0, 0, 0), glm::quat(-1, 0, 0, 0)},
        {glm::quat(0.5f, 0.1f, 0.2f, 0.3f), glm::quat(-0.5f, 0.1f, 0.2f, -0.3f)},
        {glm::quat(-0.2f, -0.4f, 0.6f, -0.8f), glm::quat(0.2f, -0.4f, 0.6f, 0.8f)},
    };
    for (auto& c : cases) {
        glm::quat got = GyroscopeTest::ConvertAttitude(c[0]);
        // Exact comparison works because only signs change, and a negated zero still equals zero.
        // The last two inputs are not of unit length, so a conversion that normalised them would
        // fail here.
        EXPECT_EQ(got.x, c[1].x);
        EXPECT_EQ(got.y, c[1].y);
        EXPECT_EQ(got.z, c[1].z);
        EXPECT_EQ(got.w, c[1].w);
    }
}

TEST_F(GyroscopeTestScene, GuiPrintsTheSensorsValuesInFiveLines) {
    // Whole-number division: 21.6 becomes 21.
    EXPECT_EQ(GyroscopeTest::LabelFontSize(), 21) << "540 / 25";
    EXPECT_EQ(GyroscopeTest::GuiLines(), (std::vector<std::string>{
                                             "supportGyroscope: True",
                                             "Orientation: Portrait",
                                             "input.gyro.attitude: (0.00, 0.00, 0.00, 1.00)",
                                             "input.gyro.attitude: (0.0, 0.0, 0.0)",
                                             "iphone width/font: 540 : 21",
                                         }));
    sensor.supported = false;
    // Half of 90 degrees is 45, whose sine and cosine are both 0.71: these are the x and w
    // expected below.
    sensor.attitude = tw::rotation::FromEuler({90, 0, 0});
    renderer->resize(1000, 600);
    auto lines = GyroscopeTest::GuiLines();
    EXPECT_EQ(lines[0], "supportGyroscope: False");
    EXPECT_EQ(lines[1], "Orientation: LandscapeLeft");
    EXPECT_EQ(lines[2], "input.gyro.attitude: (0.71, 0.00, 0.00, 0.71)");
    EXPECT_EQ(lines[3], "input.gyro.attitude: (90.0, 0.0, 0.0)");
    EXPECT_EQ(lines[4], "iphone width/font: 1000 : 40");

    // Drops lines queued by earlier frames, so that the count of five belongs to this one call.
    tw::DebugText::Clear();
    test->OnGUI();
    ASSERT_EQ(tw::DebugText::Queued().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tw::DebugText::Queued()[i].text, lines[i]);
        EXPECT_EQ(tw::DebugText::Queued()[i].lineHeight, 40.f);
        if (i) {
            EXPECT_GT(tw::DebugText::Queued()[i].y, tw::DebugText::Queued()[i - 1].y + 40.f) << "one below the other";
        }
    }
}

TEST_F(GyroscopeTestScene, ForwardTestLooksAlongPlusZWithEachUp) {
    GameObject* holder = GameObject::Create("forward");
    auto* f = holder->AddComponent<forwardtest>();
    const glm::vec3 ups[7] = {
        {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {-1, 0, 0}, glm::normalize(glm::vec3(0.5f, 0.5f, 0))};
    // Pointers to the seven fields let one loop fill them and another check them, in the order of
    // the ups.
    tw::Ref<GameObject>* slots[7] = {&f->t1, &f->t2, &f->t3, &f->t4, &f->t5, &f->t6, &f->t7};
    for (int i = 0; i < 7; ++i) *slots[i] = GameObject::Create("t" + std::to_string(i + 1));
    step();
    for (int i = 0; i < 7; ++i) {
        const tw::Transform& t = slots[i]->get()->transform();
        EXPECT_TRUE(glm::all(glm::epsilonEqual(t.forward(), glm::vec3(0, 0, 1), 1e-5f))) << "t" << i + 1;
        glm::quat want = tw::rotation::LookRotation({0, 0, 1}, ups[i]);
        EXPECT_NEAR(std::abs(glm::dot(t.rotation(), want)), 1.f, 1e-5f) << "t" << i + 1;
    }
    // The loop takes its expected value from LookRotation itself; these three check the up axis
    // without it.
    EXPECT_NEAR(slots[0]->get()->transform().up().y, 1.f, 1e-5f);
    EXPECT_NEAR(slots[2]->get()->transform().up().x, 1.f, 1e-5f);
    EXPECT_NEAR(slots[5]->get()->transform().up().x, -1.f, 1e-5f);
}

class GyroscopeTestGui : public tw::test::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before loading anything.
        if (IsSkipped()) return;
        RegisterGyroscopeTestScene(2);
        tw::SceneManager::LoadScene(2);
    }
    ScriptedSensor sensor;
};

TEST_F(GyroscopeTestGui, ScriptedAttitudeShowsEachSquareInItsColour) {
    for (const SideCase& side : kSides) {
        sensor.attitude = attitudeLookingAt(side.position);
        frame();
        keep(std::string("gyroscope-") + side.name);
        // Left of the label's text, on the card itself.
        glm::vec4 c = area({width * 0.2f, height * 0.5f, 0}, 2);
        // Allows four steps of an 8-bit channel; alpha is not compared.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], side.color[i], 4.f / 255) << side.name << " channel " << i;
        // Behind the card, in the corners of the screen, the scene's background.
        glm::vec4 corner = pixel(3, 3);
        EXPECT_NEAR(corner.r * 255, 49, 1.5f) << side.name;
        EXPECT_NEAR(corner.b * 255, 121, 1.5f) << side.name;
    }
    // The label's ink is dark on the card ahead.
    int dark = 0;
    // The last frame still shows neg z. Its card colour (0.5, 0.5, 0.9) has length 1.14, far above
    // 0.15, so only ink is counted.
    for (int y = height / 3; y < 2 * height / 3; ++y)
        for (int x = width / 3; x < 2 * width / 3; ++x) dark += glm::length(glm::vec3(pixel(x, y))) < 0.15f;
    EXPECT_GT(dark, 200);
}

// The command line: --scene GyroscopeTest --screenshot FILE writes the square ahead with its label.
TEST(GyroscopeAppGui, ScreenshotShowsTheSquareAheadOnTheScenesBackground) {
    {
        std::string error;
        // A hidden window is tried first, and without a display the test is skipped with the
        // reason.
        tw::WindowSettings probe;
        probe.hidden = true;
        if (!tw::Window::Open(probe, &error)) GTEST_SKIP() << "no display: " << error;
    }
    tw::test::TempDir dir;
    Options options;
    options.scene = "GyroscopeTest";
    options.screenshot = dir / "gyroscope.png";
    options.screenshotFrame = 3;
    options.frames = 4;
    options.appData = dir / "appdata";
    tw::Log::SetConsole(false);
    EXPECT_EQ(RunApp(options), 0);
    tw::Log::SetFile("");
    auto bytes = tw::files::ReadAll(options.screenshot);
    ASSERT_TRUE(bytes) << "no screenshot";
    auto shot = tw::Texture::FromImage(bytes->data(), bytes->size());
    ASSERT_NE(shot, nullptr);
    const int w = shot->width(), h = shot->height();
    auto at = [&](int x, int y) { // from the top left, as the PNG stores it
        // Four bytes per pixel, row by row: at a width of 540, pixel (2, 1) starts at byte (540 +
        // 2) * 4 = 2168.
        const uint8_t* p = &shot->pixels()[(static_cast<size_t>(y) * w + x) * 4];
        return glm::ivec3(p[0], p[1], p[2]);
    };
    // The bottom right corner is clear of both the card and the text at the top left.
    EXPECT_EQ(at(w - 2, h - 2), glm::ivec3(49, 77, 121)) << "the background colour";
    glm::ivec3 card = at(w / 5, h / 2);
    EXPECT_NEAR(card.r, 0.1f * 255, 4);
    EXPECT_NEAR(card.g, 0.1f * 255, 4);
    EXPECT_NEAR(card.b, 0.9f * 255, 4);
    int ink = 0, text = 0;
    // Blue is about 230 on the card and 121 in the background, so a value below 60 can only come
    // from the label.
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = w / 3; x < 2 * w / 3; ++x) ink += at(x, y).b < 60;
    // Background and card both stay below 80 in red and green, so only the light text passes 200.
    for (int y = 0; y < h / 8; ++y)
        for (int x = 0; x < w / 2; ++x) text += at(x, y).r > 200 && at(x, y).g > 200;
    EXPECT_GT(ink, 200) << "the label on the square";
    EXPECT_GT(text, 100) << "the sensor's values printed at the top";
}

} // namespace
