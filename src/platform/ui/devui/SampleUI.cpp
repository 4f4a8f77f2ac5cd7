/*
 * Builds developer screens entirely from code, with no art files of its own. The shapes are
 * computed from distance functions into one atlas, the sky is a generated gradient, and the fonts
 * come from system folders. Small builders (Node, Label, RoundedImage, Disc) are combined into
 * buttons, toggles, input fields and a log view, and MakeSamplePage arranges such parts into a
 * whole page. The atlas and sky texture are made once and shared by every widget. Screen loads the
 * fonts, so it has to run before labels are made, because a label looks up its font at creation.
 */
#include "platform/ui/devui/SampleUI.h"

#include "platform/core/Scene.h"
#include "platform/core/Utf8.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SwitchKnob.h"

#include <algorithm>
#include <cmath>

namespace sampleui {

namespace {

// Side in pixels of the square cell each shape is drawn in.
constexpr int kShapeSize = 128;
// Corner radius as drawn in the texture; RoundedImage scales from it to the radius a caller wants.
constexpr float kCornerPx = 40.f;
// Must cover the whole curve: the shape starts 1 pixel inside the cell and its corner ends at 41,
// so 48 keeps the curve out of the stretched parts. Two borders take 96 of 128 pixels, leaving 32
// to stretch.
constexpr float kSliceBorderPx = 48.f;
constexpr const char* kAtlasName = "devui";

// Signed distance to the outline, negative inside. At the centre both q values are 0 - 23, so the
// result is -23 - 40 = -63; at x = 127 on the middle row, qx is 40 and the result is 0.
float roundedDistance(float x, float y) {
    const float c = kShapeSize * 0.5f, half = c - 1.f;
    float qx = std::abs(x - c) - (half - kCornerPx), qy = std::abs(y - c) - (half - kCornerPx);
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - kCornerPx;
}

// The radius is 63, one pixel short of the cell's edge, so the soft rim does not run into the
// neighbouring shape.
float discDistance(float x, float y) {
    const float c = kShapeSize * 0.5f;
    return std::hypot(x - c, y - c) - (c - 1.f);
}

// A rounded five-point star: the distance to its outline (straight edges), less a rounding radius.
float starDistance(float x, float y) {
    // The corners are pulled in by the rounding radius, to 53 and 24 pixels, and the subtraction
    // at the end grows the outline back by 5. That growth is what rounds the tips.
    const float c = kShapeSize * 0.5f, outer = c - 6.f, inner = outer * 0.5f, round = 5.f;
    // Flips y so the first tip points towards row 0. The 4 pixel shift balances the star, which
    // reaches 58 up but only about 48 down: it covers roughly rows 10 to 116.
    glm::vec2 p{x - c, c - y + 4.f};
    glm::vec2 corners[10];
    for (int k = 0; k < 10; ++k) {
        // Starts at a quarter turn and steps 36 degrees, alternating outer tips with inner
        // notches.
        float a = 1.5707963f + k * 0.6283185f;
        float r = (k % 2 ? inner : outer) - round;
        corners[k] = {r * std::cos(a), r * std::sin(a)};
    }
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is covered too.
    for (int i = 0, j = 9; i < 10; j = i++) {
        glm::vec2 a = corners[j], b = corners[i], e = b - a, w = p - a;
        // Clamping t keeps the nearest point on the edge itself, not on the endless line through
        // it.
        float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        best = std::min(best, glm::length(w - e * t));
        // Even-odd test: each edge crossed to the right of the point flips inside. The first
        // condition skips horizontal edges, so the division never has a zero divisor.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return (inside ? -best : best) - round;
}

// The page of the shapes: rounded rectangle, disc and star side by side, white, antialiased by coverage.
std::shared_ptr<tw::SpriteAtlas> makeShapes() {
    // The order here has to match names below, and the rounded rectangle has to stay first because
    // the border is given to index 0.
    float (*const shapes[])(float, float) = {roundedDistance, discDistance, starDistance};
    const char* const names[] = {"rounded", "disc", "star"};
    const int count = 3;
    auto page = std::make_shared<tw::Texture>(kShapeSize * count, kShapeSize);
    auto& px = page->mutablePixels();
    for (int y = 0; y < kShapeSize; ++y)
        for (int x = 0; x < kShapeSize * count; ++x) {
            // Samples at pixel centres, with x taken relative to the shape's own cell.
            float outside = shapes[x / kShapeSize](static_cast<float>(x % kShapeSize) + 0.5f, y + 0.5f);
            uint8_t* p = &px[(static_cast<size_t>(y) * kShapeSize * count + x) * 4];
            // Fully transparent pixels are white as well, so blending between neighbouring pixels
            // does not darken the rim.
            p[0] = p[1] = p[2] = 255;
            // Turns distance into a one-pixel ramp: half a pixel inside gives 255, on the outline
            // 128, half a pixel outside 0.
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(0.5f - outside, 0.f, 1.f) * 255.f));
        }
    page->setName(kAtlasName);
    auto atlas = std::make_shared<tw::SpriteAtlas>(kAtlasName, page);
    for (int i = 0; i < count; ++i) {
        auto s = std::make_shared<tw::Sprite>(page, float(i * kShapeSize), 0.f, float(kShapeSize), float(kShapeSize));
        s->setName(names[i]);
        // Only the rounded rectangle is stretched in slices; the disc and star keep the border
        // they were created with.
        if (i == 0) std::fill(std::begin(s->border), std::end(s->border), kSliceBorderPx);
        atlas->AddSprite(s);
    }
    return atlas;
}

const char* const kLatoFolder = "/usr/share/fonts/truetype/lato/";
// Faces tried for characters Lato lacks: symbols first, then Chinese (the SDK samples' texts are Chinese).
const char* const kFallbackFonts[][2] = {
    {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"WenQuanYiMicroHei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
    {"NotoSansCJK", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
    {"DroidSansFallback", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
};

// The name serves both as the file name under kLatoFolder and as the key in the font registry, so
// the two cannot drift apart.
const char* weightName(Weight w) {
    switch (w) {
    case Weight::Regular: return "Lato-Regular";
    case Weight::Bold: return "Lato-Bold";
    case Weight::Black: return "Lato-Black";
    }
    return "Lato-Bold";
}

// Does nothing for a name already registered, which lets EnsureFonts run for every screen. A
// missing file or a failed load is passed over quietly.
void addFont(const std::string& name, const std::string& path) {
    if (tw::FontRegistry::Find(name) || !tw::files::Exists(path)) return;
    if (auto font = tw::Font::FromFile(path, name)) tw::FontRegistry::Add(name, font);
}

} // namespace

const std::shared_ptr<tw::SpriteAtlas>& ShapesAtlas() {
    static const std::shared_ptr<tw::SpriteAtlas> atlas = makeShapes();
    // The atlas is built once, but its registration is checked on each call and restored if the
    // registry no longer holds this one.
    if (tw::SpriteAtlasRegistry::Find(kAtlasName) != atlas) tw::SpriteAtlasRegistry::Add(kAtlasName, atlas);
    return atlas;
}

std::shared_ptr<tw::Sprite> RoundedSprite() { return ShapesAtlas()->FindSprite("rounded"); }

std::shared_ptr<tw::Sprite> CircleSprite() { return ShapesAtlas()->FindSprite("disc"); }

std::shared_ptr<tw::Sprite> StarSprite() { return ShapesAtlas()->FindSprite("star"); }

std::shared_ptr<tw::Texture> SkyTexture() {
    static const std::shared_ptr<tw::Texture> texture = [] {
        // One pixel wide is enough because the colour changes only from row to row; Screen
        // stretches it over the background.
        const int h = 64;
        auto t = std::make_shared<tw::Texture>(1, h);
        auto& px = t->mutablePixels();
        for (int y = 0; y < h; ++y) {
            // Dividing by h - 1 makes the last row exactly the bottom colour: row 63 gives t = 1.
            tw::Color c = tw::Color::Lerp(colour::kSkyTop, colour::kSkyBottom, static_cast<float>(y) / (h - 1));
            uint32_t packed = c.rgba8();
            std::copy_n(reinterpret_cast<const uint8_t*>(&packed), 4, &px[static_cast<size_t>(y) * 4]);
        }
        t->setName("sky");
        return t;
    }();
    return texture;
}

void EnsureFonts() {
    for (Weight w : {Weight::Bold, Weight::Regular, Weight::Black})
        addFont(weightName(w), std::string(kLatoFolder) + weightName(w) + ".ttf");
    for (auto& [name, path] : kFallbackFonts) addFont(name, path);
    // Warns only when no face at all could be had; a single missing file is not reported.
    if (!tw::FontRegistry::Default()) tw::Log::Warning("No UI font found: the developer scenes show no text");
}

// Falls back to the default font when the weight is not registered. With no fonts at all the
// result can be null.
std::shared_ptr<tw::Font> FontOf(Weight weight) {
    if (auto f = tw::FontRegistry::Find(weightName(weight))) return f;
    return tw::FontRegistry::Default();
}

tw::RectTransform* Place(tw::GameObject* object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                         glm::vec2 position, glm::vec2 size) {
    // Reuses a transform the object already has, so a node made by Label can be placed again with
    // its stretch replaced.
    auto* r = object->GetComponent<tw::RectTransform>();
    if (!r) r = object->AddComponent<tw::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

tw::GameObject* Node(tw::GameObject* parent, const std::string& name) {
    tw::GameObject* o = tw::GameObject::Create(name, parent);
    o->AddComponent<tw::RectTransform>()->Stretch();
    return o;
}

// Cells fill row by row from the top left, while anchors count upwards from the bottom. Index 4
// with 3 columns and 2 rows is column 1, row 1: x from 1/3 to 2/3, y from 0 to 1/2. The gap is
// taken off the cell as a negative size. Columns and rows must not be zero.
void PlaceInGrid(tw::GameObject* object, int index, int columns, int rows, glm::vec2 gap) {
    float c = static_cast<float>(index % columns), r = static_cast<float>(index / columns);
    float w = 1.f / columns, h = 1.f / rows;
    Place(object, {c * w, 1.f - (r + 1) * h}, {(c + 1) * w, 1.f - r * h}, {0.5f, 0.5f}, {0.f, 0.f}, -gap);
}

tw::GameObject* Screen(const std::string& name, int sortingOrder, bool sky) {
    EnsureFonts();
    tw::GameObject* root = tw::GameObject::Create(name);
    auto* canvas = root->AddComponent<tw::Canvas>();
    canvas->sortingOrder = sortingOrder;
    root->AddComponent<tw::RectTransform>();
    if (!sky) return root;
    tw::GameObject* background = Node(root, "Background");
    auto* image = background->AddComponent<tw::RawImage>();
    image->texture = SkyTexture();
    // The sky must not be a raycast target, or it would count as UI under the pointer wherever no
    // widget lies.
    image->raycastTarget = false;
    return root;
}

tw::Image* RoundedImage(tw::GameObject* object, tw::Color c, float radius, bool shadow) {
    auto* image = object->AddComponent<tw::Image>();
    image->sprite = RoundedSprite();
    image->type = tw::Image::Type::Sliced;
    // A radius of 20 gives 40 / 20 = 2, so the drawn corner comes out at half its texture size.
    // The lower limit of 1 prevents a division by zero.
    image->pixelsPerUnitMultiplier = kCornerPx / std::max(radius, 1.f);
    image->color = c;
    if (shadow) {
        auto* s = object->AddComponent<tw::Shadow>();
        s->effectColor = colour::kPanelShadow;
        s->effectDistance = {0.f, -10.f};
    }
    return image;
}

tw::Image* Disc(tw::GameObject* object, tw::Color c) {
    auto* image = object->AddComponent<tw::Image>();
    image->sprite = CircleSprite();
    image->color = c;
    return image;
}

tw::Text* Label(tw::GameObject* parent, const std::string& name, const std::string& text, float size, tw::Color c,
                tw::TextAnchor alignment, Weight weight) {
    tw::GameObject* o = Node(parent, name);
    auto* t = o->AddComponent<tw::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->alignment = alignment;
    // Chosen once here; fonts registered later do not change this label.
    t->font = FontOf(weight);
    // Lets a press reach the widget beneath the caption.
    t->raycastTarget = false;
    // One line, shrunk to fit rather than wrapped.
    t->horizontalOverflow = tw::Text::HorizontalOverflow::Overflow;
    // The size may fall to half of what was asked, so 44 can shrink to 22 but no further.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = size * 0.5f;
    t->resizeTextMaxSize = size;
    return t;
}

tw::Button* MakeButton(tw::GameObject* parent, const std::string& name, const std::string& label,
                       const ButtonStyle& style) {
    tw::GameObject* o = tw::GameObject::Create(name, parent);
    o->AddComponent<tw::RectTransform>();
    tw::Image* face = RoundedImage(o, style.fill, style.radius);
    // The darker lower edge: a copy of the face drawn beneath it.
    auto* edge = o->AddComponent<tw::Shadow>();
    edge->effectColor = style.edge;
    edge->effectDistance = {0.f, -8.f};
    auto* button = o->AddComponent<tw::Button>();
    button->targetGraphic = face;
    button->colors.disabledColor = {0.62f, 0.64f, 0.75f, 0.45f};
    tw::Text* caption = Label(o, "Label", label, style.fontSize, style.text);
    // Raised by 2 to sit centred on the face rather than on face and lower edge together, and
    // inset so long captions keep off the rounded sides.
    Place(&caption->gameObject(), {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 2.f}, {-16.f, -12.f});
    return button;
}

tw::Toggle* MakeToggle(tw::GameObject* parent, const std::string& name, const std::string& label, bool on) {
    tw::GameObject* o = tw::GameObject::Create(name, parent);
    o->AddComponent<tw::RectTransform>();
    // The whole row takes the touch, not only the switch.
    auto* hit = o->AddComponent<tw::Image>();
    // Clear but still a raycast target. The caption, track, fill and knob below all switch
    // raycastTarget off, so this image is what the pointer meets.
    hit->color = tw::Color::Clear();
    auto* toggle = o->AddComponent<tw::Toggle>();
    toggle->transition = tw::Selectable::Transition::None;

    tw::Text* caption = Label(o, "Label", label, 44.f, colour::kTextLight, tw::TextAnchor::MiddleLeft);
    // Gives up 200 on the right: 160 for the track and 40 as a gap.
    Place(&caption->gameObject(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.5f}, {0.f, 0.f}, {-200.f, 0.f});

    tw::GameObject* track = tw::GameObject::Create("Track", o);
    Place(track, {1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f}, {160.f, 84.f});
    // Radius 42 is half the track's height of 84, which makes the ends full half circles.
    RoundedImage(track, colour::kToggleOff, 42.f)->raycastTarget = false;
    tw::GameObject* fill = Node(track, "On");
    tw::Image* onLook = RoundedImage(fill, colour::kPrimary, 42.f);
    onLook->raycastTarget = false;
    // The coloured fill covers the grey track exactly and is the graphic that the toggle controls.
    toggle->graphic = onLook;

    tw::GameObject* knob = tw::GameObject::Create("Knob", track);
    Place(knob, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {68.f, 68.f});
    Disc(knob, colour::kPanel)->raycastTarget = false;
    auto* slide = knob->AddComponent<tw::SwitchKnob>();
    slide->toggle = toggle;
    slide->knob = knob->GetComponent<tw::RectTransform>();
    // At 38 from the centre the 68 wide knob reaches 72 of the track's 80, leaving 8, the same as
    // above and below it: (84 - 68) / 2.
    slide->offX = -38.f;
    slide->onX = 38.f;
    // Set last, once the fill and knob are attached to the toggle.
    toggle->SetIsOnWithoutNotify(on);
    return toggle;
}

tw::InputField* MakeInputField(tw::GameObject* parent, const std::string& name, const std::string& placeholder) {
    tw::GameObject* o = tw::GameObject::Create(name, parent);
    o->AddComponent<tw::RectTransform>();
    tw::Image* face = RoundedImage(o, colour::kPanel, 30.f);
    auto* field = o->AddComponent<tw::InputField>();
    field->targetGraphic = face;
    field->pressScale = 1.f;

    tw::Text* hint =
        Label(o, "Placeholder", placeholder, 44.f, colour::kMuted, tw::TextAnchor::MiddleLeft, Weight::Regular);
    tw::Text* text = Label(o, "Text", "", 44.f, colour::kTextDark, tw::TextAnchor::MiddleLeft);
    for (tw::Text* t : {hint, text}) {
        // Typed text keeps its size instead of shrinking as it grows. Hint and text share one
        // rectangle and alignment, so typing starts where the hint stood.
        t->resizeTextForBestFit = false;
        Place(&t->gameObject(), {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-56.f, 0.f});
    }
    field->textComponent = text;
    field->placeholder = hint;
    return field;
}

void LogView::Awake() {
    // The sink holds a Ref and tests it on each line, so a line logged after the view is gone is
    // dropped.
    sink_ = tw::Log::AddSink([self = tw::Ref<LogView>(this)](const tw::LogLine& line) {
        if (self) self->add(line.text);
    });
}

void LogView::OnDestroy() {
    if (sink_ >= 0) tw::Log::RemoveSink(sink_);
    // -1 means no sink, so a second call removes nothing.
    sink_ = -1;
}

void LogView::add(const std::string& line) {
    // Cut by code points so a Chinese line is never split inside a character.
    std::u32string cps = tw::DecodeUtf8(line.substr(0, line.find('\n')));
    // The ellipsis counts as a column: with maxColumns 10, a 12-character line keeps 9 characters
    // and gains the mark.
    if (cps.size() > maxColumns) cps = cps.substr(0, maxColumns - 1) + U"\u2026";
    lines_.push_back(tw::EncodeUtf8(cps));
    while (static_cast<int>(lines_.size()) > maxLines) lines_.pop_front();
    // Lines that arrive before text is set stay in lines_ and appear when the next one is added.
    if (!text) return;
    std::string joined;
    for (const std::string& l : lines_) joined += (joined.empty() ? "" : "\n") + l;
    text->text = joined;
}

LogView* MakeLogView(tw::GameObject* object) {
    RoundedImage(object, colour::kPanelDark, 32.f)->raycastTarget = false;
    object->AddComponent<tw::RectMask2D>();
    // Anchored at the lower left so the newest line sits at the bottom, and older lines are the
    // ones that run out of the mask at the top.
    tw::Text* t = Label(object, "Lines", "", 30.f, colour::kTextLight, tw::TextAnchor::LowerLeft, Weight::Regular);
    // Otherwise the lines would shrink as the log fills.
    t->resizeTextForBestFit = false;
    t->horizontalOverflow = tw::Text::HorizontalOverflow::Overflow;
    Place(&t->gameObject(), {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-48.f, -36.f});
    auto* view = object->AddComponent<LogView>();
    view->text = t;
    return view;
}

SamplePage MakeSamplePage(const std::string& name, const std::string& title, const std::string& subtitle,
                          const std::string& menuScene) {
    SamplePage page;
    page.root = Screen(name);
    tw::Text* heading =
        Label(page.root, "Title", title, 80.f, colour::kTextLight, tw::TextAnchor::MiddleCenter, Weight::Black);
    // Leaves 220 free on each side, just the space the Menu button takes: 40 from the edge plus
    // 180 wide.
    Place(&heading->gameObject(), {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -40.f}, {-440.f, 100.f});
    tw::Text* line =
        Label(page.root, "Subtitle", subtitle, 36.f, colour::kMuted, tw::TextAnchor::MiddleCenter, Weight::Regular);
    Place(&line->gameObject(), {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -140.f}, {-80.f, 50.f});

    // An empty scene name gives a page without a Menu button.
    if (!menuScene.empty()) {
        tw::Button* menu = MakeButton(page.root, "Menu", "Menu",
                                      {colour::kPanelDark, colour::kSkyBottom, colour::kTextLight, 36.f, 30.f});
        Place(&menu->gameObject(), {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {40.f, -44.f}, {180.f, 92.f});
        // The name is captured by value because the listener outlives this call. The scene is
        // looked up at the click, so an unknown name is reported then and the page stays.
        menu->onClick.AddListener([menuScene] {
            int index = tw::SceneManager::BuildIndexOf(menuScene);
            if (index < 0)
                tw::Log::Error("No scene named " + menuScene + " in this build");
            else
                tw::SceneManager::LoadSceneAsync(index, tw::LoadSceneMode::Single);
        });
    }

    page.content = tw::GameObject::Create("Content", page.root);
    // The height gives up 660 and the shift of 110 splits it into 220 above and 440 below. The
    // subtitle ends 190 from the top and the log reaches 370 from the bottom, so both stay clear
    // of the content.
    Place(page.content, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 110.f}, {-80.f, -660.f});
    tw::GameObject* log = tw::GameObject::Create("Log", page.root);
    Place(log, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 40.f}, {-80.f, 330.f});
    page.log = MakeLogView(log);
    return page;
}

std::vector<tw::Button*> AddOperationButtons(tw::GameObject* area, const std::vector<Operation>& operations,
                                             int columns, ButtonStyle style) {
    std::vector<tw::Button*> buttons;
    // Rounds up so a part-filled last row counts: 7 operations in 3 columns give 9 / 3 = 3 rows.
    // Columns must be at least 1; an empty list gives 0 rows, but then nothing is placed.
    int rows = (static_cast<int>(operations.size()) + columns - 1) / columns;
    for (size_t i = 0; i < operations.size(); ++i) {
        const Operation& op = operations[i];
        tw::Button* b = MakeButton(area, op.name, op.label, style);
        PlaceInGrid(&b->gameObject(), static_cast<int>(i), columns, rows, {20.f, 20.f});
        b->onClick.AddListener(op.run);
        // Keeps the order of operations, so a caller can match buttons to operations by index.
        buttons.push_back(b);
    }
    return buttons;
}

} // namespace sampleui
