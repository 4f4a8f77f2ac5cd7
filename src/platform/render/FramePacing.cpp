#include "platform/render/FramePacing.h"

#include <algorithm>

namespace tw {

namespace {
// A display's nominal rate is rounded (59.94 Hz reads as 60): a little slack keeps an honoured swap interval,
// which already holds the loop to the display, from waiting again and missing the next blank.
constexpr double kSlack = 0.0005;
} // namespace

FramePacing::FramePacing(const FrameRates& rates, double now) : rates_(rates), lastActivity_(now), lastStart_(now) {
    rates_.refreshHz = rates_.refreshHz > 0.0 ? rates_.refreshHz : 60.0;
    rates_.idleHz = std::clamp(rates_.idleHz, 1.0, rates_.refreshHz);
}

double FramePacing::nextFrameAt(double now) const {
    // From the last start, not from the last due time: a frame that ran late does not earn the next one early.
    return lastStart_ + 1.0 / (idle(now) ? rates_.idleHz : rates_.refreshHz) - kSlack;
}

} // namespace tw
