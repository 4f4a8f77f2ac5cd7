#include "platform/input/InputFixture.h"
#include "platform/input/TiltFilter.h"
#include "platform/input/VirtualTilt.h"

#include <glm/geometric.hpp>

#include <memory>
#include <vector>

namespace tw {
namespace {

using test::InputFixture;

class TiltTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        gyro().setEnabled(true);
    }
    static Gyroscope& gyro() { return Input::gyro(); }
    ManualTiltSource& manualSource() {
        auto s = std::make_unique<ManualTiltSource>();
        auto* raw = s.get();
        gyro().SetTiltSource(std::move(s));
        return *raw;
    }
    // Tilt angles of each of `frames` frames.
    std::vector<float> angles(int frames, double frameMs = 1000.0 / 60.0) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            step(frameMs);
            out.push_back(TiltAngle(gyro().gravity()));
        }
        return out;
    }
    const float maxTilt = VirtualTiltSource::Settings{}.keyMaxDegrees;
    const float deadZone = TiltFilter::Settings{}.deadZoneDegrees;
};

struct KeyCase {
    KeyCode key;
    float x, y; // expected signs of the gravity's x and y
};

TEST_F(TiltTest, EachSteeringKeyTiltsTheDeviceItsWay) {
    const KeyCase cases[] = {
        {KeyCode::RightArrow, 1, 0}, {KeyCode::D, 1, 0}, {KeyCode::LeftArrow, -1, 0}, {KeyCode::A, -1, 0},
        {KeyCode::UpArrow, 0, 1},    {KeyCode::W, 0, 1}, {KeyCode::DownArrow, 0, -1}, {KeyCode::S, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Input::SimulateKey(c.key, true);
        run(1500);
        glm::vec3 g = gyro().gravity();
        EXPECT_NEAR(glm::length(g), 1.f, 1e-5f);
        EXPECT_NEAR(g.x, c.x * std::sin(glm::radians(maxTilt)), 0.01f);
        EXPECT_NEAR(g.y, c.y * std::sin(glm::radians(maxTilt)), 0.01f);
        EXPECT_LT(g.z, -0.8f);
        Input::SimulateKey(c.key, false);
        run(1500);
    }
}

TEST_F(TiltTest, TiltingToTheRightRollsTheBallToTheRightOfTheScreen) {
    Input::SimulateKey(KeyCode::RightArrow, true);
    run(1000);
    glm::vec3 g = gyro().gravity();
    // The game's tilt vector, and the pull on the ball opposite to it, from a flat start.
    glm::vec3 v(-g.x, -g.z, -g.y);
    glm::vec3 pull = -9.8f * 4.f * v;
    EXPECT_GT(pull.x, 10.f) << "towards +x, the right of the screen";
    EXPECT_NEAR(pull.z, 0.f, 1e-4f);
}

TEST_F(TiltTest, EasingReachesTheMaximumWithoutOvershootAndHoldsIt) {
    Input::SimulateKey(KeyCode::RightArrow, true);
    Input::SimulateKey(KeyCode::UpArrow, true); // diagonal: still no more than the maximum
    std::vector<float> a = angles(180);
    for (size_t i = 1; i < a.size(); ++i) {
        ASSERT_GE(a[i], a[i - 1]) << "frame " << i;
        ASSERT_LE(a[i], maxTilt + 1e-3f) << "frame " << i;
    }
    EXPECT_LT(a[5], maxTilt / 2) << "eased, not jumped";
    EXPECT_GT(a[30], maxTilt * 0.9f) << "half a second gets most of the way";
    EXPECT_GE(a.back(), maxTilt - deadZone - 0.01f);
    glm::vec2 tilt = TiltFromGravity(gyro().gravity());
    EXPECT_NEAR(tilt.x, tilt.y, 1e-3f);
}

TEST_F(TiltTest, ReleasingTheKeysSpringsBackToFlat) {
    Input::SimulateKey(KeyCode::LeftArrow, true);
    run(1000);
    Input::SimulateKey(KeyCode::LeftArrow, false);
    std::vector<float> a = angles(120);
    for (size_t i = 1; i < a.size(); ++i) ASSERT_LE(a[i], a[i - 1]) << "frame " << i;
    EXPECT_LE(a.back(), deadZone + 0.01f);
}

TEST_F(TiltTest, TheDeadZoneSwallowsTinyInputs) {
    // A sensor's jitter around flat.
    auto& source = manualSource();
    step();
    for (float deg : {0.1f, -0.12f, 0.08f}) { // all within a quarter degree of flat
        source.setTilt(deg, -deg);
        run(500);
        EXPECT_EQ(gyro().gravity(), glm::vec3(0, 0, -1)) << deg;
    }
    // A one-pixel drag of the virtual tilt.
    gyro().UseDefaultSource();
    step();
    Input::SimulateMouseButton(1, true, {100, 100});
    step();
    Input::SimulateMouseMove({101, 100});
    run(1000);
    EXPECT_EQ(gyro().gravity(), glm::vec3(0, 0, -1));
    // A real drag is followed.
    Input::SimulateMouseMove({200, 100});
    run(1000);
    EXPECT_NEAR(TiltFromGravity(gyro().gravity()).x, 100 * VirtualTiltSource::Settings{}.dragDegreesPerPixel, 0.01f);
    Input::SimulateMouseButton(1, false, {200, 100});
    run(2000);
    EXPECT_LE(TiltAngle(gyro().gravity()), deadZone + 0.01f);
}

// The keys ramp to their cap and back through one stage at an even pace: a key held for a second reaches the
// cap within 0.3 s and is level again within 0.3 s of its release, at any frame rate.
TEST_F(TiltTest, AKeyHeldForASecondReachesTheCapAndReturnsWithinAThirdOfASecond) {
    const auto s = VirtualTiltSource::Settings{};
    for (double fps : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(fps);
        restartEngine();
        gyro().setEnabled(true);
        step(1000.0 / fps);
        Input::SimulateKey(KeyCode::RightArrow, true);
        double reached = -1, t = 0;
        float last = 0;
        for (; t < 1.0 - 1e-9; t += 1.0 / fps) {
            step(1000.0 / fps);
            const float a = TiltAngle(gyro().gravity());
            ASSERT_LE(a - last, s.keyMaxDegrees / s.keyRampSeconds / fps + 0.01f) << "an even ramp, no jump";
            last = a;
            if (reached < 0 && a >= maxTilt - 0.01f) reached = t + 1.0 / fps;
        }
        EXPECT_GT(reached, 0.2) << "ramped, not switched";
        EXPECT_LE(reached, 0.3);
        EXPECT_NEAR(TiltAngle(gyro().gravity()), maxTilt, 0.01f) << "held at the cap";
        Input::SimulateKey(KeyCode::RightArrow, false);
        double level = -1;
        for (t = 0; t < 1.0; t += 1.0 / fps) {
            step(1000.0 / fps);
            if (level < 0 && TiltAngle(gyro().gravity()) <= 0.01f) level = t + 1.0 / fps;
        }
        EXPECT_GT(level, 0.2);
        EXPECT_LE(level, 0.3) << "the ball does not run on after the key is up";
        Input::Reset();
    }
}

TEST_F(TiltTest, AMouseDragTiltsFortyDegreesPerThreeHundredPixelsWithinFiftyMilliseconds) {
    struct Case {
        float pixels, degrees;
    };
    const Case cases[] = {{300, 40}, {150, 20}, {75, 10}, {600, 40}}; // a drag stops at its own limit
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixels);
        restartEngine();
        gyro().setEnabled(true);
        step(1);
        Input::SimulateMouseButton(1, true, {100, 100});
        step(1);
        Input::SimulateMouseMove({100 + c.pixels, 100});
        run(50, 1);
        EXPECT_NEAR(TiltFromGravity(gyro().gravity()).x, c.degrees * 0.632f, c.degrees * 0.02f) << "63% in 50 ms";
        run(500, 1);
        EXPECT_NEAR(TiltFromGravity(gyro().gravity()).x, c.degrees, 0.01f);
        Input::SimulateMouseButton(1, false, {100 + c.pixels, 100});
        run(500, 1);
        EXPECT_LE(TiltAngle(gyro().gravity()), 0.01f) << "springs back when let go";
        Input::Reset();
    }
}

// A phone's sensor is neither capped nor slowed by the stand-ins' settings: its tilt goes through the tilt
// filter alone, 63% of a step in 0.05 s and 95% in 0.15 s, as far as the phone is tilted.
TEST_F(TiltTest, TheSensorsTiltIsFilteredOnlyAndNeverCapped) {
    for (float degrees : {10.f, 30.f, 60.f}) {
        SCOPED_TRACE(degrees);
        restartEngine();
        gyro().setEnabled(true);
        auto& sensor = manualSource();
        step(1);
        sensor.setTilt(degrees, 0.f);
        const float gap = degrees - deadZone;
        run(50, 1);
        EXPECT_NEAR(TiltAngle(gyro().gravity()), gap * 0.632f, gap * 0.01f);
        run(100, 1);
        EXPECT_NEAR(TiltAngle(gyro().gravity()), gap * 0.950f, gap * 0.01f);
        run(1000, 1);
        EXPECT_NEAR(TiltAngle(gyro().gravity()), gap, 0.01f) << "all the way, past every stand-in's cap";
    }
}

TEST(TiltStick, DriftIsSwallowedAndTheRimStillReadsFull) {
    struct Case {
        glm::vec2 in;
        float length;
    };
    const Case cases[] = {{{0.1f, 0.f}, 0.f}, {{0.f, -0.15f}, 0.f}, {{1.f, 0.f}, 1.f}, {{0.575f, 0.f}, 0.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(glm::length(ApplyRadialDeadZone(c.in, 0.15f)), c.length, 1e-5f) << c.in.x << "," << c.in.y;
    EXPECT_EQ(ClampToUnitDisc({1, 1}), glm::normalize(glm::vec2(1, 1)));
}

TEST_F(TiltTest, TheFilterFeelsTheSameAtAnyFrameRate) {
    std::vector<float> finals;
    // A tenth of a second at 30, 60 and 120 frames a second.
    for (int frames : {3, 6, 12}) {
        double frameMs = 100.0 / frames;
        restartEngine();
        gyro().setEnabled(true);
        auto& source = manualSource();
        step(frameMs);
        source.setTilt(20.f, 0.f);
        std::vector<float> a = angles(frames, frameMs);
        for (size_t i = 1; i < a.size(); ++i) ASSERT_GE(a[i], a[i - 1]);
        finals.push_back(a.back());
        EXPECT_LE(a.back(), 20.f);
    }
    EXPECT_GT(finals[0], 10.f);
    EXPECT_LT(finals[0], 19.f) << "smoothed, not immediate";
    EXPECT_NEAR(finals[1], finals[0], 0.5f);
    EXPECT_NEAR(finals[2], finals[0], 0.5f);
}

TEST_F(TiltTest, AttitudeTakesTheDeviceFrameOntoAReferenceWithZUp) {
    auto& source = manualSource();
    step();
    EXPECT_NEAR(glm::abs(glm::dot(gyro().attitude(), glm::quat(1, 0, 0, 0))), 1.f, 1e-6f);

    source.setTilt(30.f, 0.f);
    run(1000);
    glm::quat q = gyro().attitude();
    EXPECT_NEAR(glm::length(q * gyro().gravity() - glm::vec3(0, 0, -1)), 0.f, 1e-4f);
    EXPECT_NEAR((q * glm::vec3(1, 0, 0)).z, -0.5f, 0.01f) << "the right edge is lower";
    EXPECT_NEAR((q * glm::vec3(0, 1, 0)).z, 0.f, 1e-4f);

    // Tilting on to the top edge keeps following, without a turn about the vertical.
    source.setTilt(0.f, 30.f);
    run(1000);
    q = gyro().attitude();
    EXPECT_NEAR((q * glm::vec3(0, 1, 0)).z, -0.5f, 0.01f) << "the top edge is lower";
    EXPECT_NEAR((q * glm::vec3(1, 0, 0)).z, 0.f, 0.01f);
    EXPECT_NEAR(glm::length(gyro().rotationRate()), 0.f, 1e-3f) << "at rest again";
}

TEST_F(TiltTest, AGyroscopeThatIsOffOrUnsupportedDoesNotFollow) {
    gyro().setEnabled(false);
    Input::SimulateKey(KeyCode::RightArrow, true);
    run(1000);
    EXPECT_EQ(gyro().gravity(), glm::vec3(0, 0, -1));

    gyro().setSupported(false);
    gyro().setEnabled(true);
    EXPECT_FALSE(gyro().enabled());
    EXPECT_FALSE(gyro().supported());

    gyro().setSupported(true);
    gyro().setEnabled(true);
    run(1000);
    EXPECT_NEAR(gyro().gravity().x, std::sin(glm::radians(maxTilt)), 1e-3f);
}

// A browser's orientation angles give the gravity of the device frame: the right edge down rolls to +x like the
// accelerometer does, the top edge raised points gravity to the bottom edge, and the tilt reads back in degrees.
TEST(BrowserOrientation, GivesTheGravityOfTheDeviceFrame) {
    struct Case {
        double beta, gamma;
        glm::vec3 gravity;
    } cases[] = {
        {0, 0, {0, 0, -1}},
        {0, 30, {0.5f, 0, -0.8660254f}},
        {0, -30, {-0.5f, 0, -0.8660254f}},
        {30, 0, {0, -0.5f, -0.8660254f}},
        {90, 0, {0, -1, 0}},
        {180, 0, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const glm::vec3 g = GravityFromOrientation(c.beta, c.gamma);
        EXPECT_NEAR(g.x, c.gravity.x, 1e-5f) << c.beta << " " << c.gamma;
        EXPECT_NEAR(g.y, c.gravity.y, 1e-5f) << c.beta << " " << c.gamma;
        EXPECT_NEAR(g.z, c.gravity.z, 1e-5f) << c.beta << " " << c.gamma;
        EXPECT_NEAR(glm::length(g), 1.f, 1e-5f);
    }
    const glm::vec2 tilt = TiltFromGravity(GravityFromOrientation(-20, 15));
    EXPECT_NEAR(tilt.x, 15.f, 1.f);
    EXPECT_NEAR(tilt.y, 20.f, 1.f);
}

} // namespace
} // namespace tw
