/*
 * Builds the simulated ad screen in code: one canvas with a FakeAds component, two banners, an
 * interstitial and a rewarded video, wired to their close buttons. The panels start inactive, and
 * FakeAds alone decides when they show and which events follow. The rewarded video also gets a
 * countdown row, which FakeAds drives through FakeAdsCountdownText without knowing its widgets.
 */
#include "ads/FakeAdsPanels.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/devui/SampleUI.h"

namespace {

namespace ui = sampleui;

// Used both when the caption is built and when counting resumes, so the two layouts agree.
constexpr float kCaptionShift = -70.f;

// With zero offset and size the rectangle is given by the anchors alone, as fractions of the
// parent, and scales with it.
tw::GameObject* box(tw::GameObject* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax) {
    tw::GameObject* o = tw::GameObject::Create(name, parent);
    ui::Place(o, anchorMin, anchorMax, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    return o;
}

// The small "AD" chip every simulated ad carries.
void adTag(tw::GameObject* parent, glm::vec2 anchor, glm::vec2 position) {
    tw::GameObject* tag = tw::GameObject::Create("Tag", parent);
    // One point serves as both anchors and pivot, so the chip's own edge or corner sits at that
    // point of the parent, moved by position. Anchor {0, 1} with {40, -40} puts its top left
    // corner 40 in and 40 down.
    ui::Place(tag, anchor, anchor, anchor, position, {104.f, 60.f});
    ui::RoundedImage(tag, ui::colour::kNeutral, 20.f)->raycastTarget = false;
    ui::Label(tag, "Text", "AD", 34.f, ui::colour::kTextLight);
}

tw::GameObject* banner(tw::GameObject* canvas, const std::string& name, bool top) {
    tw::GameObject* o = tw::GameObject::Create(name, canvas);
    float y = top ? 1.f : 0.f;
    // The anchors span the full width, so -48 is relative to the parent and leaves 24 on each
    // side; the offset's sign turns with y to keep the same 24 from the top or bottom edge.
    ui::Place(o, {0.f, y}, {1.f, y}, {0.5f, y}, {0.f, top ? -24.f : 24.f}, {-48.f, 168.f});
    ui::RoundedImage(o, ui::Rgb(0x23264A), 36.f, true);
    adTag(o, {0.f, 0.5f}, {32.f, 0.f});
    tw::Text* text = ui::Label(o, "Text", "Tiltwise: tilt, roll, collect the stars", 44.f, ui::colour::kTextLight,
                               tw::TextAnchor::MiddleLeft);
    // The text starts at 164, which is the chip's 32 inset plus its 104 width plus a gap of 28.
    // The -200 then leaves 36 free on the right. This line takes the upper half of the banner, the
    // note the lower.
    ui::Place(&text->gameObject(), {0.f, 0.5f}, {1.f, 1.f}, {0.f, 0.5f}, {164.f, -6.f}, {-200.f, -12.f});
    tw::Text* note = ui::Label(o, "Note", "simulated banner", 30.f, ui::colour::kMuted, tw::TextAnchor::MiddleLeft,
                               ui::Weight::Regular);
    ui::Place(&note->gameObject(), {0.f, 0.f}, {1.f, 0.5f}, {0.f, 0.5f}, {164.f, 10.f}, {-200.f, -20.f});
    o->SetActive(false);
    return o;
}

// A full-screen panel: a dim over everything (it takes every touch), a white card with the ad's art, and a
// round close button at the card's top right corner.
tw::GameObject* fullScreen(tw::GameObject* canvas, const std::string& name, const std::string& title,
                           const std::string& kind, const std::string& body, tw::Button*& close) {
    tw::GameObject* panel = ui::Node(canvas, name);
    panel->AddComponent<tw::Image>()->color = ui::Rgb(0x151836, 0.92f);

    tw::GameObject* card = tw::GameObject::Create("Card", panel);
    ui::Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {880.f, 1320.f});
    // Takes no touches, so a tap on the card falls to the dim behind it and not to the game.
    ui::RoundedImage(card, ui::colour::kPanel, 48.f, true)->raycastTarget = false;
    adTag(card, {0.f, 1.f}, {40.f, -40.f});

    // On the 880 by 1320 card this comes to about 757 by 541; the ball and star fractions below
    // are of that area.
    tw::GameObject* art = box(card, "Art", {0.07f, 0.46f}, {0.93f, 0.87f});
    ui::RoundedImage(art, ui::colour::kPrimary, 40.f)->raycastTarget = false;
    tw::GameObject* ball = box(art, "Ball", {0.16f, 0.2f}, {0.52f, 0.74f});
    ui::Disc(ball, ui::colour::kPanel)->raycastTarget = false;
    tw::GameObject* shine = box(ball, "Shine", {0.2f, 0.55f}, {0.45f, 0.8f});
    ui::Disc(shine, ui::Rgb(0xD9DCEF))->raycastTarget = false;
    tw::GameObject* star = box(art, "Star", {0.58f, 0.36f}, {0.86f, 0.8f});
    auto* starImage = star->AddComponent<tw::Image>();
    starImage->sprite = ui::StarSprite();
    starImage->color = ui::colour::kStar;
    // The star's box is about 212 by 238, so without this the sprite would be stretched in height.
    starImage->preserveAspect = true;
    starImage->raycastTarget = false;

    tw::Text* heading =
        ui::Label(card, "Title", title, 88.f, ui::colour::kTextDark, tw::TextAnchor::MiddleCenter, ui::Weight::Black);
    ui::Place(&heading->gameObject(), {0.f, 0.33f}, {1.f, 0.43f}, {0.5f, 0.5f}, {0.f, 0.f}, {-80.f, 0.f});
    tw::Text* text =
        ui::Label(card, "Body", body, 42.f, ui::colour::kMuted, tw::TextAnchor::MiddleCenter, ui::Weight::Regular);
    ui::Place(&text->gameObject(), {0.f, 0.25f}, {1.f, 0.32f}, {0.5f, 0.5f}, {0.f, 0.f}, {-80.f, 0.f});

    tw::Text* note = ui::Label(card, "Note", "simulated " + kind, 30.f, ui::colour::kMuted,
                               tw::TextAnchor::MiddleCenter, ui::Weight::Regular);
    // Covers heights 36 to 80 from the card's bottom edge; the rewarded video's countdown row
    // starts above it, at 100.
    ui::Place(&note->gameObject(), {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 36.f}, {-80.f, 44.f});

    close = ui::MakeButton(panel, "Close", "\u00D7",
                           {ui::colour::kPanelDark, ui::colour::kSkyBottom, ui::colour::kTextLight, 84.f, 60.f});
    // Measured from the panel's centre, where the card's corner is at (440, 660). The button's
    // centre lies 20 inside it both ways, and with a half size of 62 it sticks out 42 past the
    // card's edges.
    ui::Place(&close->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {420.f, 640.f}, {124.f, 124.f});
    // Relies on MakeButton having put an Image on the button's own object; the result is not
    // checked.
    close->gameObject().GetComponent<tw::Image>()->sprite = ui::CircleSprite();
    close->gameObject().GetComponent<tw::Image>()->type = tw::Image::Type::Simple;
    panel->SetActive(false);
    return panel;
}

} // namespace

// Empty text is the sign that the video was watched to its end. With a length of 5, FakeAds sends
// "5" down to "1" and then "", which hides the badge and switches the caption to kEarned. The next
// showing's first number brings the counting look back. Each of the three widgets may be absent.
void FakeAdsCountdownText::SetText(const std::string& text) {
    if (seconds) seconds->text = text;
    if (badge) badge->SetActive(!text.empty());
    if (!caption) return;
    caption->text = text.empty() ? kEarned : kCounting;
    // Centred on the card once the badge is gone, beside it while counting.
    if (auto* r = caption->gameObject().GetComponent<tw::RectTransform>())
        r->anchoredPosition.x = text.empty() ? 0.f : kCaptionShift;
}

// The canvas object holds the returned component. FakeAds::instance is filled by its Start, not
// here, so use the returned pointer until then.
FakeAds* BuildFakeAdsPanels(const std::string& name, int sortingOrder) {
    ui::ShapesAtlas();
    tw::GameObject* canvas = ui::Screen(name, sortingOrder, false);
    auto* fake = canvas->AddComponent<FakeAds>();
    fake->TopBanner = banner(canvas, "TopBanner", true);
    fake->BottomBanner = banner(canvas, "BottomBanner", false);

    tw::Button* closeInterstitial = nullptr;
    fake->Interstitial = fullScreen(canvas, "Interstitial", "Tiltwise", "interstitial",
                                    "Tilt your phone, roll the ball, collect every star", closeInterstitial);
    tw::Button* closeReward = nullptr;
    tw::GameObject* reward = fullScreen(canvas, "RewardVideo", "Rewarded video", "rewarded video",
                                        "Watch to the end for your reward", closeReward);
    fake->RewardVideo = reward;

    // The countdown row at the bottom of the card: caption, then the seconds in an orange badge.
    tw::GameObject* card = reward->Find("Card");
    // Looks after the three widgets made below; the card they hang on is found by the name
    // fullScreen gives it, so the two names must match.
    auto countdown = std::make_shared<FakeAdsCountdownText>();
    tw::Text* caption = ui::Label(card, "Caption", FakeAdsCountdownText::kCounting, 48.f, ui::colour::kTextDark,
                                  tw::TextAnchor::MiddleCenter);
    ui::Place(&caption->gameObject(), {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {kCaptionShift, 110.f}, {-240.f, 120.f});
    tw::GameObject* badge = tw::GameObject::Create("Badge", card);
    // Bottom 100 and height 140 put the badge's centre at 170, level with the caption's, whose
    // bottom is 110 and height 120.
    ui::Place(badge, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f}, {230.f, 100.f}, {140.f, 140.f});
    ui::Disc(badge, ui::colour::kSecondary)->raycastTarget = false;
    // Empty until the countdown's first step writes the full length.
    tw::Text* seconds =
        ui::Label(badge, "Seconds", "", 72.f, ui::colour::kTextLight, tw::TextAnchor::MiddleCenter, ui::Weight::Black);
    countdown->seconds = seconds;
    countdown->badge = badge;
    countdown->caption = caption;
    fake->rewardVideoCountTimeText = countdown;

    // The listeners hold this reference instead of the raw pointer, so a click after the component
    // is gone does nothing.
    tw::Ref<FakeAds> self(fake);
    closeInterstitial->onClick.AddListener([self] {
        if (self) self->OnCloseInterstitial();
    });
    // The button works during the countdown too; FakeAds then raises the interrupt event instead
    // of the complete one.
    closeReward->onClick.AddListener([self] {
        if (self) self->OnClickCloseRewardVideo();
    });
    return fake;
}
