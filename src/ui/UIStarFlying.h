// A star flying across the in-game display from where it was collected to its slot. The display keeps one
// hidden original and flies a copy of it per collected star.
#pragma once

#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"

#include "platform/core/Math.h"

class UIStarOne;

class UIStarFlying : public tw::Component {
public:
    // The picture that moves: the image on this object unless the template names another.
    tw::Ref<tw::Image> starImg;
    // Progress per second squared: the flight accelerates from rest and lasts sqrt(1 / flySpd) seconds.
    float flySpd = 3.f;
    // Local points of the display's rectangle.
    glm::vec2 at{0.f};
    glm::vec2 to{0.f};
    tw::Ref<UIStarOne> star;

    static void Fields(tw::FieldTable<UIStarFlying>& f) { f.field("flySpd", &UIStarFlying::flySpd); }

    void Awake() override;

    // Starts the flight and returns; at its end the slot lights and this copy is destroyed.
    void BeginFlying(UIStarOne* slot, glm::vec2 from, glm::vec2 target);
    // Ends when the star has arrived.
    tw::Task<void> Flying();

private:
    void place(glm::vec2 p);
};
