// The finish screen: the title, the star row revealed one star at a time, and the next and again buttons.
#pragma once

#include "platform/ui/Animator.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/UIBase.h"

#include <vector>

class UIFinish : public UIBase<UIFinish> {
public:
    tw::Ref<tw::Text> txtTitle;
    tw::Ref<tw::Button> btnNext;
    tw::Ref<tw::Text> txtNext;
    tw::Ref<tw::Button> btnAgain;
    tw::Ref<tw::Text> txtAgain;
    // The star row in display order; each plays "starScale" on its own star picture.
    std::vector<tw::Ref<tw::Animator>> imgStarList;

    static constexpr double kStarMilliseconds = 300;

    static void Fields(tw::FieldTable<UIFinish>& f);

    // Starts the row and returns; it goes on by itself, also on a hidden screen.
    void refreshStar();
    void OnNext();
    void OnAgain();

protected:
    void SetUp() override;
    void Refresh() override;
};
