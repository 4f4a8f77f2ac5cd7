// The world walks each phase over its own list of components; what a hook changes during the walk (enabling,
// disabling, activating, destroying, adding) must come out exactly as a walk over every component in creation
// order would.
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "support/EngineFixture.h"

#include <functional>

namespace tw {
namespace {

// Null until the fixture's SetUp points it at its own calls vector. Actor and LateOnly write
// through it unchecked, so neither may run a frame before that.
std::vector<std::string>* phaseTrace = nullptr;

// Logs its Start and Update under its tag, so the order of the entries shows the order in which
// the world walked the components.
class Actor : public Component {
public:
    explicit Actor(std::string t) : tag(std::move(t)) {}
    std::string tag;
    // Runs once, at the actor's next Update.
    std::function<void()> onUpdate;
    void Start() override { phaseTrace->push_back(tag + ".Start"); }
    // The entry is logged before the hook runs, so an actor that destroys itself from its hook
    // still shows up in that frame.
    void Update() override {
        phaseTrace->push_back(tag + ".Update");
        // The hook is moved into a local before it is called. It may destroy this very actor, and
        // a function still held in the member would then be destroyed while running.
        if (auto f = std::move(onUpdate)) f();
    }
};

// Takes part in no per-frame phase.
class Still : public Component {};

// Overrides LateUpdate alone, so its one entry per frame must come after the Update entries and
// there is no Start or Update entry to go with it.
class LateOnly : public Component {
public:
    void LateUpdate() override { phaseTrace->push_back("late"); }
};

class PhaseListTest : public test::EngineFixture {
public: // the case tables below reach into the fixture
    void SetUp() override {
        EngineFixture::SetUp();
        phaseTrace = &calls;
        for (const char* tag : {"a", "b", "c"}) actors.push_back(GameObject::Create(tag)->AddComponent<Actor>(tag));
        // Uses up the three Starts and the first Updates. Once they are cleared, a test sees plain
        // Update entries unless it adds or wakes something itself.
        step();
        calls.clear();
    }
    // Runs one frame and returns a copy of what that frame alone logged, so two calls in a row can
    // be compared separately.
    std::vector<std::string> frame() {
        calls.clear();
        step();
        return calls;
    }
    // Holds a, b and c at indexes 0, 1 and 2, in creation order. The pointers do not own the
    // actors, and an entry is dead once its actor is destroyed.
    std::vector<Actor*> actors;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Each case is played over two frames: the first shows how the walk under way reacts to the
// change, the second what has lasted. A null hook means that the case changes nothing at that
// point.
TEST_F(PhaseListTest, ChangesDuringAWalkActAsOnAWalkInCreationOrder) {
    struct Case {
        const char* what;
        std::function<void(PhaseListTest&)> before;        // between frames
        std::function<void(PhaseListTest&)> duringAUpdate; // from a's Update
        Calls thisFrame, nextFrame;
    } cases[] = {
        {"a later one disabled is skipped at once",
         nullptr,
         [](PhaseListTest& t) { t.actors[2]->setEnabled(false); },
         {"a.Update", "b.Update"},
         {"a.Update", "b.Update"}},
        {"a later one enabled joins this walk",
         [](PhaseListTest& t) { t.actors[2]->setEnabled(false); },
         [](PhaseListTest& t) { t.actors[2]->setEnabled(true); },
         {"a.Update", "b.Update", "c.Update"},
         {"a.Update", "b.Update", "c.Update"}},
        {"a later object activated joins this walk",
         [](PhaseListTest& t) { t.actors[1]->gameObject().SetActive(false); },
         [](PhaseListTest& t) { t.actors[1]->gameObject().SetActive(true); },
         {"a.Update", "b.Update", "c.Update"},
         {"a.Update", "b.Update", "c.Update"}},
        {"an earlier one back on waits for the next walk and keeps its place",
         [](PhaseListTest& t) {
             // c's Update turns a back on, after a's turn has passed.
             t.actors[0]->setEnabled(false);
             // This hook is planted between frames but fires in c's turn. The first frame
             // therefore gives b, c, and the second gives a, b, c with a back in front rather than
             // at the end.
             t.actors[2]->onUpdate = [&t] { t.actors[0]->setEnabled(true); };
         },
         nullptr,
         {"b.Update", "c.Update"},
         {"a.Update", "b.Update", "c.Update"}},
        {"one destroyed now is gone from the walk",
         nullptr,
         [](PhaseListTest& t) { DestroyImmediate(&t.actors[1]->gameObject()); },
         {"a.Update", "c.Update"},
         {"a.Update", "c.Update"}},
        {"one destroying itself leaves the walk going",
         nullptr,
         [](PhaseListTest& t) { t.actors[1]->onUpdate = [&t] { DestroyImmediate(t.actors[1]); }; },
         {"a.Update", "b.Update", "c.Update"},
         {"a.Update", "c.Update"}},
        {"one added starts and updates from the next frame, after the others",
         nullptr,
         [](PhaseListTest&) { GameObject::Create("d")->AddComponent<Actor>("d"); },
         {"a.Update", "b.Update", "c.Update"},
         {"d.Start", "a.Update", "b.Update", "c.Update", "d.Update"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty world. The old pointers go too, since they refer to the
        // actors of the case before.
        World::Get().clear();
        actors.clear();
        for (const char* tag : {"a", "b", "c"}) actors.push_back(GameObject::Create(tag)->AddComponent<Actor>(tag));
        // Gets the Starts out of the way, so a Start in the expected lists, such as d.Start in the
        // last case, can only belong to an actor the case added.
        step();
        if (c.before) c.before(*this);
        // Capturing c by reference is fine here, because the hook is spent in the first frame()
        // below, within the same turn of the loop.
        if (c.duringAUpdate) actors[0]->onUpdate = [this, &c] { c.duringAUpdate(*this); };
        EXPECT_EQ(frame(), c.thisFrame);
        EXPECT_EQ(frame(), c.nextFrame);
    }
}

TEST_F(PhaseListTest, AComponentIdleForManyFramesStartsInItsCreationPlaceWhenItWakes) {
    GameObject* sleeper = GameObject::Create("z");
    // Switched off before the component is added, so z is never active in a start pass until it is
    // woken further down.
    sleeper->SetActive(false);
    auto* z = sleeper->AddComponent<Actor>("z");
    auto* late = GameObject::Create("l")->AddComponent<LateOnly>();
    GameObject::Create("s")->AddComponent<Still>();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), (Calls{"a.Update", "b.Update", "c.Update", "late"}));
    // Woken from the first actor's Update: it has never started, so it waits for the frame's next start pass.
    actors[0]->onUpdate = [sleeper] { sleeper->SetActive(true); };
    EXPECT_EQ(frame(), (Calls{"a.Update", "b.Update", "c.Update", "late"}));
    // The start pass comes before the Update walk, so z.Start leads the frame. z.Update follows
    // c's because z was created after c, however late it woke.
    EXPECT_EQ(frame(), (Calls{"z.Start", "a.Update", "b.Update", "c.Update", "z.Update", "late"}));
    late->setEnabled(false);
    z->setEnabled(false);
    EXPECT_EQ(frame(), (Calls{"a.Update", "b.Update", "c.Update"}));
    // The six are a, b, c, z, the LateOnly and the Still. Disabled components and those that take
    // part in no phase are still counted.
    EXPECT_EQ(World::Get().componentCount(), 6);
}

// Asks the same button again after every change to the groups or the hierarchy, with no frame in
// between, so an answer remembered from before a change would fail here.
TEST_F(PhaseListTest, AButtonFollowsTheCanvasGroupsAboveItAsTheyChange) {
    GameObject* root = GameObject::Create("Root");
    GameObject* panel = GameObject::Create("Panel", root);
    GameObject* other = GameObject::Create("Other");
    auto* button = GameObject::Create("Button", panel)->AddComponent<Button>();
    EXPECT_TRUE(button->IsInteractable());

    auto* rootGroup = root->AddComponent<CanvasGroup>();
    rootGroup->interactable = false;
    EXPECT_FALSE(button->IsInteractable()) << "a group added above";
    rootGroup->setEnabled(false);
    EXPECT_TRUE(button->IsInteractable()) << "a disabled group counts for nothing";
    rootGroup->setEnabled(true);
    auto* panelGroup = panel->AddComponent<CanvasGroup>();
    // The root's group is enabled and still not interactable, so the button can only answer true
    // if the search stops at the panel's group.
    panelGroup->ignoreParentGroups = true;
    EXPECT_TRUE(button->IsInteractable()) << "a nearer group that starts afresh";
    panelGroup->interactable = false;
    EXPECT_FALSE(button->IsInteractable()) << "its own flag still holds";
    // Set back to true so that the false after the destruction can come from nowhere but the
    // root's group, which counts again once the nearer one is gone.
    panelGroup->interactable = true;
    DestroyImmediate(panelGroup);
    EXPECT_FALSE(button->IsInteractable()) << "the nearer group destroyed";
    panel->SetParent(other);
    EXPECT_TRUE(button->IsInteractable()) << "moved out from under the group";
    other->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(button->IsInteractable()) << "a group on the new parent";
    DestroyImmediate(other);
    // No expectation follows: the frame only has to run through after the panel's new parent has
    // been destroyed.
    step();
}

} // namespace
} // namespace tw
