// The look of the developer scenes (the samples menu, the SDK samples, the maze editor, the simulated ad
// panels): generated rounded shapes in the game's palette, the UI fonts, and builders for canvases, panels,
// labels, buttons, toggles and text fields. Built in code, so these scenes need neither the game's atlases
// nor its font package.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sampleui {

constexpr tw::Color Rgb(uint32_t rgb, float alpha = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
            static_cast<float>(rgb & 0xFF) / 255.f, alpha};
}

namespace colour {
inline constexpr tw::Color kSkyTop = Rgb(0x2B2F6B);
inline constexpr tw::Color kSkyBottom = Rgb(0x151836);
inline constexpr tw::Color kPanel = Rgb(0xFFFFFF);
inline constexpr tw::Color kPanelShadow = Rgb(0x0A0C28, 0.35f);
inline constexpr tw::Color kPanelDark = Rgb(0x23264A, 0.92f);
inline constexpr tw::Color kPrimary = Rgb(0x2BC4A0);
inline constexpr tw::Color kPrimaryEdge = Rgb(0x1E9A7E);
inline constexpr tw::Color kSecondary = Rgb(0xFF8A3D);
inline constexpr tw::Color kSecondaryEdge = Rgb(0xD96A22);
inline constexpr tw::Color kNeutral = Rgb(0x5A61B8);
inline constexpr tw::Color kNeutralEdge = Rgb(0x434A99);
inline constexpr tw::Color kStar = Rgb(0xFFC83D);
inline constexpr tw::Color kStarEdge = Rgb(0xE89B12);
inline constexpr tw::Color kStarOff = Rgb(0x3A3F73);
inline constexpr tw::Color kTextLight = Rgb(0xFFFFFF);
inline constexpr tw::Color kTextDark = Rgb(0x23264A);
inline constexpr tw::Color kMuted = Rgb(0x8C91C7);
inline constexpr tw::Color kToggleOff = Rgb(0xB8BCDF);
} // namespace colour

// White shapes to tint, in the atlas "devui" (registered on first use, so templates can name them
// "devui/rounded" and so on): a rounded rectangle (nine-sliced, corner radius 40 px), a disc, a star.
const std::shared_ptr<tw::SpriteAtlas>& ShapesAtlas();
std::shared_ptr<tw::Sprite> RoundedSprite();
std::shared_ptr<tw::Sprite> CircleSprite();
std::shared_ptr<tw::Sprite> StarSprite();
// The indigo-to-night-blue background, top to bottom.
std::shared_ptr<tw::Texture> SkyTexture();

enum class Weight { Regular, Bold, Black };
// Registers the Lato faces, with DejaVu Sans for symbols and a Chinese face when one is installed, unless
// they are registered already. Logs a warning when no font can be found.
void EnsureFonts();
// The face of that weight; the registry's default when it is missing.
std::shared_ptr<tw::Font> FontOf(Weight weight);

// Sets a UI object's rectangle: anchors in the parent, pivot, position from the anchors and size.
tw::RectTransform* Place(tw::GameObject* object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                         glm::vec2 position, glm::vec2 size);
// A UI object filling its parent.
tw::GameObject* Node(tw::GameObject* parent, const std::string& name);
// The cell `index` (reading order) of a grid of columns x rows filling the parent, `gap` between cells.
void PlaceInGrid(tw::GameObject* object, int index, int columns, int rows, glm::vec2 gap);

// A root canvas for a 1080 x 1920 portrait layout, on the sky background unless told otherwise.
tw::GameObject* Screen(const std::string& name, int sortingOrder = 0, bool sky = true);
// A rounded, tinted image on the object; `radius` in canvas units; with a soft drop shadow if asked.
tw::Image* RoundedImage(tw::GameObject* object, tw::Color colour, float radius, bool shadow = false);
tw::Image* Disc(tw::GameObject* object, tw::Color colour);

tw::Text* Label(tw::GameObject* parent, const std::string& name, const std::string& text, float size, tw::Color colour,
                tw::TextAnchor alignment = tw::TextAnchor::MiddleCenter, Weight weight = Weight::Bold);

struct ButtonStyle {
    tw::Color fill;
    tw::Color edge; // the darker lower edge that makes it look pressable
    tw::Color text = colour::kTextLight;
    float fontSize = 48.f;
    float radius = 36.f;
};
inline const ButtonStyle kPrimaryButton{colour::kPrimary, colour::kPrimaryEdge};
inline const ButtonStyle kSecondaryButton{colour::kSecondary, colour::kSecondaryEdge};
inline const ButtonStyle kNeutralButton{colour::kNeutral, colour::kNeutralEdge};

// A button with a centred label (child "Label"). The caller places it.
tw::Button* MakeButton(tw::GameObject* parent, const std::string& name, const std::string& label,
                       const ButtonStyle& style);
// A switch with its label on the left (child "Label"); the track shows on/off, the knob slides.
tw::Toggle* MakeToggle(tw::GameObject* parent, const std::string& name, const std::string& label, bool on);
// A white one-line text field (children "Text" and "Placeholder").
tw::InputField* MakeInputField(tw::GameObject* parent, const std::string& name, const std::string& placeholder);

// A dark panel that shows the latest log lines, newest at the bottom, so a developer sees at once what a
// button did.
class LogView : public tw::Component {
public:
    tw::Ref<tw::Text> text;
    int maxLines = 6;
    size_t maxColumns = 64;

    void Awake() override;
    void OnDestroy() override;
    const std::deque<std::string>& shown() const { return lines_; }

private:
    void add(const std::string& line);
    std::deque<std::string> lines_;
    int sink_ = -1;
};

// A log view filling the object.
LogView* MakeLogView(tw::GameObject* object);

// A button of a sample page: the object is named after the operation it runs.
struct Operation {
    std::string name;
    std::string label;
    std::function<void()> run;
};

// A click handler that runs `operation` of `target` for as long as the target lives.
template <class T> std::function<void()> Bound(T* target, void (T::*operation)()) {
    tw::Ref<T> self(target);
    return [self, operation] {
        if (self) ((*self).*operation)();
    };
}

// A developer page: a title and a line under it, a "Menu" button that opens `menuScene` (when that scene
// is registered), the area for the page's controls (`content`) and the log view at the bottom.
struct SamplePage {
    tw::GameObject* root = nullptr;
    tw::GameObject* content = nullptr;
    LogView* log = nullptr;
};
SamplePage MakeSamplePage(const std::string& name, const std::string& title, const std::string& subtitle,
                          const std::string& menuScene);
// One button per operation, in reading order in a grid of `columns` filling the area; a click runs the
// operation.
std::vector<tw::Button*> AddOperationButtons(tw::GameObject* area, const std::vector<Operation>& operations,
                                             int columns, ButtonStyle style);

} // namespace sampleui
