/*
 * Drives a toggle, a slider and an input field through simulated touches, text and keys, and
 * checks their values, their looks and the notifications they send. The fixture builds one canvas
 * holding the three widgets, and each test finds its widget by path. Input is queued first and
 * takes effect in the next step(), so checks come after a step or after a tap. Values set from
 * code follow the same rules as values set by touch, except that the WithoutNotify variants stay
 * silent.
 */
#include "UITestSupport.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIInput.h"

namespace tw {
namespace {

// Shares one template between the tests. The refs in it are paths below the root, such as
// "Volume/Fill", so renaming a child means changing its ref and the Find calls too.
class WidgetTest : public test::UIFixture {
protected:
    GameObject* ui = nullptr;
    void SetUp() override {
        UIFixture::SetUp();
        ui = make(R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
          "children": [
            {"name": "Music", "components": [{"type": "RectTransform", "anchoredPosition": [0, 600], "sizeDelta": [160, 80]},
                {"type": "Image", "color": "#444444"},
                {"type": "Toggle", "isOn": true, "graphic": {"ref": "Music/On"}, "offGraphic": {"ref": "Music/Off"}}],
             "children": [
               {"name": "On", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "Image", "color": "#33cc55", "raycastTarget": false}]},
               {"name": "Off", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "Image", "color": "#999999", "raycastTarget": false}]}]},
            {"name": "Volume", "components": [{"type": "RectTransform", "sizeDelta": [800, 60]}, {"type": "Image"},
                {"type": "Slider", "value": 0.5, "fillRect": {"ref": "Volume/Fill"}, "handleRect": {"ref": "Volume/Handle"}}],
             "children": [
               {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]},
               {"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [40, 0]}, {"type": "Image"}]}]},
            {"name": "Name", "components": [{"type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [600, 100]},
                {"type": "Image"}, {"type": "InputField", "textComponent": {"ref": "Name/Text"},
                 "placeholder": {"ref": "Name/Hint"}, "characterLimit": 8}],
             "children": [
               {"name": "Text", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "Text", "raycastTarget": false}]},
               {"name": "Hint", "components": [{"type": "RectTransform", "anchors": "stretch"}, {"type": "Text", "text": "Your name", "raycastTarget": false}]}]}
          ]})");
        // One frame runs before the test body, so tests start from a UI that has been stepped
        // once.
        step();
    }
    // Gives the screen point at fraction t of the slider's width, at half its height, from two
    // opposite corners. t is not clamped: 1.5 lies half a width beyond the right end, which the
    // slider test uses to drag past the range.
    glm::vec2 alongVolume(float t) {
        glm::vec2 c[4];
        ui->Find("Volume")->GetComponent<RectTransform>()->GetScreenCorners(c);
        return {c[0].x + (c[2].x - c[0].x) * t, (c[0].y + c[2].y) * 0.5f};
    }
};

TEST_F(WidgetTest, ToggleFlipsOnClickNotifiesWithTheValueAndShowsItsLook) {
    auto* toggle = ui->Find("Music")->GetComponent<Toggle>();
    auto* on = ui->Find("Music/On")->GetComponent<Graphic>();
    auto* off = ui->Find("Music/Off")->GetComponent<Graphic>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    EXPECT_TRUE(toggle->isOn());
    // Both looks stay active and are switched by tint alpha, so exactly one of them is visible at
    // a time.
    EXPECT_EQ(on->tint.a, 1.f);
    EXPECT_EQ(off->tint.a, 0.f);
    tap(ui->Find("Music"));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(on->tint.a, 0.f);
    EXPECT_EQ(off->tint.a, 1.f);
    tap(ui->Find("Music"));
    // One entry per tap, carrying the new value. The initial true is not reported.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    // Setting the same value, or setting without notifying, tells nobody.
    toggle->setIsOn(true);
    // The toggle is on after two taps, so setting true changes nothing. The silent variant does
    // change the value and the look, and the count of two notifications shows that it told nobody.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(on->tint.a, 0.f);
    EXPECT_EQ(seen.size(), 2u);
    toggle->interactable = false;
    tap(ui->Find("Music"));
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(WidgetTest, SliderFollowsPressAndDragAndClampsToItsRange) {
    auto* slider = ui->Find("Volume")->GetComponent<Slider>();
    auto* fill = ui->Find("Volume/Fill")->GetComponent<RectTransform>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // The fill shows the value through its right anchor: 0.5 of the range puts anchorMax.x at 0.5.
    EXPECT_EQ(fill->anchorMax, glm::vec2(0.5f, 1.f));

    // A press on the track moves the value to that point at once, without a drag.
    press(alongVolume(0.25f));
    step();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // A slider drags from the first pixel: no threshold.
    move(alongVolume(0.26f));
    step();
    EXPECT_NEAR(slider->value(), 0.26f, 1e-4f);
    move(alongVolume(1.5f));
    step();
    release(alongVolume(1.5f));
    step();
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_EQ(fill->anchorMax, glm::vec2(1.f, 1.f));
    auto* handle = ui->Find("Volume/Handle")->GetComponent<RectTransform>();
    EXPECT_EQ(handle->anchorMin.x, 1.f);
    // Three notifications for 0.25, 0.26 and the clamped 1. The release happens where the last
    // move ended and adds none.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.25f, 1e-4f);

    seen.clear();
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    // With whole numbers, 3.4 becomes 3, and the listener gets the rounded value.
    slider->setValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.f);
    slider->SetValueWithoutNotify(7);
    // The value is already 7 from the silent call, so this sends nothing and 3 stays the only
    // entry.
    slider->setValue(7);
    EXPECT_EQ(seen, (std::vector<float>{3.f}));
    // Anchors take the fraction of the range, not the value: 7 out of 10 is 0.7. The silent change
    // moves the fill as well.
    EXPECT_NEAR(fill->anchorMax.x, 0.7f, 1e-6f);
}

TEST_F(WidgetTest, InputFieldTakesFocusTypesEditsAndEndsOnReturn) {
    auto* field = ui->Find("Name")->GetComponent<InputField>();
    auto* shown = ui->Find("Name/Text")->GetComponent<Text>();
    auto* hint = ui->Find("Name/Hint")->GetComponent<Graphic>();
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
    EXPECT_EQ(hint->tint.a, 1.f);

    // Typing before the field has the focus goes nowhere.
    UISystem::Main().postText("x");
    step();
    EXPECT_EQ(field->text(), "");

    tap(ui->Find("Name"));
    ASSERT_TRUE(field->isFocused());
    // Three events are queued for a single step. They are handled in order, each with its own
    // notification, as the list of changes below shows. The earlier "x" was dropped and does not
    // turn up now.
    UISystem::Main().postText("Zoë");
    UISystem::Main().postText(" Li");
    UISystem::Main().postKey(UIKey::Backspace);
    step();
    EXPECT_EQ(field->text(), "Zoë L");
    EXPECT_EQ(shown->text, "Zoë L");
    EXPECT_EQ(hint->tint.a, 0.f);
    EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "Zoë Li", "Zoë L"}));

    // Eight characters at most.
    UISystem::Main().postText("ongname");
    step();
    EXPECT_EQ(field->text(), "Zoë Long");
    UISystem::Main().postText("!");
    step();
    EXPECT_EQ(field->text(), "Zoë Long");

    UISystem::Main().postKey(UIKey::Return);
    step();
    EXPECT_FALSE(field->isFocused());
    // The end of the edit is reported once, with the complete text.
    EXPECT_EQ(ends, (std::vector<std::string>{"Zoë Long"}));

    // Focus again, then a press elsewhere ends the edit too.
    tap(ui->Find("Name"));
    EXPECT_TRUE(field->isFocused());
    press({50, 50});
    step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(WidgetTest, TheKeyboardTypesIntoTheFocusedFieldOnly) {
    auto* field = ui->Find("Name")->GetComponent<InputField>();
    Screen::SetSize(1080, 1920);
    // UIInput carries the simulated keyboard to the UI. It is a shared object, so the test takes
    // it out of the engine again at the end.
    engine->addModule(&UIInput::Main());
    // Down and up get a frame each, so that neither is lost within a single step.
    auto key = [this](KeyCode k) {
        Input::SimulateKey(k, true);
        step();
        Input::SimulateKey(k, false);
        step();
    };
    Input::SimulateText("x");
    key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "") << "nothing has the focus yet";

    tap(ui->Find("Name"));
    Input::SimulateText("Zoë 7");
    step();
    // Backspace removes the 7 and leaves "Zoë " with its space. The left arrow puts the caret
    // before that space, so the "!" lands there and gives "Zoë! ".
    key(KeyCode::Backspace);
    key(KeyCode::LeftArrow);
    Input::SimulateText("!");
    step();
    EXPECT_EQ(field->text(), "Zoë! ");
    key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    engine->removeModule(&UIInput::Main());
}

TEST_F(WidgetTest, NumberFieldsRefuseOtherCharacters) {
    auto* field = ui->Find("Name")->GetComponent<InputField>();
    field->contentType = InputField::ContentType::IntegerNumber;
    // Gives the field the focus from code, without a tap.
    field->ActivateInputField();
    // A minus is taken only at the start; the letter, the point and the final minus are dropped
    // one by one while the digits around them stay, which leaves "-123".
    UISystem::Main().postText("-1a2.3-");
    step();
    EXPECT_EQ(field->text(), "-123");
    // Changing the type keeps the text already entered. Home and Delete then remove the leading
    // minus, and the field still returns the real text while the label shows one star per
    // character.
    field->contentType = InputField::ContentType::Password;
    UISystem::Main().postKey(UIKey::Home);
    UISystem::Main().postKey(UIKey::Delete);
    step();
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(ui->Find("Name/Text")->GetComponent<Text>()->text, "***");
}

} // namespace
} // namespace tw
