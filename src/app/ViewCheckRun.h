// The --check-view run: opens every level of the table in turn, starts it as a player would, and checks from
// the game's camera and screens that its stars, goal and ball start show whole and clear of the controls on
// this window's shape. A line per level ("View check: level 3 at 1080x2400: clear"), then a summary, then quit.
#pragma once

#include "gameplay/ViewCheck.h"
#include "platform/core/Component.h"

#include <functional>
#include <vector>

class ViewCheckRun : public tw::Component {
public:
    // Called with each level's verdict and its line.
    std::function<void(const ViewVerdict&)> onLevel;
    bool quitWhenDone = true;

    const std::vector<ViewVerdict>& verdicts() const { return verdicts_; }
    bool done() const { return done_; }
    // Every level checked and each one clear.
    bool allClear() const;

    // Looks at a level once it has settled, then opens the next one.
    void Update() override;
    // Starts a level in the frame its maze arrives (the loads resume after the updates).
    void LateUpdate() override;

private:
    enum class Phase { Open, WaitMaze, Look };
    void openNext(GameManager& gm);
    size_t next_ = 0;
    Phase phase_ = Phase::Open;
    int frames_ = 0;
    bool done_ = false;
    std::vector<ViewVerdict> verdicts_;
};
