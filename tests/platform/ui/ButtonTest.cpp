/*
 * Drives two overlapping buttons with simulated pointer events and checks who gets the click, what
 * cancels it, how listeners behave and how tint and scale react. The fixture builds the screen
 * from a JSON template, hangs a counting listener on both buttons and runs one frame before a test
 * body starts. Tests send a pointer event, let at least one frame run, and then read the counters
 * or the visual state. The pointers top and bottom belong to the screen held in ui, so they are
 * unusable once a test destroys that screen.
 */
#include "UITestSupport.h"

#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

#include <stdexcept>

namespace tw {
namespace {

// Two buttons that overlap in the middle of the screen; "Top" is drawn last, so it is on top.
constexpr const char* kTwoButtons = R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
  "children": [
    {"name": "Bottom", "components": [{"type": "RectTransform", "sizeDelta": [400, 200], "anchoredPosition": [-100, 0]},
        {"type": "Image"}, {"type": "Button"}]},
    {"name": "Top", "components": [{"type": "RectTransform", "sizeDelta": [400, 200], "anchoredPosition": [100, 0]},
        {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "Text", "text": "Go"}]}]}
  ]})";

class ButtonTest : public test::UIFixture {
protected:
    GameObject* ui = nullptr;
    Button *top = nullptr, *bottom = nullptr;
    int topClicks = 0, bottomClicks = 0;
    void SetUp() override {
        UIFixture::SetUp();
        ui = make(kTwoButtons);
        top = ui->Find("Top")->GetComponent<Button>();
        bottom = ui->Find("Bottom")->GetComponent<Button>();
        // Registered before anything a test adds. Listeners run in the order they were added, so
        // this counter has already gone up when a later listener throws or destroys the screen.
        top->onClick.AddListener([this] { ++topClicks; });
        bottom->onClick.AddListener([this] { ++bottomClicks; });
        step();
    }
    void tapAt(glm::vec2 p) {
        // The press and the release get a frame of their own, so the button goes through a pressed
        // frame before the click.
        press(p);
        step();
        release(p);
        step();
    }
};

// Bottom spans x 240 to 640 and Top x 440 to 840, both y 860 to 1060. So x 540 lies on both
// buttons, x 290 on Bottom alone, and (100, 100) on neither.
const glm::vec2 kOverlap{540, 960};
const glm::vec2 kBottomOnly{540 - 250, 960};
const glm::vec2 kNowhere{100, 100};

TEST_F(ButtonTest, TheTopmostTargetTakesTheClickAndItsLabelLeadsUpToIt) {
    tapAt(kOverlap);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 0);
    // The label over the top button is hit first; the press goes up to the button.
    EXPECT_EQ(UISystem::Main().Raycast(kOverlap), ui->Find("Top/Label"));
    tapAt(kBottomOnly);
    EXPECT_EQ(bottomClicks, 1);
    tapAt(kNowhere);
    EXPECT_EQ(topClicks + bottomClicks, 2);
}

TEST_F(ButtonTest, ABlockedOrTransparentTopLetsThePointerThrough) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> change;
        // Expected clicks after one tap on the overlap: 0, 0 means Top swallowed the touch, 0, 1
        // means it fell through to Bottom.
        int top, bottom;
    } cases[] = {
        {"not interactable: still catches the touch, clicks nobody",
         [](GameObject& t) { t.GetComponent<Button>()->interactable = false; }, 0, 0},
        {"group not interactable", [](GameObject& t) { t.AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
        {"no raycast targets",
         [](GameObject& t) {
             // Both graphics have to let go. The label is stretched over the button, so if it
             // stayed a target it would still be hit and lead the press up to Top.
             t.GetComponent<Image>()->raycastTarget = false;
             t.Find("Label")->GetComponent<Graphic>()->raycastTarget = false;
         },
         0, 1},
        {"group does not block", [](GameObject& t) { t.AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 0, 1},
        {"hidden", [](GameObject& t) { t.SetActive(false); }, 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh screen per case keeps one change from leaking into the next. From here on the
        // fixture's top and bottom point at destroyed buttons, so the loop looks its buttons up
        // again and counts in locals.
        DestroyImmediate(ui);
        ui = make(kTwoButtons);
        int t = 0, b = 0;
        ui->Find("Top")->GetComponent<Button>()->onClick.AddListener([&] { ++t; });
        ui->Find("Bottom")->GetComponent<Button>()->onClick.AddListener([&] { ++b; });
        step();
        c.change(*ui->Find("Top"));
        tapAt(kOverlap);
        EXPECT_EQ(t, c.top);
        EXPECT_EQ(b, c.bottom);
    }
}

TEST_F(ButtonTest, AReleaseOutsideCancelsAndComingBackStillClicks) {
    press(kOverlap);
    step();
    move(kNowhere);
    step();
    release(kNowhere);
    step();
    EXPECT_EQ(topClicks, 0);

    press(kOverlap);
    step();
    move(kNowhere);
    step();
    // Five pixels off the original spot, yet still on the button: coming back counts without
    // returning to the exact point.
    move(kOverlap + glm::vec2(5, 0));
    step();
    release(kOverlap + glm::vec2(5, 0));
    step();
    EXPECT_EQ(topClicks, 1);

    // A press elsewhere that ends on the button is not a click either.
    press(kNowhere);
    step();
    release(kOverlap);
    step();
    // Still the one click from the sequence before; the release over the button added nothing.
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 0);
}

TEST_F(ButtonTest, ListenersAreAddedRemovedAndAFailingOneDoesNotStopTheOthers) {
    std::vector<std::string> calls;
    auto a = top->onClick.AddListener([&] { calls.push_back("a"); });
    top->onClick.AddListener([&] {
        calls.push_back("b");
        throw std::runtime_error("listener b broke");
    });
    top->onClick.AddListener([&] { calls.push_back("c"); });
    tapAt(kOverlap);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    // The exception is caught per listener and logged with the name of the button's object in
    // front of its message.
    EXPECT_TRUE(log.contains(LogLevel::Error, "Top: listener b broke"));

    calls.clear();
    EXPECT_TRUE(top->onClick.RemoveListener(a));
    // The handle is spent after the first removal, so a second attempt reports false and changes
    // nothing.
    EXPECT_FALSE(top->onClick.RemoveListener(a));
    tapAt(kOverlap);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c"}));

    calls.clear();
    top->onClick.RemoveAllListeners();
    tapAt(kOverlap);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(topClicks, 2); // the fixture's own listener went with the others
}

TEST_F(ButtonTest, AListenerAddedDuringAClickRunsFromTheNextClick) {
    int late = 0;
    // The outer listener adds one more inner listener per click. Tap one adds the first, tap two
    // runs it and adds a second, so late is 1 and not 2 after two taps.
    top->onClick.AddListener([&] { top->onClick.AddListener([&] { ++late; }); });
    tapAt(kOverlap);
    EXPECT_EQ(late, 0);
    tapAt(kOverlap);
    EXPECT_EQ(late, 1);
}

TEST_F(ButtonTest, ACanvasOnTopOrBehindAnInactiveCameraDecidesWhoIsTouched) {
    GameObject* overlay =
        make(R"({"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 5}, {"type": "RectTransform"}],
       "children": [{"name": "Blocker", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "Image", "color": "#00000080"}]}]})");
    step();
    // The blocker has an Image but no Button: it catches the touch, half transparent as it is, and
    // no click comes of it.
    tapAt(kOverlap);
    EXPECT_EQ(topClicks, 0);

    // A screen-space-camera canvas is not there while its camera is inactive.
    GameObject* cameraObject = GameObject::Create("UICamera");
    // worldCamera accepts a plain Component, so a RectTransform will do; what the test varies is
    // whether its object is active.
    Component* camera = cameraObject->AddComponent<RectTransform>();
    auto* canvas = overlay->GetComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    cameraObject->SetActive(false);
    tapAt(kOverlap);
    EXPECT_EQ(topClicks, 1);
    cameraObject->SetActive(true);
    tapAt(kOverlap);
    EXPECT_EQ(topClicks, 1);
}

TEST_F(ButtonTest, TintAndPressScaleFollowHoverAndPress) {
    Graphic* image = ui->Find("Top")->GetComponent<Image>();
    EXPECT_EQ(image->tint, top->colors.normalColor);
    // A move without a press is what makes a hover, so the events are posted under the mouse
    // pointer's id.
    UISystem::Main().postPointer({kMousePointerId, PointerPhase::Move, kOverlap});
    run(200);
    EXPECT_EQ(top->currentState(), Selectable::State::Highlighted);
    EXPECT_EQ(image->tint, top->colors.highlightedColor);
    UISystem::Main().postPointer({kMousePointerId, PointerPhase::Down, kOverlap});
    step();
    // The state switches within one frame, while the visuals still have to catch up.
    EXPECT_EQ(top->currentState(), Selectable::State::Pressed);
    // The tint fades and the button shrinks over a few frames, on unscaled time.
    EXPECT_NE(image->tint, top->colors.pressedColor);
    run(200);
    EXPECT_EQ(image->tint, top->colors.pressedColor);
    EXPECT_FLOAT_EQ(top->visualScale(), top->pressScale);
    glm::vec2 c[4];
    ui->Find("Top")->GetComponent<RectTransform>()->GetScreenCorners(c);
    // Corner 0 is the bottom left and corner 2 the top right, so their x distance is the drawn
    // width: the 400 units of the template times the press scale.
    EXPECT_NEAR(c[2].x - c[0].x, 400 * top->pressScale, 0.01f);
    UISystem::Main().postPointer({kMousePointerId, PointerPhase::Up, kOverlap});
    run(200);
    EXPECT_EQ(topClicks, 1);
    EXPECT_FLOAT_EQ(top->visualScale(), 1.f);
    // The pointer still rests on the button after the release, so the tint returns to highlighted;
    // it takes the move away to reach normal.
    EXPECT_EQ(image->tint, top->colors.highlightedColor);
    UISystem::Main().postPointer({kMousePointerId, PointerPhase::Move, kNowhere});
    run(200);
    EXPECT_EQ(image->tint, top->colors.normalColor);
    top->interactable = false;
    run(200);
    EXPECT_EQ(image->tint, top->colors.disabledColor);
}

TEST_F(ButtonTest, DisablingTheButtonComponentPassesThePressToItsParent) {
    GameObject* panel = make(R"({"name": "P", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
      "children": [{"name": "Outer", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "Image"}, {"type": "Button"}],
        "children": [{"name": "Inner", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"}, {"type": "Button"}]}]}]})");
    int outer = 0, inner = 0;
    panel->Find("Outer")->GetComponent<Button>()->onClick.AddListener([&] { ++outer; });
    auto* innerButton = panel->Find("Outer/Inner")->GetComponent<Button>();
    innerButton->onClick.AddListener([&] { ++inner; });
    step();
    tapAt({540, 960});
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);
    // Inner's image is still hit, but with its Button disabled the press climbs to the next one,
    // Outer. This differs from interactable = false, where the button keeps the touch and nobody
    // is clicked.
    innerButton->setEnabled(false);
    tapAt({540, 960});
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
}

} // namespace
} // namespace tw

namespace tw {
namespace {

TEST_F(ButtonTest, AListenerMayDestroyTheScreenItsButtonIsOn) {
    // The screen goes away while its own button is still calling listeners, so the dispatch must
    // survive the loss of its owner. The second tap then finds nothing to hit.
    top->onClick.AddListener([this] { DestroyImmediate(ui); });
    tapAt(kOverlap);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(UISystem::Main().Raycast(kOverlap), nullptr);
    tapAt(kOverlap);
    EXPECT_EQ(topClicks, 1);
}

} // namespace
} // namespace tw
