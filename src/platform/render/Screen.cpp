/*
 * Keeps the shared screen values usable by filtering what is published: a non-positive size or
 * density leaves the previous value in place, while negative insets become zero.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace tw {

const char* Screen::OrientationName(ScreenOrientation orientation) {
    switch (orientation) {
    case ScreenOrientation::Portrait: return "Portrait";
    case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight: return "LandscapeRight";
    }
    return "Unknown";
}

void Screen::SetSize(int width, int height, float dpi) {
    // Returns before the density as well, so a 0x0 size changes nothing at all.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    if (dpi > 0.f) dpi_ = dpi;
}

void Screen::SetSafeInsets(const ScreenInsets& insets) {
    insets_ = {std::max(insets.left, 0), std::max(insets.top, 0), std::max(insets.right, 0),
               std::max(insets.bottom, 0)};
}

} // namespace tw
