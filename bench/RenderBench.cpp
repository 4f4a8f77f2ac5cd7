// Frame cost of the renderer on a maze-sized scene: a floor, 20 x 20 cells of walls, the ball, three glowing
// stars and the destination under a sun with soft shadows, seen from the level's start camera.
// With a display the GL renderer draws (hidden window); without one the null renderer does the bookkeeping.
// TILTWISE_BENCH_SHOT=file.png keeps a picture of the scene; TILTWISE_BENCH_TILT=1 moves the camera as a tilt to
// the right does.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/Window.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace tw;

// Halved before it reaches carveMaze: 10 cells per side become a grid of 2 * 10 + 1 = 21 unit
// squares per side.
constexpr int kCells = 20;

GameObject* box(const glm::vec3& position, const glm::vec3& scale, const glm::vec4& color, GameObject* parent) {
    GameObject* o = CreatePrimitive(PrimitiveType::Cube, parent);
    o->transform().setLocalPosition(position);
    o->transform().setLocalScale(scale);
    auto& m = *o->GetComponent<MeshRenderer>()->material;
    m.color = color;
    m.smoothness = 0.35f;
    return o;
}

// A maze carved by a depth-first walk from a fixed seed: the same walls every run.
std::vector<std::vector<bool>> carveMaze(int cells) {
    // Cell (x, z) sits at grid square (2x + 1, 2z + 1), and the squares between cells are walls or
    // passages. The outermost rows and columns are never opened, so the maze stays closed.
    const int n = cells * 2 + 1;
    std::vector<std::vector<bool>> wall(n, std::vector<bool>(n, true));
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    // Opening a cell also marks it as visited, so the start has to be opened before the walk
    // begins.
    wall[1][1] = false;
    while (!stack.empty()) {
        auto [x, z] = stack.back();
        std::vector<std::pair<int, int>> next;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& s : steps) {
            int nx = x + s[0], nz = z + s[1];
            // A neighbour whose square is still solid has not been visited yet, so each cell is
            // pushed only once and the walk ends.
            if (nx >= 0 && nz >= 0 && nx < cells && nz < cells && wall[nz * 2 + 1][nx * 2 + 1])
                next.push_back({nx, nz});
        }
        // At a dead end the walk backs up to the previous cell. The stack runs empty once every
        // cell has been reached.
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        // The C++ standard fixes the raw output of mt19937 but not that of its distributions, so
        // the plain remainder keeps the walls the same across standard libraries.
        auto [nx, nz] = next[random() % next.size()];
        // The square between two neighbours is the mean of their grid positions: going from cell
        // (0, 0) to (1, 0) opens column 0 + 1 + 1 = 2 in row 1.
        wall[z + nz + 1][x + nx + 1] = false;
        wall[nz * 2 + 1][nx * 2 + 1] = false;
        stack.push_back({nx, nz});
    }
    return wall;
}

void buildMaze() {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().setEulerAngles({55, -35, 0});
    sun->AddComponent<Light>();

    GameObject* maze = GameObject::Create("maze");
    const auto walls = carveMaze(kCells / 2);
    const int n = static_cast<int>(walls.size());
    // Centres the grid on the origin: with n = 21, half is 10, so square 10 lands at 0 and the
    // squares run from -10 to 10.
    const float half = (n - 1) * 0.5f;
    // The floor's centre at -0.25 with a thickness of 0.5 puts its top at y = 0, where the walls
    // stand (centre 0.35, height 0.7). The extra 0.6 leaves a rim of 0.3 on each side.
    box({0, -0.25f, 0}, {n + 0.6f, 0.5f, n + 0.6f}, {0.93f, 0.89f, 0.82f, 1}, maze);
    // One object per wall square. Of the 441 squares, 100 cells and the 99 passages joining them
    // are open, which leaves 242 boxes.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            if (walls[z][x]) box({x - half, 0.35f, z - half}, {1.f, 0.7f, 1.f}, {0.36f, 0.55f, 0.85f, 1}, maze);

    GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
    ball->setName("player");
    // Odd grid positions are cell centres and so never walls; the ball, stars and goal all use
    // them. Square 9 becomes 9 - 10 = -1.
    ball->transform().setPosition({9 - half, 0.425f, 9 - half});
    ball->transform().setLocalScale(glm::vec3(0.85f));
    ball->transform().setEulerAngles({30, 40, 10});
    auto& bm = *ball->GetComponent<MeshRenderer>()->material;
    bm.texture = TextureLibrary::Find("builtin/ball");
    bm.smoothness = 0.75f;

    const glm::vec3 stars[] = {{11 - half, 0.6f, 11 - half}, {7 - half, 0.6f, 13 - half}, {13 - half, 0.6f, 5 - half}};
    for (size_t i = 0; i < 3; ++i) {
        GameObject* star = CreatePrimitive(PrimitiveType::Star, maze);
        star->setName("star_" + std::to_string(i));
        star->transform().setLocalPosition(stars[i]);
        star->transform().setLocalEulerAngles({90, 25.f * i, 0});
        star->transform().setLocalScale(glm::vec3(0.8f));
        auto& m = *star->GetComponent<MeshRenderer>()->material;
        m.shading = ShadingModel::Glow;
        m.color = {1.f, 0.78f, 0.2f, 1};
        m.emission = {0.9f, 0.55f, 0.05f};
    }
    GameObject* goal = CreatePrimitive(PrimitiveType::Cylinder, maze);
    goal->setName("destination");
    goal->transform().setLocalPosition({5 - half, 0.03f, 15 - half});
    goal->transform().setLocalScale({0.9f, 0.03f, 0.9f});
    auto& gm = *goal->GetComponent<MeshRenderer>()->material;
    gm.shading = ShadingModel::Glow;
    gm.color = {0.3f, 0.95f, 0.5f, 1};
    gm.emission = {0.1f, 0.6f, 0.25f};
    gm.glowHalo = 1.6f;

    GameObject* eye = GameObject::Create("Main Camera");
    eye->setTag("MainCamera");
    Camera* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Skybox;
    eye->transform().setPosition({0, 20, 0});
    eye->transform().setEulerAngles({90, 0, 0});
    if (const char* tilt = std::getenv("TILTWISE_BENCH_TILT"); tilt && *tilt == '1') {
        // The same distance of 20 from the centre as the upright view (10² + 17.32² ≈ 400),
        // leaning 30 degrees from the vertical.
        eye->transform().setPosition({-10.f, 17.32f, 0.f});
        eye->transform().LookAt({0, 0, 0}, {0, 0, 1});
    }
}

// The renderer alone on the loop: a hidden window without vsync (or the null renderer), nothing else.
ModuleOptions rendererOnly(bool gpu) {
    ModuleOptions options;
    options.modules = Modules::Renderer;
    options.window = gpu;
    options.windowSettings.hidden = true;
    // With vsync on, a frame would wait for the display and the timing would show its refresh
    // rate.
    options.windowSettings.vsync = false;
    options.windowSettings.fitDisplay = false;
    options.inputDevices = false;
    options.sdk.reset();
    return options;
}

// Holds what a run needs, in dependency order: the modules and the engine both use the clock, so
// it is declared first and destroyed last.
struct Stage {
    ManualClock clock;
    std::unique_ptr<StandardModules> modules;
    std::unique_ptr<Engine> engine;
    // Borrowed from the modules and valid only as long as they are. The window stays null when
    // none could be opened.
    Window* window = nullptr;
    Renderer* renderer = nullptr;

    explicit Stage(bool gpu) {
        Log::SetConsole(false);
        ModuleOptions options = rendererOnly(gpu);
        options.clock = &clock;
        modules = std::make_unique<StandardModules>(options);
        window = modules->window();
        renderer = modules->renderer();
        engine = std::make_unique<Engine>(clock);
        modules->attach(*engine);
        SceneManager::Register(0, "bench", [](Scene&) { buildMaze(); });
        SceneManager::LoadScene(0);
    }
    ~Stage() {
        // The scene is unloaded after the engine has gone but while the modules still exist. Plain
        // member destruction would leave no place for that step between the two.
        engine.reset();
        SceneManager::UnloadAll();
        modules.reset();
    }
    void frame() {
        clock.advance(1.0 / 60.0);
        engine->tick();
    }
};

// Google Benchmark may call this several times while it settles on an iteration count, and each
// call builds a new Stage with the same maze.
void BM_MazeFrame(benchmark::State& state) {
    Stage stage(state.range(0) != 0);
    if (state.range(0) && !stage.window) {
        state.SkipWithError("no display for the GL renderer");
        return;
    }
    // One frame outside the timed loop keeps first-frame work out of the result and gives
    // ReadPixels something to read.
    stage.frame();
    if (const char* shot = std::getenv("TILTWISE_BENCH_SHOT"); shot && stage.window) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (stage.renderer->ReadPixels(rgba, w, h)) WritePng(shot, rgba, w, h);
    }
    for (auto _ : state) stage.frame();
    // The cast yields null for the null renderer, so only the GL run reports draws, and the count
    // is that of the last frame, not a mean.
    if (auto* gl = dynamic_cast<GlRenderer*>(stage.renderer)) state.counters["draws"] = gl->drawCallsLastFrame();
}
BENCHMARK(BM_MazeFrame)->Arg(0)->Arg(1)->ArgName("gpu")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
