/*
 * Keeps the registered scene builders, the loaded scenes and the queue of scene changes in one
 * shared state. LoadScene acts at once: it creates the scene, makes it the target for new root
 * objects and runs its builder. The Async calls just queue a change and return an operation, which
 * ProcessPending later carries out and marks as done. Two extra scenes outside the loaded list
 * hold the objects that survive loads and those made while there is no other target.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/tasks/Waits.h"

#include <algorithm>
#include <map>

namespace tw {

namespace {

struct Registration {
    std::string name;
    SceneManager::Builder build;
};

// An unload ignores the mode; its operation is completed without a scene.
struct PendingChange {
    bool load;
    int buildIndex;
    LoadSceneMode mode;
    std::shared_ptr<SceneOperation> op;
};

struct SceneState {
    std::map<int, Registration> registry;
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> survivors = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    Scene* active = nullptr;
    // The scene whose builder is running, or null; TargetScene prefers it to the active one.
    Scene* building = nullptr;
    std::vector<PendingChange> pending;
    // Holds objects made while no scene is loaded at all.
    std::unique_ptr<Scene> fallback = std::make_unique<Scene>("Untitled", -2);
};

SceneState& sceneState() {
    static SceneState s;
    return s;
}

void destroyScene(Scene& scene) {
    // Works on a copy of the root list, because DestroyImmediate takes each root out of the
    // scene's own list.
    auto roots = scene.GetRootGameObjects();
    for (auto* r : roots) DestroyImmediate(r);
}

} // namespace

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

// Roots with the same name are tried in turn until one holds the rest of the path.
GameObject* Scene::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string::npos) return r.get();
        if (GameObject* g = r->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

void SceneManager::Register(int buildIndex, const std::string& name, Builder build) {
    // Registering an index again replaces its earlier name and builder.
    sceneState().registry[buildIndex] = Registration{name, std::move(build)};
}

bool SceneManager::IsRegistered(const std::string& name) { return BuildIndexOf(name) >= 0; }

int SceneManager::BuildIndexOf(const std::string& name) {
    // The map is ordered by build index, so the lowest index wins when two scenes share a name.
    for (auto& [index, reg] : sceneState().registry)
        if (reg.name == name) return index;
    return -1;
}

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> out;
    for (auto& [index, reg] : sceneState().registry) out.push_back(reg.name);
    return out;
}

// The objects' hooks run while the scene is still listed as loaded; the scene is taken out and
// freed afterwards. If it was the active one, the earliest loaded scene that remains takes over.
static void unloadScene(Scene* scene) {
    auto& s = sceneState();
    destroyScene(*scene);
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [scene](auto& p) { return p.get() == scene; });
    if (it == s.loaded.end()) return;
    std::unique_ptr<Scene> doomed = std::move(*it);
    s.loaded.erase(it);
    if (s.active == scene) s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
}

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    auto& s = sceneState();
    auto reg = s.registry.find(buildIndex);
    // Checked before anything is unloaded, so an unknown index leaves the current scenes as they
    // are.
    if (reg == s.registry.end()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        while (!s.loaded.empty()) unloadScene(s.loaded.back().get());
    }
    s.loaded.push_back(std::make_unique<Scene>(reg->second.name, buildIndex));
    Scene* scene = s.loaded.back().get();
    // Set before the builder runs, so code in it already sees the new scene as active after a
    // Single load.
    if (mode == LoadSceneMode::Single || !s.active) s.active = scene;
    scene->loaded_ = true;
    // Saved and restored because a builder may load another scene; the outer one then becomes the
    // target again for the rest of its build.
    Scene* previous = s.building;
    s.building = scene;
    World::Guard("scene " + scene->name(), [&] {
        if (reg->second.build) reg->second.build(*scene);
    });
    s.building = previous;
    return scene;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<SceneOperation>();
    sceneState().pending.push_back(PendingChange{true, buildIndex, mode, op});
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<SceneOperation>();
    sceneState().pending.push_back(PendingChange{false, buildIndex, LoadSceneMode::Additive, op});
    return op;
}

void SceneManager::ProcessPending() {
    auto& s = sceneState();
    // The queue is taken over whole, so a change requested by a builder or hook during this loop
    // waits for the next call instead of altering the list being walked.
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (auto& p : pending) {
        if (p.load) {
            p.op->scene_ = LoadScene(p.buildIndex, p.mode);
        } else if (Scene* scene = GetSceneByBuildIndex(p.buildIndex)) {
            unloadScene(scene);
        }
        // Set even when the index was not registered or not loaded, so whoever waits on the
        // operation can go on; a failed load leaves a null scene.
        p.op->done_ = true;
    }
}

Scene* SceneManager::GetActiveScene() { return sceneState().active; }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    sceneState().active = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : sceneState().loaded)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (auto& sc : sceneState().loaded)
        if (sc->buildIndex() == buildIndex) return sc.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& sc : sceneState().loaded) out.push_back(sc.get());
    return out;
}

Scene* SceneManager::DontDestroyScene() { return sceneState().survivors.get(); }

// With scene A active and B being built additively, new roots go to B; once the build ends they go
// to A again.
Scene* SceneManager::TargetScene() {
    auto& s = sceneState();
    if (s.building) return s.building;
    if (s.active) return s.active;
    return s.fallback.get();
}

// Queued changes are dropped first so that none loads a scene later. The fallback scene comes last
// because, with nothing loaded, roots created by the survivors' own hooks can land there.
void SceneManager::UnloadAll() {
    auto& s = sceneState();
    s.pending.clear();
    while (!s.loaded.empty()) unloadScene(s.loaded.back().get());
    destroyScene(*s.survivors);
    destroyScene(*s.fallback);
    s.active = nullptr;
}

} // namespace tw
