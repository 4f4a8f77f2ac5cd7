// The screens as the level controller reaches them (GameScreens): each call goes to the live screen, if any.
#pragma once

#include "gameplay/GameScreens.h"

class UIScreens final : public GameScreens {
public:
    // Makes the screens the level controller's, once at start-up (with the screen components).
    static void Install();

    void ShowHome() override;
    void ShowGame() override;
    void HideGame() override;
    void ShowFinish() override;
    void GetStar(int starNum, const glm::vec3& worldAt) override;
    std::vector<ScreenBox> PlayControls() override;
};
