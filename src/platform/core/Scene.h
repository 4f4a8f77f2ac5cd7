// Scenes by build index and name; additive and single loads that complete between frames; the active
// scene into which new objects go; unloading; the scene of objects that survive unloads.
#pragma once

#include "platform/tasks/Scheduler.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;
    // A root object by name, or a descendant by a path "Root/Child".
    GameObject* Find(const std::string& path) const;

private:
    friend class GameObject;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// A scene load or unload in flight. Await it with `co_await *operation` or poll `isDone`.
class SceneOperation {
public:
    bool isDone() const { return done_; }
    Scene* scene() const { return scene_; }

    struct Awaiter : WaitNode {
        const SceneOperation* op;
        explicit Awaiter(const SceneOperation* o) : op(o) {}
        bool ready() const override { return op->done_; }
        bool await_ready() const { return op->done_; }
        void await_suspend(co::coroutine_handle<> h) { enqueue(h); }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter(this); }

private:
    friend class SceneManager;
    bool done_ = false;
    Scene* scene_ = nullptr;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // Registers a scene that can be loaded; `build` fills it with its objects.
    static void Register(int buildIndex, const std::string& name, Builder build);
    static bool IsRegistered(const std::string& name);
    static int BuildIndexOf(const std::string& name);
    static std::vector<std::string> RegisteredNames();

    // Loads now (start-up). Returns the scene, or nullptr if the index is unknown.
    static Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads between frames.
    static std::shared_ptr<SceneOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode);
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(int buildIndex);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneByBuildIndex(int buildIndex);
    static std::vector<Scene*> LoadedScenes();
    static Scene* DontDestroyScene();
    // Where a new root object goes: the scene being built, else the active scene.
    static Scene* TargetScene();

    // Carries out the loads and unloads asked for since the last call (the loop, between frames).
    static void ProcessPending();
    // Unloads every scene including the survivors, and forgets the registrations' loaded state.
    static void UnloadAll();
};

} // namespace tw
