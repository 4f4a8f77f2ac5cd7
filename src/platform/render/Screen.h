// The size of the drawable area in pixels, its density and orientation, as the renderer last saw them.
// Headless runs keep the phone-like default so that camera maths and layout behave as on a device.
#pragma once

namespace tw {

// How far in from each edge the screen is covered (notches, rounded corners, system bars), in pixels.
struct ScreenInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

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
    // The covered edges of the current screen: none on a desktop window unless its settings give some.
    static const ScreenInsets& safeInsets() { return insets_; }
    // Negative insets count as none.
    static void SetSafeInsets(const ScreenInsets& insets);

    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
    static inline float dpi_ = 96.f;
    static inline ScreenInsets insets_{};
};

} // namespace tw
