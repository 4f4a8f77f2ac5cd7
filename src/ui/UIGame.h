// The in-game display: the level caption, the tip and the star slots that collected stars fly to.
#pragma once

#include "ui/UIBase.h"

#include <glm/glm.hpp>

class UIGame : public UIBase<UIGame> {
public:
    // A star was collected (`number` from 1) at this world position.
    virtual void GetStar(int number, const glm::vec3& worldPosition) {
        (void)number;
        (void)worldPosition;
    }
};
