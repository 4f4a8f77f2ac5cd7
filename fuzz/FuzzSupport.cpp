#include "FuzzSupport.h"

#include "app/ComponentCatalog.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Prefs.h"
#include "platform/log/Log.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tw::fuzz {

namespace {

struct World {
    std::string temp;
    ManualClock clock;
    std::unique_ptr<StandardModules> modules;
    std::unique_ptr<Engine> engine;
};

World* world = nullptr;

// The engine itself stays (reachable, so no leak): at exit the registries its objects use may be gone
// already, in whatever order their statics were made.
void removeTempDir() {
    if (!world) return;
    Reset();
    std::error_code ec;
    std::filesystem::remove_all(world->temp, ec);
}

} // namespace

void Init() {
    if (world) return;
    // The log's console is the fuzzer's slowest part and says nothing it needs.
    Log::SetConsole(false);
    world = new World;
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path base = tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string();
    world->temp = (base / ("tiltwise-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(world->temp);
    AppFolders::setAppDataPath(world->temp);
    AppFolders::setPackagedDataPath(world->temp + "/packaged");
    AppFolders::setDataPath(world->temp + "/data");
    Prefs::Reload();
    RegisterAllComponents();
    // What the parsers' users need of the loop, and nothing that would make a run depend on an earlier one.
    ModuleOptions options;
    options.clock = &world->clock;
    options.modules = Modules::Web | Modules::Physics;
    options.sdk.reset();
    world->modules = std::make_unique<StandardModules>(options);
    world->engine = std::make_unique<Engine>(world->clock);
    world->modules->attach(*world->engine);
    SceneManager::Register(0, "fuzz", nullptr);
    SceneManager::LoadScene(0);
    std::atexit(removeTempDir);
}

const std::string& TempDir() {
    Init();
    return world->temp;
}

std::string WriteTemp(const std::string& name, const Bytes& bytes) {
    const std::string path = TempDir() + "/" + name;
    std::string error;
    const auto slash = path.find_last_of('/');
    if (!files::CreateDirectories(path.substr(0, slash), &error) || !files::WriteAtomic(path, bytes, &error))
        throw std::runtime_error("fuzz: cannot write " + path + ": " + error);
    return path;
}

std::shared_ptr<WebRequest> Respond(const std::string& name, const Bytes& bytes) {
    auto request = WebRequest::Get("file://" + WriteTemp(name, bytes));
    // A file request completes inside one poll; a few more are only a margin.
    for (int i = 0; i < 8 && !request->isDone(); ++i) WebClient::Main().poll();
    return request;
}

void Step() {
    Init();
    world->clock.advanceMs(1000.0 / 60.0);
    world->engine->tick();
}

bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

void Reset() {
    std::vector<Scene*> scenes = SceneManager::LoadedScenes();
    scenes.push_back(SceneManager::DontDestroyScene());
    for (Scene* scene : scenes)
        if (scene)
            for (GameObject* root : scene->GetRootGameObjects()) DestroyImmediate(root);
    SpriteAtlasRegistry::Clear();
    FontRegistry::Clear();
    AudioClipLibrary::Clear();
    TemplateLibrary::Clear();
}

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string_view Text(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

std::pair<std::string, std::string> Split(std::string_view text, std::string_view separator) {
    const std::string line = "\n" + std::string(separator) + "\n";
    const auto at = text.find(line);
    if (at == std::string_view::npos) return {std::string(text), std::string()};
    return {std::string(text.substr(0, at)), std::string(text.substr(at + line.size()))};
}

} // namespace tw::fuzz

// A request the allocator cannot serve gives null, as the C library's malloc does in the game, rather than ending
// the run: the libraries we call (stb) check for it. Sizes the machine could serve but should not are still
// caught by the fuzzer's memory limits.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
