/*
 * Feeds simulated touches to the gesture recognizers that InputManager sets up and compares the
 * states they report. SetUp fixes the screen size and density, because distances are judged in
 * centimetres, and start-up then creates the tap recognizer alone; the other four need their own
 * Init calls. A touch is followed by step() or run() to let frames pass, and OnStateChanged
 * listeners append the resulting states to vectors, which the tests clear between gestures.
 */
#include "services/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Gestures.h"
#include "platform/input/InputFixture.h"
#include "platform/render/Screen.h"

#include <vector>

namespace tw {
namespace {

class InputManagerTest : public test::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        Screen::SetSize(540, 960, 96.f); // 37.8 pixels a centimetre
        input = GameObject::Create("GameMain")->AddComponent<InputManager>();
        input->InitInputManager();
    }

    // The states a recognizer reports, in order.
    std::vector<GestureState>& watch(GestureRecognizer& gesture) {
        // The state is copied during the callback, since the recognizer has gone back to Ready by
        // the time a test looks at it.
        gesture.OnStateChanged.AddListener([this](GestureRecognizer& g) { seen.push_back(g.state()); });
        return seen;
    }
    void touch(int finger, TouchPhase phase, glm::vec2 at) { Input::SimulateTouch(finger, phase, at); }
    // One finger down at `from`, moved through `path` one frame a point, and up at the last point.
    void stroke(glm::vec2 from, const std::vector<glm::vec2>& path, double frameMs = 1000.0 / 60.0) {
        touch(0, TouchPhase::Began, from);
        // The frame between two events makes the finger going down, moving and lifting separate
        // steps for the recognizers.
        step(frameMs);
        glm::vec2 at = from;
        for (glm::vec2 p : path) {
            touch(0, TouchPhase::Moved, at = p);
            step(frameMs);
        }
        touch(0, TouchPhase::Ended, at);
        step(frameMs);
        step(frameMs);
    }

    // Belongs to its GameObject, not to the fixture, so the pointer must not be used once that
    // object is destroyed.
    InputManager* input = nullptr;
    std::vector<GestureState> seen;
};

using States = std::vector<GestureState>;

TEST_F(InputManagerTest, StartUpRegistersOnlyTheTapRecognizer) {
    EXPECT_EQ(InputManager::inst, input);
    ASSERT_TRUE(input->finger);
    EXPECT_EQ(input->finger.get(), FingerGestures::Instance()) << "the shared central component";
    EXPECT_EQ(input->finger->gameObject().name(), "FingerGestures");
    ASSERT_EQ(input->finger->recognizers().size(), 1u);
    EXPECT_EQ(input->finger->recognizers()[0], input->tapGesture);
    EXPECT_EQ(input->tapGesture->OnStateChanged.listenerCount(), 1) << "TapGestureCallback";
    EXPECT_FALSE(input->panGesture || input->scaleGesture || input->swipeGesture || input->longPressGesture);
}

TEST_F(InputManagerTest, ATapIsRecognizedWhenTheFingerLiftsWhereItWentDown) {
    watch(*input->tapGesture);
    // The finger drifts 3 by 2 pixels, about 3.6 in all or 0.1 cm, which is still close enough for
    // a tap.
    stroke({100, 200}, {{103, 198}});
    EXPECT_EQ(seen, (States{GestureState::Started, GestureState::Recognized}));
    EXPECT_EQ(input->tapGesture->state(), GestureState::Ready);

    // One right after another: the next finger down starts a new tap.
    seen.clear();
    touch(0, TouchPhase::Began, {50, 50});
    step();
    touch(0, TouchPhase::Ended, {50, 50});
    step();
    // Another finger number is used on purpose: a tap is not tied to finger 0.
    touch(1, TouchPhase::Began, {60, 60});
    step();
    touch(1, TouchPhase::Ended, {60, 60});
    step();
    EXPECT_EQ(seen, (States{GestureState::Started, GestureState::Recognized, GestureState::Started,
                            GestureState::Recognized}));
}

TEST_F(InputManagerTest, ATapFailsWhenTheFingerWandersOrStaysTooLongOrASecondJoins) {
    TapGesture& tap = *input->tapGesture;
    watch(tap);
    stroke({100, 200}, {{130, 200}}); // 0.79 cm
    EXPECT_EQ(seen, (States{GestureState::Started, GestureState::Failed}));

    seen.clear();
    touch(0, TouchPhase::Began, {100, 200});
    // The finger does not move during these 1.1 s, so time alone makes the tap fail.
    run(1100);
    touch(0, TouchPhase::Ended, {100, 200});
    step();
    EXPECT_EQ(seen, (States{GestureState::Started, GestureState::Failed}));

    seen.clear();
    touch(0, TouchPhase::Began, {100, 200});
    step();
    // The second finger lands while the first is still down, which fails the tap although neither
    // one moves.
    touch(1, TouchPhase::Began, {300, 200});
    step();
    touch(0, TouchPhase::Ended, {100, 200});
    touch(1, TouchPhase::Ended, {300, 200});
    step();
    step();
    EXPECT_EQ(seen, (States{GestureState::Started, GestureState::Failed}));
    EXPECT_EQ(tap.state(), GestureState::Ready);
}

TEST_F(InputManagerTest, TheOtherRecognizersFollowTheirSetUps) {
    input->InitSwipeGesture();
    input->InitPanGesture();
    input->InitLongPressGesture();
    input->InitScaleGesture();
    // The tap recognizer from start-up plus the four just added.
    EXPECT_EQ(input->finger->recognizers().size(), 5u);
    EXPECT_EQ(input->swipeGesture->minDistance, 0.2f);
    EXPECT_EQ(input->panGesture->maxFingers, 2);
    EXPECT_EQ(input->longPressGesture->duration, 0.05f);
    EXPECT_EQ(input->scaleGesture->threshold, 0.01f);

    std::vector<GestureState> swipe, pan, press, pinch;
    auto record = [](std::vector<GestureState>& into) {
        return [&into](GestureRecognizer& g) {
            // Repeats of the same state are folded into one, so the expected lists do not depend
            // on how many frames a gesture stays InProgress.
            if (into.empty() || into.back() != g.state()) into.push_back(g.state());
        };
    };
    input->swipeGesture->OnStateChanged.AddListener(record(swipe));
    input->panGesture->OnStateChanged.AddListener(record(pan));
    input->longPressGesture->OnStateChanged.AddListener(record(press));
    input->scaleGesture->OnStateChanged.AddListener(record(pinch));

    // A quick stroke to the left: a swipe and a pan; held too briefly for a long press.
    stroke({300, 400}, {{260, 402}, {200, 405}}, 10);
    // The stroke runs 100 pixels to the left, about 2.6 cm against a minimum of 0.2, and its drift
    // of 5 pixels in y does not change the direction.
    EXPECT_EQ(swipe, (States{GestureState::Started, GestureState::Recognized}));
    EXPECT_EQ(input->swipeGesture->direction(), SwipeLeft);
    EXPECT_EQ(pan, (States{GestureState::Started, GestureState::InProgress, GestureState::Recognized}));
    // The finger is down for three frames of 10 ms, 30 ms in all, which is less than the 0.05 s
    // duration.
    EXPECT_EQ(press, (States{GestureState::Started, GestureState::Failed}));
    EXPECT_TRUE(pinch.empty()) << "one finger is no pinch";

    // A finger held still: a long press while it is down, no swipe, no pan.
    swipe.clear();
    pan.clear();
    press.clear();
    touch(0, TouchPhase::Began, {100, 100});
    // Twice the 0.05 s duration, so the press is recognized before the finger lifts.
    run(100);
    EXPECT_EQ(press, (States{GestureState::Started, GestureState::Recognized}));
    touch(0, TouchPhase::Ended, {100, 100});
    step();
    // The swipe starts as soon as the finger is down and fails for lack of movement, whereas the
    // pan reports nothing until the finger moves.
    EXPECT_EQ(swipe, (States{GestureState::Started, GestureState::Failed}));
    EXPECT_TRUE(pan.empty());

    // Two fingers spreading apart: a pinch that grows.
    pinch.clear();
    touch(0, TouchPhase::Began, {200, 500});
    touch(1, TouchPhase::Began, {300, 500});
    step();
    touch(0, TouchPhase::Moved, {180, 500});
    touch(1, TouchPhase::Moved, {320, 500});
    step();
    touch(0, TouchPhase::Moved, {150, 500});
    touch(1, TouchPhase::Moved, {350, 500});
    step();
    // The gap goes from 100 to 200 pixels; the extra 100 are about 2.65 cm at 37.8 pixels a
    // centimetre, just above the bound.
    EXPECT_GT(input->scaleGesture->gapChange(), 2.5f) << "100 pixels wider";
    touch(0, TouchPhase::Ended, {150, 500});
    touch(1, TouchPhase::Ended, {350, 500});
    step();
    EXPECT_EQ(pinch, (States{GestureState::Started, GestureState::InProgress, GestureState::Recognized}));
}

TEST_F(InputManagerTest, TheManagerTakesItsRecognizersAlongWhenItGoes) {
    // Taken before the manager is destroyed, because input cannot be read afterwards; it also
    // shows that the central component outlives the manager.
    Ref<FingerGestures> central = input->finger;
    input->InitPanGesture();
    DestroyImmediate(&input->gameObject());
    EXPECT_EQ(InputManager::inst, nullptr);
    ASSERT_TRUE(central);
    EXPECT_TRUE(central->recognizers().empty());
    stroke({100, 100}, {{200, 100}}); // nothing left to call
}

} // namespace
} // namespace tw
