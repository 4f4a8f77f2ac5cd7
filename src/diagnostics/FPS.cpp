/*
 * Averages the frame rate over periods of updateInterval and shows it as one line of text. Update
 * measures and, while showFps is set, formats the line; OnGUI only draws the string that Update
 * left behind. Awake and OnDestroy publish and withdraw the instance through two static pointers.
 */
#include "diagnostics/FPS.h"

#include "platform/tasks/Time.h"

#include <cmath>
#include <cstdio>

void FPS::Register() { tw::ComponentRegistry::Add<FPS>("FPS"); }

void FPS::Awake() {
    if (!inst) inst = this;
    if (!FpsOverlay::inst) FpsOverlay::inst = this;
}

void FPS::OnDestroy() {
    // A pointer is cleared only by the instance it refers to, so destroying a second overlay
    // leaves the first one registered.
    if (inst == this) inst = nullptr;
    if (FpsOverlay::inst == this) FpsOverlay::inst = nullptr;
}

void FPS::Start() {
    fontStyle.normal.background.reset();
    fontStyle.normal.textColor = tw::Color::Red();
    fontStyle.fontSize = 36;
}

void FPS::Update() {
    float dt = tw::Time::deltaTime();
    float rate = 0.f;
    if (dt > 0.f) {
        // deltaTime is scaled, so the scale has to be divided out: at scale 0.5 a dt of 0.01 means
        // 50 frames per second.
        rate = tw::Time::timeScale() / dt;
    } else if (tw::Time::unscaledDeltaTime() > 0.f) {
        // A paused game (time scale 0) still has a real frame rate: measure that.
        dt = tw::Time::unscaledDeltaTime();
        rate = 1.f / dt;
    }
    if (dt > 0.f) {
        timeleft -= dt;
        accum += rate;
        ++frames;
        if (timeleft <= 0.f) {
            // frames was just incremented, so the divisor is at least 1. The result is a mean of
            // rates: 50 and 100 give 75.
            fpsNum = accum / frames;
            timeleft = updateInterval;
            accum = 0.f;
            frames = 0;
        }
    }
    if (showFps) {
        // No decimals, halves rounded away from zero.
        char line[128];
        std::snprintf(line, sizeof line, " FPS:%.0f ,Q:%d , npc:%d , bullet:%d ", std::round(fpsNum),
                      tw::QualitySettings::GetQualityLevel(), npcNum, bulletNum);
        fpsTxt = line;
    }
}

void FPS::OnGUI() {
    fontStyle.fontSize = 36;
    if (showFps) tw::GUI::Label({20.f, 5.f, 680.f, 50.f}, fpsTxt, fontStyle);
}
