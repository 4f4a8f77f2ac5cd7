// The panels of the simulated ads, in the game's look: a banner along the top and one along the bottom
// edge, a full-screen interstitial and a full-screen rewarded video with its countdown, the last two closed
// by their buttons. They sit on a canvas of their own above the scene's UI and start hidden.
#pragma once

#include "ads/FakeAds.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <string>

// The rewarded video's countdown: the seconds left in a badge, and a caption that says when the reward is
// earned (the countdown clears its text then).
class FakeAdsCountdownText : public FakeAdsText {
public:
    tw::Ref<tw::Text> seconds;
    tw::Ref<tw::GameObject> badge;
    tw::Ref<tw::Text> caption;

    static constexpr const char* kCounting = "Reward in";
    static constexpr const char* kEarned = "Reward earned: close to collect it";

    void SetText(const std::string& text) override;
};

// Builds the panels and a FakeAds (on the canvas object, named `name`) that shows them. Its close buttons
// are "Interstitial/Close" and "RewardVideo/Close"; the countdown is "RewardVideo/Card/Badge/Seconds".
FakeAds* BuildFakeAdsPanels(const std::string& name = "FakeAds", int sortingOrder = 100);
