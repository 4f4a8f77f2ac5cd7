// How many of the screen's pixels the 3D scene is drawn with, from the measured cost of the frames: a frame
// that runs over its budget lowers the scale a step, one that leaves most of it unused raises it again. The
// scene is stretched onto the full-size frame before the overlays, so text and buttons stay sharp.
#pragma once

namespace tw {

class RenderScale {
public:
    // `start` and `lowest` in 0..1 of the screen's width (and height); `budgetSeconds` a frame's share of the
    // display's refresh.
    RenderScale(float start, float lowest, double budgetSeconds);

    float scale() const { return scale_; }
    // One frame's measured cost; true when the scale changed.
    bool addFrame(double seconds);

    static constexpr int kWindow = 30; // frames averaged before a decision
    static constexpr float kStep = 0.85f;

private:
    float scale_, lowest_;
    double budget_;
    double sum_ = 0;
    int frames_ = 0;
};

} // namespace tw
