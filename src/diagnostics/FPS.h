// The frame-rate overlay: measures the frame rate all the time and, while switched on, draws one line
// (rate, graphics quality level, two counters) at the top left of the screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/ui/GUI.h"
#include "services/FpsOverlay.h"

#include <string>

class FPS : public tw::Component, public FpsOverlay {
public:
    // The live overlay; set when it first becomes active.
    static inline FPS* inst = nullptr;

    float updateInterval = 0.5f;
    float fpsNum = 0.f;
    int npcNum = 0;
    int bulletNum = 0;
    bool showFps = true;

    static void Fields(tw::FieldTable<FPS>& f) {
        f.field("updateInterval", &FPS::updateInterval);
        f.field("npcNum", &FPS::npcNum);
        f.field("bulletNum", &FPS::bulletNum);
        f.field("showFps", &FPS::showFps);
    }
    static void Register();

    bool fpsShown() const override { return showFps; }
    void ShowFps(bool on) override { showFps = on; }

    const std::string& fpsText() const { return fpsTxt; }
    const tw::GUIStyle& style() const { return fontStyle; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    float accum = 0.f;
    int frames = 0;
    // 0 at first, so the first frame closes a period at once.
    float timeleft = 0.f;
    std::string fpsTxt;
    tw::GUIStyle fontStyle;
};
