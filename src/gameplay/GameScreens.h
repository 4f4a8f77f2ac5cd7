// The screens the level controller opens and closes as a level loads, begins and ends, and the star counter a
// caught star flies to. They live on the ui floor above it, which sets itself here at start-up; without them
// (the gameplay tests) the game plays unseen.
#pragma once

#include "gameplay/ViewFit.h"

#include <vector>

class GameScreens {
public:
    static inline GameScreens* inst = nullptr;

    virtual void ShowHome() = 0;
    virtual void ShowGame() = 0;
    virtual void HideGame() = 0;
    virtual void ShowFinish() = 0;
    // The `starNum`-th star of the level was caught at `worldAt`.
    virtual void GetStar(int starNum, const glm::vec3& worldAt) = 0;
    // Where the in-game display's controls are on screen (shown or not): the maze is framed clear of them.
    virtual std::vector<ScreenBox> PlayControls() = 0;

protected:
    GameScreens() = default;
    ~GameScreens() = default;
};
