#include "ui/UIStarFlying.h"

#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"
#include "platform/tasks/Waits.h"
#include "ui/UIStarOne.h"

#include <algorithm>

namespace {

// Not a routine of the copy: a flight goes on while the display is hidden, as long as the copy exists.
tw::Task<void> fly(tw::Ref<UIStarFlying> self) {
    co_await self->Flying();
    if (!self) co_return;
    if (self->star) self->star->ShowEffect();
    tw::Destroy(&self->gameObject());
}

} // namespace

void UIStarFlying::Awake() {
    if (!starImg) starImg = gameObject().GetComponent<tw::Image>();
}

void UIStarFlying::place(glm::vec2 p) {
    if (starImg)
        if (auto* rect = starImg->rectTransform()) rect->anchoredPosition = p;
}

void UIStarFlying::BeginFlying(UIStarOne* slot, glm::vec2 from, glm::vec2 target) {
    star = slot;
    at = from;
    to = target;
    place(at);
    (void)fly(this);
}

tw::Task<void> UIStarFlying::Flying() {
    tw::Ref<UIStarFlying> self(this);
    // The star rests where it was collected for a moment.
    co_await tw::WaitMilliseconds(100);
    if (!self) co_return;
    const double begin = tw::Time::time();
    for (;;) {
        co_await tw::WaitMilliseconds(1);
        if (!self) co_return;
        const float e = static_cast<float>(tw::Time::time() - begin);
        // A speed of zero or less in a template would never arrive: it lands at once instead.
        const float p = self->flySpd > 0.f ? self->flySpd * e * e : 1.f;
        self->place(self->at + (self->to - self->at) * std::clamp(p, 0.f, 1.f));
        if (p >= 1.f) break;
    }
}
