#include "app/ViewCheckRun.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "ui/UIHome.h"

#include <algorithm>

namespace {
// Frames after the start before looking (counted from the frame after it): the camera and the display settle
// on the first of them.
constexpr int kLookAfterFrames = 2;
} // namespace

bool ViewCheckRun::allClear() const {
    return done_ && !verdicts_.empty() &&
           std::all_of(verdicts_.begin(), verdicts_.end(), [](const ViewVerdict& v) { return v.clear(); });
}

void ViewCheckRun::Update() {
    GameManager* gm = GameManager::inst;
    if (done_ || !gm) return;
    // The first level opens from an update, once the game's own start (which opens the player's level) is done.
    if (phase_ == Phase::Open) openNext(*gm);
    if (phase_ != Phase::Look || ++frames_ < kLookAfterFrames) return;
    ViewVerdict verdict = CheckView(*gm);
    if (verdict.clear())
        tw::Log::Info(verdict.Describe());
    else
        tw::Log::Error(verdict.Describe());
    verdicts_.push_back(std::move(verdict));
    if (onLevel) onLevel(verdicts_.back());
    // Each frame costs as much as the screen has pixels, and none between the levels is looked at: the next
    // level opens at once.
    openNext(*gm);
}

void ViewCheckRun::LateUpdate() {
    GameManager* gm = GameManager::inst;
    if (done_ || !gm) return;
    if (phase_ != Phase::WaitMaze || gm->GameStat != 1 || !gm->mapRoot || !gm->me) return;
    // As a player starts it: the home screen's start, which hides that screen.
    if (UIHome::inst && UIHome::inst->shown())
        UIHome::inst->OnStart();
    else
        gm->Begin();
    frames_ = 0;
    phase_ = Phase::Look;
}

void ViewCheckRun::openNext(GameManager& gm) {
    if (next_ >= LevelCFG::LISTS.size()) {
        done_ = true;
        const auto clear = std::count_if(verdicts_.begin(), verdicts_.end(), [](auto& v) { return v.clear(); });
        const std::string line =
            "View check: " + std::to_string(clear) + " of " + std::to_string(verdicts_.size()) + " levels clear";
        if (allClear())
            tw::Log::Info(line);
        else
            tw::Log::Error(line);
        if (quitWhenDone && tw::Engine::Current()) tw::Engine::Current()->requestQuit();
        return;
    }
    gm.BackMain(false, LevelCFG::LISTS[next_++]);
    phase_ = Phase::WaitMaze;
}
