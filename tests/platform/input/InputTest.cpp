/*
 * Drives the input state in two ways, with simulated touches, keys and text, and with hand-made
 * SDL events that are translated and dispatched to the fixture's pump. What went in is read back
 * through Input after a step, because touches, key edges and typed text are reported frame by
 * frame. The tests cover the phases of a touch, the conversion of mouse and finger positions into
 * drawable pixels, the loss of focus, and listeners. Focus changes and quit requests are expected
 * to reach the engine at dispatch, without a step.
 */
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputFixture.h"
#include "platform/input/SdlEvents_local.h"

#include <SDL2/SDL.h> // tests do not get SDL's include folder
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace tw {
namespace {

using test::InputFixture;

class InputTest : public InputFixture {
protected:
    void SetUp() override {
        // The base has to go first: it sets the window metrics to zero and would wipe out the ones
        // given below.
        InputFixture::SetUp();
        // A phone-shaped window at twice the pixel density.
        Input::SetWindowMetrics(200, 400, 400, 800);
    }
    // Through the SDL translation, as the pump's own polling does.
    void dispatch(const SDL_Event& e) { pump.dispatch(FromSdlEvent(e)); }

    // Positions are window points counted from the top left. The event starts zeroed, so its
    // source is not SDL_TOUCH_MOUSEID and it counts as a real mouse.
    static SDL_Event mouseButton(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Here x and y are fractions of the window from 0 to 1, with y counted from the top, unlike
    // the mouse events, which carry window points.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Fills in the scancode and leaves the keycode at zero, so the translation has to work from
    // the scancode.
    static SDL_Event key(bool down, SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    }
    // Lists the phases of the current touches in order. Comparing the whole list checks the number
    // of touches as well.
    std::vector<TouchPhase> phases() {
        std::vector<TouchPhase> out;
        for (const auto& t : Input::touches()) out.push_back(t.phase);
        return out;
    }
};

TEST_F(InputTest, AnInjectedTouchGoesThroughEveryPhaseOneFrameEach) {
    Input::SimulateTouch(3, TouchPhase::Began, {10, 20});
    step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(10, 20));

    // No event came in since the last frame, so the finger is still down but no longer Began.
    step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Input::SimulateTouch(3, TouchPhase::Moved, {15, 18});
    Input::SimulateTouch(3, TouchPhase::Moved, {17, 25});
    step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(17, 25));
    // The delta runs from the last frame's (10, 20) to (17, 25). Counted from the move in between,
    // (15, 18), it would be (2, 7).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(7, 5)) << "moves within a frame add up";

    step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));

    Input::SimulateTouch(3, TouchPhase::Ended, {17, 25});
    step();
    // An ended touch stays listed for one frame so that it can be seen, and is gone after the next
    // step.
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    step();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Three events arrive before a single step, yet a touch can show only one phase per frame. The
// later ones have to wait, so the frames give Began, Ended and Began again, the last at the second
// tap's position.
TEST_F(InputTest, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
    Input::SimulateTouch(0, TouchPhase::Began, {5, 5});
    Input::SimulateTouch(0, TouchPhase::Ended, {5, 5});
    Input::SimulateTouch(0, TouchPhase::Began, {8, 8}); // a second tap right after the first
    step();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Began});
    step();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    step();
    ASSERT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Began});
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(8, 8));
}

TEST_F(InputTest, EventsForFingersThatAreNotDownAreIgnored) {
    Input::SimulateTouch(1, TouchPhase::Moved, {1, 1});
    Input::SimulateTouch(1, TouchPhase::Ended, {1, 1});
    Input::SimulateTouch(2, TouchPhase::Stationary, {1, 1});
    step();
    EXPECT_EQ(Input::touchCount(), 0);
    // No touch is listed, so index 0 is already past the end, and reading it must still be
    // harmless.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "out of range gives a default touch";
}

TEST_F(InputTest, TheLeftMouseButtonActsAsOneTouchInDrawablePixelsFromTheBottomLeft) {
    dispatch(mouseButton(true, 100, 50));
    step();
    ASSERT_EQ(Input::touchCount(), 1);
    // Window point (100, 50) from the top of a 200x400 window is drawable pixel (200, 698) from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(200, 698));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Rows count from 0, so the flipped row is 400 - 1 - 50 = 349, and twice the density makes
    // that 698.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(200, 698));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    dispatch(mouseMotion(110, 40));
    step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Ten points right and ten points up in the window are twenty pixels each way. The y delta is
    // positive because the window counts down and the touch counts up.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 20));

    dispatch(mouseButton(false, 110, 40));
    step();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    step();
    EXPECT_EQ(Input::touchCount(), 0);

    // The right button and plain motion are no touch.
    dispatch(mouseButton(true, 10, 10, SDL_BUTTON_RIGHT));
    dispatch(mouseMotion(20, 20));
    step();
    EXPECT_EQ(Input::touchCount(), 0);
    // SDL's right button is read back as button 1, next to 0 for the left one.
    EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputTest, AnEventThatKnowsItsWindowSizesConvertsByThem) {
    // As a source without SDL (a browser page) gives it: the window's sizes come with the event.
    InputEvent press(InputEventType::MouseButtonDown);
    press.button = 0;
    press.position = {10, 20};
    press.windowSize = {100, 200};
    press.drawableSize = {300, 600};
    pump.dispatch(press);
    step();
    ASSERT_EQ(Input::touchCount(), 1);
    // With the event's own sizes the scale is 3: x is 10 * 3 = 30 and y is (200 - 1 - 20) * 3 =
    // 537. The metrics from SetUp would have given (20, 758).
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(30, 537));
}

TEST_F(InputTest, FingersAreConvertedFromNormalisedCoordinatesAndNumberedFromZero) {
    dispatch(finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    dispatch(finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f));
    // SDL's mouse events made up from fingers must not add a touch of their own.
    SDL_Event fromTouch = mouseButton(true, 5, 5);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    dispatch(fromTouch);
    step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // The fractions are taken of the 400x800 drawable: 0.25 * 400 = 100 and (1 - 0.75) * 800 =
    // 200. No row is taken off here, as it is for the mouse.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 200));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(200, 400));

    dispatch(finger(SDL_FINGERUP, 77, 0.25f, 0.75f));
    step();
    // The first step still lists the lifted finger as Ended. Only after the second is it gone and
    // its number free for the next finger.
    step();
    ASSERT_EQ(Input::touchCount(), 1);
    dispatch(finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f));
    step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The new finger comes second in the list but has number 0, so a touch's index and its
    // fingerId must not be mixed up.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "a lifted finger's number is given out again";
}

TEST_F(InputTest, KeysReportDownHeldAndUpOnTheirFrames) {
    dispatch(key(true, SDL_SCANCODE_W));
    step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::anyKey());

    dispatch(key(true, SDL_SCANCODE_W, true)); // auto-repeat
    // The repeat leaves the key held but must not count as a fresh press.
    step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));

    dispatch(key(false, SDL_SCANCODE_W));
    dispatch(key(true, SDL_SCANCODE_AC_BACK));
    step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "Android's back button";
    step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
}

TEST_F(InputTest, TypedTextIsCollectedForOneFrame) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    for (const char* piece : {"Zo", "ë"}) {
        // SDL's text field is a fixed array inside the event, so the copy is bounded by its size.
        // The pieces and the simulated text must then come out joined in the order they arrived.
        std::snprintf(typed.text.text, sizeof typed.text.text, "%s", piece);
        dispatch(typed);
    }
    Input::SimulateText("!");
    step();
    EXPECT_EQ(Input::inputString(), "Zoë!");
    step();
    EXPECT_EQ(Input::inputString(), "");
}

// With shift held the mouse button still reads as pressed, but no touch is made from it.
TEST_F(InputTest, ShiftDragSteersInsteadOfTouching) {
    Input::SimulateKey(KeyCode::LeftShift, true);
    Input::SimulateMouseButton(0, true, {50, 50});
    step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
}

// Keeps every focus value it is told, in order, so repeated or missing calls show up as well as
// wrong ones.
class FocusProbe : public Component {
public:
    void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
    std::vector<bool> seen;
};

TEST_F(InputTest, FocusAndBackgroundReachTheEngineAndLosingFocusCancelsInput) {
    auto* probe = GameObject::Create("probe")->AddComponent<FocusProbe>();
    Input::SimulateTouch(0, TouchPhase::Began, {1, 1});
    Input::SimulateKey(KeyCode::Space, true);
    step();
    // The second step takes the touch past its Began frame, so the loss of focus meets a finger
    // and a key that are simply held.
    step();

    dispatch(window(SDL_WINDOWEVENT_FOCUS_LOST));
    step();
    EXPECT_EQ(phases(), std::vector<TouchPhase>{TouchPhase::Canceled});
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    // Losing focus releases the key as if it had been let go, with its up edge, so code waiting
    // for the release is not left hanging.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));

    dispatch(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event bg{};
    bg.type = SDL_APP_DIDENTERBACKGROUND;
    dispatch(bg);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    dispatch(bg);
    // The last three events were dispatched without a step, so the probe was told at once. Going
    // to the background counts as losing focus and coming back as gaining it.
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true, false, true}));

    EXPECT_FALSE(engine->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    dispatch(quit);
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(InputTest, ListenersSeeEveryEventAndOneThatThrowsDoesNotStopTheOthers) {
    std::vector<InputEventType> first, second;
    // The returned number is the handle for removeListener. This listener is added first and
    // throws on every event, so the second one gets its events only if the pump catches the
    // exception and goes on.
    int a = pump.addListener([&](const InputEvent& e) {
        first.push_back(e.type);
        throw std::runtime_error("listener broke");
    });
    pump.addListener([&](const InputEvent& e) { second.push_back(e.type); });
    dispatch(window(SDL_WINDOWEVENT_RESIZED));
    dispatch(key(true, SDL_SCANCODE_A));
    EXPECT_EQ(first, (std::vector<InputEventType>{InputEventType::WindowResized, InputEventType::KeyDown}));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(log.contains(LogLevel::Error, "event listener: listener broke"));

    pump.removeListener(a);
    dispatch(key(false, SDL_SCANCODE_A));
    EXPECT_EQ(first.size(), 2u);
    // The second listener has the resize, the key press and the key release, while the removed one
    // stays at two.
    EXPECT_EQ(second.size(), 3u);
}

} // namespace
} // namespace tw
