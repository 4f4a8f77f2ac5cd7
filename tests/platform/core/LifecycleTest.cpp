/*
 * Pins down the order and timing of component hooks, activation, destruction, transforms and scene
 * loading. Recorder components append each hook to a shared list, which tests clear after the
 * setup they don't care about and then compare after stepping the engine. Objects are held through
 * Ref where a test must see whether they are gone, since a raw pointer dangles after destruction.
 * The scene tests use a plain engine fixture and do not set up the shared list.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "support/EngineFixture.h"

#include <stdexcept>

namespace tw {
namespace {

// Points at the `calls` list of the running LifecycleTest. It has to be set before a Recorder is
// added, because Awake writes through it at once.
std::vector<std::string>* trace = nullptr;

// Writes "tag.Hook" for every hook it receives. Distinct tags let one list show the order between
// several objects.
class Recorder : public Component {
public:
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    std::string tag;
    void say(const char* hook) { trace->push_back(tag + "." + hook); }
    void Awake() override { say("Awake"); }
    void OnEnable() override { say("OnEnable"); }
    void Start() override { say("Start"); }
    void Update() override { say("Update"); }
    void FixedUpdate() override { say("FixedUpdate"); }
    void LateUpdate() override { say("LateUpdate"); }
    void OnDisable() override { say("OnDisable"); }
    void OnDestroy() override { say("OnDestroy"); }
};

// Counts before it throws, so the count shows that the hook was entered even though it never
// finishes.
class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("broken update");
    }
};

class LifecycleTest : public test::EngineFixture {
protected:
    // Every test has its own fixture object and so its own list, which is why the pointer is
    // renewed each time.
    void SetUp() override {
        EngineFixture::SetUp();
        trace = &calls;
    }
    std::vector<std::string> calls;
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    GameObject* o = GameObject::Create("a");
    o->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, while Start waits for the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();
    step(20); // exactly one fixed step of 20 ms
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationReachesChildrenButNotThoseAlreadyInactive) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent);
    GameObject* sleeper = GameObject::Create("s", parent);
    sleeper->SetActive(false);
    child->AddComponent<Recorder>("c");
    sleeper->AddComponent<Recorder>("s");
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"})); // no Awake while inactive
    calls.clear();
    // Only the child hears of this. The sleeper was inactive already, so nothing changes for it.
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    calls.clear();
    parent->SetActive(true);
    sleeper->SetActive(true);
    // The child was awake before and gets OnEnable alone. The sleeper's Awake was held back until
    // its first activation, so it gets both.
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnEnable", "s.Awake", "s.OnEnable"}));
}

TEST_F(LifecycleTest, TheHierarchyStateFollowsEveryActivationAndReparenting) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", b);
    GameObject* other = GameObject::Create("other");
    // The order is a, b, c, other, and d is checked separately.
    auto states = [&] {
        return std::vector<bool>{a->activeInHierarchy(), b->activeInHierarchy(), c->activeInHierarchy(),
                                 other->activeInHierarchy()};
    };
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    a->SetActive(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, true}));
    // Made under an inactive parent, it is inactive in the hierarchy though active itself.
    GameObject* d = GameObject::Create("d", c);
    EXPECT_FALSE(d->activeInHierarchy());
    EXPECT_TRUE(d->activeSelf());
    // Moved out from under the inactive object, the subtree is active again; moved back, not.
    b->SetParent(other);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(d->activeInHierarchy());
    other->SetActive(false);
    EXPECT_FALSE(d->activeInHierarchy());
    // Without a parent, b is a root and depends on its own flag only, so d is active again through
    // b and c.
    b->SetParent(nullptr);
    EXPECT_TRUE(d->activeInHierarchy());
    c->SetActive(false);
    b->SetParent(a);
    a->SetActive(true);
    // c stays off through its own flag even with active parents, and d is off because of c.
    // `other` was switched off earlier and has not been touched since.
    EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(d->activeInHierarchy());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameUnlessImmediate) {
    GameObject* o = GameObject::Create("doomed");
    // The Ref turns false once the object is destroyed, so it can be tested when `o` can no longer
    // be used.
    Ref<GameObject> ref = o;
    o->AddComponent<Recorder>();
    calls.clear();
    Destroy(o);
    // Destroy only queues the object, which stays valid until the frame ends.
    EXPECT_TRUE(ref);
    step(10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls.back(), "r.OnDestroy");

    GameObject* p = GameObject::Create("parent");
    GameObject* c = GameObject::Create("child", p);
    Ref<GameObject> childRef = c;
    DestroyImmediate(p);
    // Checked without a step: the immediate form takes the children along before it returns.
    EXPECT_FALSE(childRef);
    EXPECT_EQ(World::Get().componentCount(), 0);
}

TEST_F(LifecycleTest, AParentAndItsChildQueuedInOneFrameAreDestroyedOnce) {
    GameObject* panel = GameObject::Create("panel");
    GameObject* bar = GameObject::Create("bar", panel);
    bar->AddComponent<Recorder>("bar");
    Ref<GameObject> barRef = bar;
    // Destroying the panel takes the bar with it, so the bar's own queue entry must not destroy it
    // a second time.
    Destroy(panel);
    Destroy(bar);
    calls.clear();
    step();
    EXPECT_FALSE(barRef);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "bar.OnDestroy"), 1);
}

TEST_F(LifecycleTest, AnExceptionInAHookIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
    GameObject* bad = GameObject::Create("Troublemaker");
    auto* t = bad->AddComponent<Thrower>();
    GameObject* good = GameObject::Create("good");
    good->AddComponent<Recorder>();
    calls.clear();
    step();
    step();
    // Two updates in two frames show that a component which throws is not switched off.
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Update"), 2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Troublemaker: broken update"));
}

TEST_F(LifecycleTest, TransformsComposeThroughParents) {
    GameObject* p = GameObject::Create("p");
    p->transform().setLocalPosition({10, 0, 0});
    p->transform().setLocalEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("c", p);
    c->transform().setLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to
    // (2, 0, 0) and moves to (12, 0, 0).
    glm::vec3 w = c->transform().position();
    // A 90 degree turn about y takes +z to +x in a left-handed world.
    EXPECT_NEAR(w.x, 12.f, 1e-4);
    EXPECT_NEAR(w.y, 0.f, 1e-4);
    EXPECT_NEAR(w.z, 0.f, 1e-4);
    // With true the world pose is kept, so the scale inherited from the parent moves into the
    // local scale, which becomes 2.
    c->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().x, 12.f, 1e-4);
    EXPECT_NEAR(c->transform().localScale().x, 2.f, 1e-4);
}

TEST_F(LifecycleTest, EulerAnglesRoundTripAndLookAtUsesTheUpHint) {
    // The first case, with x at 90, is gimbal lock, where different angles describe the same turn.
    // Rotations are therefore compared, not angles.
    glm::vec3 cases[] = {{90, 0, 0}, {30, 45, 10}, {0, 270, 0}, {350, 10, 200}};
    for (auto e : cases) {
        glm::quat q = rotation::FromEuler(e);
        glm::quat back = rotation::FromEuler(rotation::ToEuler(q));
        // q and -q are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
    GameObject* cam = GameObject::Create("cam");
    cam->transform().setPosition({0, 20, 0});
    cam->transform().setEulerAngles({90, 0, 0});
    glm::vec3 f = cam->transform().forward(), u = cam->transform().up();
    EXPECT_NEAR(f.y, -1.f, 1e-5);
    EXPECT_NEAR(u.z, 1.f, 1e-5);
    cam->transform().setEulerAngles({0, 0, 0});
    // From (0, 20, 0) to the origin the view runs straight down, parallel to the y axis. Up cannot
    // be taken from y there, so the hint of +z settles the roll.
    cam->transform().LookAt({0, 0, 0}, {0, 0, 1});
    EXPECT_NEAR(cam->transform().forward().y, -1.f, 1e-5);
    EXPECT_NEAR(cam->transform().up().z, 1.f, 1e-5);
    EXPECT_NEAR(cam->transform().right().x, 1.f, 1e-5);
}

TEST_F(LifecycleTest, FromToTurnsOneVectorOntoAnother) {
    // Equal vectors, vectors 30 degrees apart and opposite ones. Opposite vectors have a zero
    // cross product, so the axis of the half turn must be found another way.
    glm::vec3 pairs[][2] = {{{0, 1, 0}, {0, 1, 0}}, {{0.5f, 0.866f, 0}, {0, 1, 0}}, {{0, -1, 0}, {0, 1, 0}}};
    for (auto& p : pairs) {
        glm::vec3 out = rotation::FromTo(p[0], p[1]) * glm::normalize(p[0]);
        EXPECT_NEAR(glm::distance(out, p[1]), 0.f, 1e-4);
    }
}

class ScenesTest : public test::EngineFixture {};

// `done` is held by reference across the co_await, so the caller's variable must outlive the task.
Task<void> loadMainAdditively(bool& done) {
    auto op = SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
    co_await *op;
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("main"));
    done = true;
}

TEST_F(ScenesTest, AdditiveLoadIsAwaitableAndNewObjectsGoToTheActiveScene) {
    bool done = false;
    // The task starts without being awaited and is suspended at the load, so `done` stays false
    // until a frame runs.
    Task<void> t = loadMainAdditively(done);
    EXPECT_FALSE(done);
    step();
    ASSERT_TRUE(done);
    // An additive load keeps the scene that was there, making two.
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 2u);
    GameObject* o = GameObject::Create("made later");
    EXPECT_EQ(o->scene()->name(), "main");
}

TEST_F(ScenesTest, UnloadingDestroysEverythingButTheSurvivors) {
    GameObject* keep = GameObject::Create("keeper");
    // Has to be called before the unload, since it is what takes the object out of reach of the
    // scene's destruction.
    keep->DontDestroyOnLoad();
    GameObject* lose = GameObject::Create("loser");
    Ref<GameObject> keepRef = keep, loseRef = lose;
    auto op = SceneManager::UnloadSceneAsync(0);
    step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
}

TEST_F(ScenesTest, SingleLoadReplacesTheLoadedScenes) {
    // The builder runs during the load and names no scene for its object, yet the object ends up
    // in the scene being loaded.
    SceneManager::Register(2, "built", [](Scene&) { GameObject::Create("from builder"); });
    // This form is synchronous: the scene is complete and active on return, with no step needed.
    Scene* s = SceneManager::LoadScene(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 1u);
    EXPECT_EQ(SceneManager::GetActiveScene(), s);
    EXPECT_NE(s->Find("from builder"), nullptr);
}

} // namespace
} // namespace tw
