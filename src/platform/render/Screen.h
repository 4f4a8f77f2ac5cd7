// The size of the drawable area in pixels, its density and orientation, as the renderer last saw them.
// Headless runs keep the phone-like default so that camera maths and layout behave as on a device.
#pragma once

namespace tw {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Dots per inch of the display (96 on a desktop at 100 %).
    static float dpi() { return dpi_; }
    static ScreenOrientation orientation() {
        return width_ > height_ ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }
    static const char* OrientationName(ScreenOrientation orientation);

    // Set by the renderer when the window opens or changes size. Non-positive sizes are ignored.
    static void SetSize(int width, int height, float dpi = 96.f);

    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
    static inline float dpi_ = 96.f;
};

} // namespace tw
