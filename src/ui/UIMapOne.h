// One cell of the level map: the level's number and card, its stars, or the lock of a level not reached yet.
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <vector>

class UIMapOne : public tw::Component {
public:
    tw::Ref<tw::Button> btnLevel;
    tw::Ref<tw::Image> imgBtnLevel;
    tw::Ref<tw::Text> txtLevel;
    std::vector<tw::Ref<tw::Image>> imgStarList;
    tw::Ref<tw::RectTransform> rectStars;
    // The lock, shown only on locked cells.
    tw::Ref<tw::Image> imgNew;
    // The ring around the player's current level.
    tw::Ref<tw::Image> imgCurrent;
    // The number's colour on the current level's light card, and on the dark cards of the others.
    tw::Color numberOnCurrent{0.137f, 0.149f, 0.290f, 1.f};
    tw::Color numberOnOpen = tw::Color::White();
    tw::Color numberOnLocked{0.549f, 0.569f, 0.780f, 1.f};
    int idx = 0;

    static void Fields(tw::FieldTable<UIMapOne>& f);

    void InitMapOne(int id);
    void OnClickLevel();
};
