/*
 * Plays animator controllers described in JSON and checks states, tracks and behaviour calls frame
 * by frame. The fixture builds one star object whose controller has four states; tests set
 * parameters, advance time and read the current state, the transform and a shared trace. Recorder
 * behaviours write to that trace, which makes the order of enter and exit calls visible. The last
 * tests build their own objects to check how controllers are parsed, refused and shared by name.
 */
#include "UITestSupport.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

#include <string>
#include <vector>

namespace tw {
namespace {

// One list for the whole process, because the Recorders are created from the JSON and the tests
// hold no pointer to them. It keeps its entries between tests until SetUp clears it.
std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

// Writes "enter X", "exit X" into the trace, X being its own tag.
struct Recorder : StateMachineBehaviour {
    std::string tag;
    // Binds the "tag" key of the JSON to the member, so that two Recorders on one state can be
    // told apart in the trace.
    static void Fields(FieldTable<Recorder>& f) { f.field("tag", &Recorder::tag); }
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override {
        trace().push_back("enter " + tag + "@" + s.name);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override {
        trace().push_back("exit " + tag + "@" + s.name);
    }
};

// Idle goes to Pop when starScale equals 1, and Pop goes to Shown when its 0.4 s are over. The
// shine trigger leads from any state to Shine, which fades into Shown over 0.2 s. Idle holds the
// scale at 0 with a single key, and Shown turns the child Glow, found by its path, once a second.
constexpr const char* kStar =
    R"({"name": "Star", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "CanvasGroup"},
  {"type": "Animator", "controller": {
    "parameters": [{"name": "starScale", "type": "int"}, {"name": "shine", "type": "trigger"}, {"name": "lit", "type": "bool"}],
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "tracks": [{"property": "scale", "keys": [[0, 0]]}], "behaviours": [{"type": "Recorder", "tag": "i"}]},
      {"name": "Pop", "length": 0.4,
       "tracks": [{"property": "scale", "keys": [[0, 0], [0.2, 1.4], [0.4, 1]]},
                  {"property": "alpha", "keys": [[0, 0], [0.2, 1]]},
                  {"property": "position", "keys": [[0, [0, -40]], [0.4, [0, 0]]]}],
       "behaviours": [{"type": "Recorder", "tag": "p1"}, {"type": "Recorder", "tag": "p2"}]},
      {"name": "Shown", "behaviours": [{"type": "Recorder", "tag": "s"}],
       "tracks": [{"path": "Glow", "property": "rotation", "keys": [[0, 0], [1, 360]]}], "loop": true, "length": 1},
      {"name": "Shine", "length": 0.5, "behaviours": [{"type": "Recorder", "tag": "sh"}]}
    ],
    "transitions": [
      {"from": "Idle", "to": "Pop", "conditions": [{"parameter": "starScale", "mode": "equals", "threshold": 1}]},
      {"from": "Pop", "to": "Shown", "hasExitTime": true, "exitTime": 1},
      {"from": "any", "to": "Shine", "conditions": [{"parameter": "shine", "mode": "if"}]},
      {"from": "Shine", "to": "Shown", "hasExitTime": true, "exitTime": 1, "duration": 0.2}
    ]}}],
  "children": [{"name": "Glow", "components": [{"type": "RectTransform"}]}]})";

class AnimatorTest : public test::UIFixture {
protected:
    GameObject* star = nullptr;
    Animator* animator = nullptr;
    void SetUp() override {
        UIFixture::SetUp();
        // Must come before make: the controller names this type, and an unknown behaviour type
        // makes the template fail.
        StateMachineBehaviourRegistry::Add<Recorder>("Recorder");
        trace().clear();
        star = make(kStar);
        animator = star->GetComponent<Animator>();
    }
    std::string state() { return animator->GetCurrentAnimatorStateInfo().name; }
    float scale() { return star->transform().localScale().x; }
};

TEST_F(AnimatorTest, ParametersDriveTransitionsAndBehavioursHearEnterAndExitInOrder) {
    step();
    EXPECT_EQ(state(), "Idle");
    EXPECT_EQ(trace(), (std::vector<std::string>{"enter i@Idle"}));
    EXPECT_EQ(scale(), 0.f);
    animator->SetInteger("starScale", 1);
    step();
    EXPECT_EQ(state(), "Pop");
    // The old state hears its exit before the new state's behaviours hear the enter, in their listed order.
    EXPECT_EQ(trace(), (std::vector<std::string>{"enter i@Idle", "exit i@Idle", "enter p1@Pop", "enter p2@Pop"}));
    // Pop is 0.4 s long and its exit time of 1 means one full length, so 400 ms bring the change
    // to Shown.
    run(400);
    EXPECT_EQ(state(), "Shown");
    EXPECT_EQ(trace().back(), "enter s@Shown");
    // Counted from the end: Shown's enter is last, and the exits of Pop's two behaviours come
    // before it, p1 first.
    EXPECT_EQ(trace()[trace().size() - 3], "exit p1@Pop");
}

TEST_F(AnimatorTest, TracksPlayScaleAlphaAndPositionOverTime) {
    step();
    animator->SetInteger("starScale", 1);
    // Frames of 50 ms make the times exact: the transition happens in the first frame, at time 0.
    step(50);
    step(50);
    // One 50 ms frame into Pop, a quarter of the way from key 0 to key 1.4 at 0.2 s: 0.35.
    EXPECT_NEAR(scale(), 1.4f * 0.05f / 0.2f, 1e-4f);
    step(50);
    step(50);
    step(50); // 0.2 s into the state
    EXPECT_NEAR(scale(), 1.4f, 1e-4f);
    EXPECT_NEAR(star->GetComponent<CanvasGroup>()->alpha, 1.f, 1e-4f);
    // Position has its keys at 0 and 0.4 s, so at 0.2 s it is halfway from -40 to 0, while scale
    // and alpha have just reached their second keys.
    EXPECT_NEAR(star->GetComponent<RectTransform>()->anchoredPosition.y, -20.f, 1e-3f);
    step(50);
    // At 0.25 s the scale is a quarter of the way from 1.4 back to 1: 1.4 - 0.1 = 1.3.
    EXPECT_NEAR(scale(), 1.3f, 1e-4f);
}

TEST_F(AnimatorTest, TriggersAreUsedUpAndCrossFadesEnterFirstAndLeaveLast) {
    step();
    animator->SetTrigger("shine");
    step();
    EXPECT_EQ(state(), "Shine");
    // The trigger fired once; a transition from any state does not fire into its own state again.
    step();
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "enter sh@Shine"), 1);
    // Drops the entries up to Shine's enter, so that the checks below see only what the cross-fade
    // adds.
    trace().clear();
    run(520);
    // The 0.2 s cross-fade began at the end of Shine: Shown is entered now, Shine left at the end of the fade.
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(trace(), (std::vector<std::string>{"enter s@Shown"}));
    // Longer than the 0.2 s fade, so it is over whatever part of it the run before had already
    // used.
    run(250);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(trace(), (std::vector<std::string>{"enter s@Shown", "exit sh@Shine"}));
    EXPECT_EQ(state(), "Shown");
}

TEST_F(AnimatorTest, ALoopingStateTurnsItsChildAndDeactivationResetsEverything) {
    step();
    animator->Play("Shown");
    run(250, 50);
    // 250 ms are a quarter of the 1 s loop, and a quarter of 360 degrees is 90.
    EXPECT_NEAR(star->Find("Glow")->transform().localEulerAngles().z, 90.f, 0.05f);
    star->SetActive(false);
    star->SetActive(true);
    EXPECT_EQ(animator->GetInteger("starScale"), 0);
    // Play had put the animator in Shown; after being switched off and on it starts again from the
    // default state instead of going on there.
    step();
    EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorTest, UnknownParametersAndWrongTypesWarnAndChangeNothing) {
    animator->SetInteger("missing", 3);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Star: animator parameter \"missing\" does not exist"));
    // The parameter exists but is an int; the float is refused rather than converted, so the value
    // stays 0 even though 1.0 would fit.
    animator->SetFloat("starScale", 1.f);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Star: animator parameter \"starScale\" cannot be set as a float"));
    EXPECT_EQ(animator->GetInteger("starScale"), 0);
    animator->SetBool("lit", true);
    EXPECT_TRUE(animator->GetBool("lit"));
}

TEST_F(AnimatorTest, MalformedControllersNameTheirFault) {
    // Each controller has a single fault and is otherwise complete. The transition to B, for
    // example, has an exit time, so that only its unknown target can be what is reported.
    struct Case {
        const char* controller;
        const char* message;
    } cases[] = {
        {R"({"states": []})", "needs at least one state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
         "transition to unknown state \"B\""},
        {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "n", "mode": "if"}]}]})",
         "does not fit the type of parameter \"n\""},
        {R"({"states": [{"name": "A", "behaviours": [{"type": "Nope"}]}]})", "unknown state behaviour type \"Nope\""},
        {R"({"states": [{"name": "A", "tracks": [{"property": "size", "keys": [[0, 1]]}]}]})",
         "unknown track property \"size\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "needs conditions or an exit time"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.controller);
        // Wraps the controller in the smallest object that carries an Animator, so the error comes
        // up through make as it would for a real template.
        std::string json =
            std::string(R"({"name": "X", "components": [{"type": "Animator", "controller": )") + c.controller + "}]}";
        try {
            make(json);
            ADD_FAILURE() << "accepted";
        } catch (const TemplateError& e) {
            // Only a part of the message is compared, which leaves the text around it free to
            // change.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorTest, ControllersCanBeSharedByName) {
    AnimatorControllerLibrary::Add(
        "blink",
        AnimatorController::Parse(ParseJson(R"({"parameters": [{"name": "on", "type": "bool", "default": true}],
        "states": [{"name": "A"}]})"),
                                  "test"));
    GameObject* o = make(R"({"name": "B", "components": [{"type": "Animator", "controller": "blink"}]})");
    // No frame has run yet, so the default of true must be in place as soon as the object is made.
    EXPECT_TRUE(o->GetComponent<Animator>()->GetBool("on"));
    EXPECT_THROW(make(R"({"name": "C", "components": [{"type": "Animator", "controller": "nope"}]})"), TemplateError);
    // The library is shared by the whole process, so "blink" would otherwise still be there for
    // later tests.
    AnimatorControllerLibrary::Clear();
}

} // namespace
} // namespace tw
