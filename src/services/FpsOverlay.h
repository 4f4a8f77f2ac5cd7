// The frame-rate overlay as the game's rules see it: the player's record and the developer screen switch it
// on and off. The overlay itself (diagnostics' FPS) sits above them and becomes this while it is active.
#pragma once

class FpsOverlay {
public:
    // The live overlay, or none (a run without one).
    static inline FpsOverlay* inst = nullptr;

    virtual bool fpsShown() const = 0;
    virtual void ShowFps(bool on) = 0;

protected:
    FpsOverlay() = default;
    ~FpsOverlay() = default;
};
