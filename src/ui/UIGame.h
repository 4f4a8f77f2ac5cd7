// The in-game display: the level caption, the tip of the first seconds and the star slots that collected
// stars fly to.
#pragma once

#include "gameplay/ViewFit.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/UIBase.h"
#include "ui/UIStarFlying.h"
#include "ui/UIStarOne.h"

#include "platform/core/Math.h"

#include <vector>

class UIGame : public UIBase<UIGame> {
public:
    // Flying stars are placed under it; every flight point is a local point of it.
    tw::Ref<tw::RectTransform> rectTrans;
    tw::Ref<tw::Text> txtLevel;
    tw::Ref<tw::Button> btnSetting;
    tw::Ref<tw::RectTransform> tipRect;
    tw::Ref<tw::Text> txtTip;
    // Never shown itself, only copied.
    tw::Ref<UIStarFlying> starFlying;
    std::vector<tw::Ref<UIStarOne>> starsList;
    // What covers the maze while a level is played: the caption, the star slots, the buttons, the tip.
    std::vector<tw::Ref<tw::RectTransform>> controls;

    static constexpr int kSlots = 3;
    static constexpr double kTipMilliseconds = 3000;
    // The landscape arrangement, in canvas units: the distance from the screen's edges, the tip's size.
    static constexpr float kSideInset = 48.f;
    static constexpr float kLandscapeTipWidth = 720.f, kLandscapeTipHeight = 250.f;

    static void Fields(tw::FieldTable<UIGame>& f);

    // Show (of the base) shows the display and the tip; the tip hides by itself three seconds later.
    void Hide() override;
    void resetStar();
    // The `no`-th star of this level (from 1) was collected at `worldAt`.
    void GetStar(int no, const glm::vec3& worldAt);
    void OnSetting();

    // The screen rectangles of `controls`, in pixels, whether they are shown now or not, arranged for the
    // screen's orientation first.
    std::vector<ScreenBox> ControlBoxes();
    // A landscape screen has room at the sides, not above and below the maze: the caption and the star slots
    // go to the top-left corner under the map button, the tip to the bottom-left; portrait keeps the template's.
    void ArrangeForScreen();

    // A screen point as a local point of rectTrans.
    glm::vec2 ScreenToLocal(glm::vec2 screen) const;

protected:
    void SetUp() override;
    void Refresh() override;

private:
    // The stand-in tilt of a device without a gyroscope has been explained.
    bool toldStandIn_ = false;
    struct Placement {
        tw::Ref<tw::RectTransform> rect;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    // The template's portrait placements of the caption, the star slots and the tip, taken once.
    std::vector<Placement> portrait_;
    int arrangedLandscape_ = -1;
};
