#include "platform/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {
// Steps land on twentieths, so a scale that goes down and up again comes back to the same size.
float rounded(float scale) { return std::round(scale * 20.f) / 20.f; }
} // namespace

RenderScale::RenderScale(float start, float lowest, double budgetSeconds)
    : scale_(rounded(std::clamp(start, std::min(lowest, 1.f), 1.f))), lowest_(rounded(std::clamp(lowest, 0.05f, 1.f))),
      budget_(budgetSeconds) {}

bool RenderScale::addFrame(double seconds) {
    sum_ += seconds;
    if (++frames_ < kWindow) return false;
    const double mean = sum_ / frames_;
    sum_ = 0;
    frames_ = 0;
    float next = scale_;
    // Over 90 % of the budget: no room for a slower moment. Under 40 %: a step up would still fit.
    if (mean > budget_ * 0.9)
        next = std::max(lowest_, rounded(scale_ * kStep));
    else if (mean < budget_ * 0.4)
        next = std::min(1.f, rounded(scale_ / kStep));
    if (next == scale_) return false;
    scale_ = next;
    return true;
}

} // namespace tw
