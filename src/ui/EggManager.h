// The hidden entrance to the debug panel: while the settings screen is shown, eight taps that follow the
// entrance code, each within a second of the one before, show the entrance button for three seconds.
//
// The code: tap the four corners of a "Z" (top left, top right, bottom left, bottom right), twice. Each step
// is checked on one axis against the tap before: right, down, right, up, right, down, right.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/ui/Selectable.h"

#include "platform/core/Math.h"

#include <array>
#include <string>
#include <vector>

class EggManager : public tw::Component {
public:
    static inline tw::Ref<EggManager> inst;

    // One comparison of a tap with the tap before it; equal coordinates pass.
    enum class Step { NotRight, NotLeft, NotHigher, NotLower };
    static constexpr std::array<Step, 7> kCode = {Step::NotLeft, Step::NotHigher, Step::NotLeft, Step::NotLower,
                                                  Step::NotLeft, Step::NotHigher, Step::NotLeft};
    static constexpr float minTime = 1.0f;
    static constexpr double kShowSeconds = 3.0;

    // The entrance was kept open for good; taps are no longer watched.
    bool EggShow = false;
    // The settings screen is shown.
    bool IsOn = false;
    tw::Ref<tw::Button> btnOpenEgg;
    // Keep an entrance that was pressed open across runs.
    bool Remember = false;
    float lasttime = 0.f;
    // Screen pixels, origin at the bottom left.
    std::vector<glm::vec2> InputRight;
    std::string savename = "0";

    static void Fields(tw::FieldTable<EggManager>& f) { f.field("Remember", &EggManager::Remember); }

    static bool Passes(Step step, glm::vec2 p, glm::vec2 q);

    void Awake() override;
    void Update() override;
    void InitEggManager(tw::Button* button);
    void Tap(glm::vec2 p);
    void EggClick();

private:
    void openEntrance();
    tw::Task<void> closeEntranceLater();
    int clickListener_ = 0;
};
