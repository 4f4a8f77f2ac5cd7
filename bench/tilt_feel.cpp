// How the controls and the ball feel, measured on the manual clock (no wall time: every figure is exact and the
// same each run).
//   - Desktop keys: from a scripted key press, the time until the tilt covers 63% and 95% of the way to its full
//     value, and, from the release, 63% and 95% of the way back to level.
//   - Mouse drag: degrees of tilt per pixel dragged, and the same two times after a sudden drag.
//   - The phone's sensor: the same times after a step of the device tilt.
//   - The ball on screen: the share of displayed frames, at 60, 90 and 144 frames a second, in which the ball is
//     drawn where it was drawn the frame before (goal: none).
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "platform/input/TiltSource.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Fine frames, so that the times are read to the millisecond; the smoothing is frame-rate independent.
constexpr double kFrame = 0.001;
constexpr double kSettle = 3.0;

class Loop {
public:
    explicit Loop(unsigned modules) : modules_(options(modules)), engine_(modules_.clock()) {
        modules_.attach(engine_);
        tw::SceneManager::Register(0, "bench", nullptr);
        tw::SceneManager::LoadScene(0);
    }
    ~Loop() { tw::SceneManager::UnloadAll(); }
    void frame(double seconds) {
        modules_.manualClock()->advance(seconds);
        engine_.tick();
    }
    tw::Engine& engine() { return engine_; }

private:
    static tw::ModuleOptions options(unsigned modules) {
        tw::ModuleOptions o;
        o.modules = modules;
        o.sdk.reset();
        return o;
    }
    tw::StandardModules modules_;
    tw::Engine engine_;
};

struct Response {
    double rise63 = 0, rise95 = 0, fall63 = 0, fall95 = 0, full = 0;
};

// Seconds of fine frames until `done` holds (kSettle when it never does).
double timeUntil(Loop& loop, const std::function<bool()>& done) {
    for (double t = kFrame; t <= kSettle; t += kFrame) {
        loop.frame(kFrame);
        if (done()) return t;
    }
    return kSettle;
}

float tiltNow() { return tw::TiltAngle(tw::Input::gyro().gravity()); }

// `press` and `release` change the input; the tilt is read as the game reads it, from the gyroscope.
Response measure(Loop& loop, const std::function<void()>& press, const std::function<void()>& release) {
    Response r;
    // The full value is where a long hold settles, whatever the cap of the input.
    press();
    for (double t = 0; t < kSettle; t += kFrame) loop.frame(kFrame);
    r.full = tiltNow();
    release();
    for (double t = 0; t < kSettle; t += kFrame) loop.frame(kFrame);
    press();
    r.rise63 = timeUntil(loop, [&] { return tiltNow() >= 0.63 * r.full; });
    r.rise95 = r.rise63 + timeUntil(loop, [&] { return tiltNow() >= 0.95 * r.full; });
    for (double t = 0; t < kSettle; t += kFrame) loop.frame(kFrame);
    release();
    r.fall63 = timeUntil(loop, [&] { return tiltNow() <= 0.37 * r.full; });
    r.fall95 = r.fall63 + timeUntil(loop, [&] { return tiltNow() <= 0.05 * r.full; });
    return r;
}

void report(benchmark::State& state, const char* prefix, const Response& r) {
    const std::string p(prefix);
    state.counters[p + "_full_deg"] = r.full;
    state.counters[p + "_rise63_ms"] = r.rise63 * 1000;
    state.counters[p + "_rise95_ms"] = r.rise95 * 1000;
    state.counters[p + "_fall63_ms"] = r.fall63 * 1000;
    state.counters[p + "_fall95_ms"] = r.fall95 * 1000;
}

void BM_TiltResponse(benchmark::State& state) {
    tw::Log::SetConsole(false);
    for (auto _ : state) {
        Loop loop(tw::Modules::Events);
        auto& gyro = tw::Input::gyro();
        tw::Input::Reset();
        gyro.Reset();
        gyro.setEnabled(true);
        loop.frame(kFrame);
        report(state, "key",
               measure(
                   loop, [] { tw::Input::SimulateKey(tw::KeyCode::RightArrow, true); },
                   [] { tw::Input::SimulateKey(tw::KeyCode::RightArrow, false); }));

        // A drag of 150 px, held, then let go.
        const glm::vec2 from(400, 300);
        tw::Input::SimulateMouseMove(from);
        Response drag = measure(
            loop,
            [&] {
                tw::Input::SimulateMouseButton(1, true, from);
                loop.frame(kFrame);
                tw::Input::SimulateMouseMove(from + glm::vec2(150, 0));
            },
            [&] {
                tw::Input::SimulateMouseMove(from);
                tw::Input::SimulateMouseButton(1, false, from);
            });
        report(state, "mouse", drag);
        state.counters["mouse_deg_per_px"] = drag.full / 150.0;

        auto source = std::make_unique<tw::ManualTiltSource>();
        tw::ManualTiltSource* sensor = source.get();
        gyro.SetTiltSource(std::move(source));
        loop.frame(kFrame);
        report(state, "sensor",
               measure(
                   loop, [&] { sensor->setTilt(20.f, 0.f); }, [&] { sensor->setTilt(0.f, 0.f); }));
        tw::Input::Reset();
        gyro.Reset();
    }
}
BENCHMARK(BM_TiltResponse)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reads where the ball is drawn: it runs in the render phase, after the physics, as a renderer would.
class DrawnBallProbe final : public tw::EngineModule {
public:
    explicit DrawnBallProbe(tw::GameObject& ball) : ball_(ball) {}
    void render() override {
        const glm::vec3 p = ball_.transform().position();
        if (frames_ > 0 && p == last_) ++repeats_;
        last_ = p;
        ++frames_;
    }
    double repeatShare() const { return frames_ > 1 ? static_cast<double>(repeats_) / (frames_ - 1) : 0.0; }

private:
    tw::GameObject& ball_;
    glm::vec3 last_{0.f};
    long frames_ = 0;
    long repeats_ = 0;
};

// A ball rolling at 8 m/s over a long floor, drawn for five seconds at `fps`.
double repeatedFrameShare(double fps) {
    Loop loop(tw::Modules::Physics);
    tw::GameObject* floor = tw::GameObject::Create("floor");
    floor->transform().setPosition({0, -0.25f, 0});
    floor->AddComponent<tw::BoxCollider>()->setSize({400, 0.5f, 400});
    tw::GameObject* ball = tw::GameObject::Create("player");
    ball->transform().setPosition({-150, 0.425f, 0});
    ball->AddComponent<tw::SphereCollider>()->setRadius(0.425f);
    auto* body = ball->AddComponent<tw::RigidBody>();
    body->setNeverSleep(true);
    body->setRollingFriction(0.02f);
    body->setVelocity({8, 0, 0});
    // Under way first: before its first step the ball has not moved at all.
    loop.frame(0.02);
    DrawnBallProbe probe(*ball);
    loop.engine().addModule(&probe);
    for (int i = 0; i < static_cast<int>(5 * fps); ++i) loop.frame(1.0 / fps);
    loop.engine().removeModule(&probe);
    return probe.repeatShare();
}

void BM_RepeatedBallFrames(benchmark::State& state) {
    tw::Log::SetConsole(false);
    for (auto _ : state) {
        state.counters["repeat_share_60fps"] = repeatedFrameShare(60);
        state.counters["repeat_share_90fps"] = repeatedFrameShare(90);
        state.counters["repeat_share_144fps"] = repeatedFrameShare(144);
    }
}
BENCHMARK(BM_RepeatedBallFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
