#include "app/AutoPilot.h"

#include "app/AutoPilotMap.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/MazeLayout.h"
#include "gameplay/Mine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "platform/input/TiltSource.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/tasks/Time.h"
#include "platform/ui/GridScrollView.h"
#include "platform/ui/Selectable.h"
#include "ui/UIFinish.h"
#include "ui/UIHome.h"
#include "ui/UIMain.h"
#include "ui/UIMap.h"
#include "ui/UIMapOne.h"

#include "platform/core/Format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTiltPull = 39.2f;      // the ball's pull per unit of horizontal gravity (see Mine)
constexpr float kMaxTiltDegrees = 24.f; // gentle, like a careful player
constexpr float kCruiseSpeed = 2.6f;    // metres a second along straight runs
constexpr float kCornerSpeed = 1.1f;    // through turns and next to holes
constexpr float kReach = 0.35f;         // a waypoint counts as passed this close
constexpr float kOffRoute = 2.2f;       // metres from the next waypoint: the ball has left the route
constexpr double kReplanEvery = 0.5;    // seconds between plans from where the ball is

} // namespace

void AutoPilot::Awake() {
    tw::Input::gyro().SetTiltSource(
        std::make_unique<tw::FunctionTiltSource>("autopilot", [this](const tw::TiltFrame&) { return gravity_; }));
}

void AutoPilot::OnDestroy() { tw::Input::gyro().UseDefaultSource(); }

std::string AutoPilot::Describe(const LevelResult& r) {
    return fmt::format("level {:2}: stars {}/{}, time {:5.1f} s, {}", r.level, r.stars, r.starsInLevel, r.seconds,
                       r.won ? "won" : "fell, trying again");
}

bool AutoPilot::readMaze() {
    GameManager* gm = GameManager::inst;
    if (!gm || !gm->mapRoot || !gm->me || !gm->xml) return false;
    std::string why;
    std::optional<MazeMap> map = ReadMazeMap(*gm->mapRoot, gm->xml->origin, tw::PhysicsWorld::Current(), why);
    if (!map) {
        reportStuck(why);
        return false;
    }
    map_ = std::move(map);
    route_.clear();
    stars_.clear();
    for (const glm::vec3& s : gm->xml->stars) stars_.push_back(cellOf(s));
    destination_ = cellOf(gm->xml->destination);
    return plan(cellOf(gm->xml->origin));
}

CellPos AutoPilot::cellOf(const glm::vec3& mazePoint) const {
    GameManager* gm = GameManager::inst;
    const tw::GameObject* frame = map_->frame.get();
    if (!frame || !gm || !gm->mapRoot) return {-1, -1};
    return map_->grid.cellAt(
        frame->transform().InverseTransformPoint(gm->mapRoot->transform().TransformPoint(mazePoint)));
}

glm::vec3 AutoPilot::worldCentre(CellPos p) const {
    const tw::GameObject* frame = map_->frame.get();
    return frame ? frame->transform().TransformPoint(map_->grid.centre(p)) : glm::vec3(0.f);
}

// A route that cannot be found leaves the one there was.
bool AutoPilot::plan(CellPos from) {
    std::vector<CellPos> route = PlanRoute(map_->grid, from, stars_, destination_);
    if (route.empty()) {
        reportStuck("no route from row " + std::to_string(from.r) + ", column " + std::to_string(from.c) +
                    " to the destination");
        return false;
    }
    route_ = std::move(route);
    next_ = route_.size() > 1 ? 1 : 0;
    return true;
}

// Once per maze: a pilot that cannot find its way says so, and does not say it again every frame.
void AutoPilot::reportStuck(const std::string& why) {
    GameManager* gm = GameManager::inst;
    const tw::GameObject* maze = gm ? gm->mapRoot.get() : nullptr;
    if (maze && stuckOn_.get() == maze) return;
    stuckOn_ = gm ? gm->mapRoot : tw::Ref<tw::GameObject>();
    tw::Log::Error("Autopilot: stuck on level " + std::to_string(gm ? gm->lastlv : 0) + ": " + why);
}

void AutoPilot::collectPassedStars() {
    for (size_t i = 0; i < next_ && i < route_.size(); ++i)
        stars_.erase(std::remove(stars_.begin(), stars_.end(), route_[i]), stars_.end());
}

void AutoPilot::steer() {
    GameManager* gm = GameManager::inst;
    if (!gm || !gm->me || !gm->mapRoot || !map_ || !map_->frame || route_.empty()) return;
    tw::RigidBody* body = gm->me->rig.get();
    if (!body) return;
    glm::vec3 pos = gm->me->transform().position();
    glm::vec3 vel = body->velocity();
    auto flatDistance = [&](CellPos p) {
        const glm::vec3 c = worldCentre(p);
        return glm::distance(glm::vec2(pos.x, pos.z), glm::vec2(c.x, c.z));
    };
    while (next_ + 1 < route_.size() && flatDistance(route_[next_]) < kReach) ++next_;
    // Knocked off the route (a bounce, a slip past a turn): a new plan from where the ball is, through the stars
    // still to collect, at most a few times a second.
    const double now = tw::Time::time();
    if (flatDistance(route_[next_]) > kOffRoute && now - replannedAt_ > kReplanEvery) {
        replannedAt_ = now;
        collectPassedStars();
        const CellPos here = map_->grid.cellAt(map_->frame->transform().InverseTransformPoint(pos));
        if (map_->grid.walkable(here)) plan(here);
    }
    glm::vec3 target = worldCentre(route_[next_]);
    // Slow down before a turn and beside holes; a straight run lets the ball roll.
    bool turnAhead = false;
    if (next_ + 1 < route_.size()) {
        CellPos a = route_[next_ > 0 ? next_ - 1 : 0], b = route_[next_], c = route_[next_ + 1];
        turnAhead = (b.r - a.r) != (c.r - b.r) || (b.c - a.c) != (c.c - b.c);
    }
    int holes = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (map_->grid.at({route_[next_].r + dr, route_[next_].c + dc}) == MazeCell::Hole) ++holes;
    const float speed = (turnAhead || holes > 0 || next_ + 1 == route_.size()) ? kCornerSpeed : kCruiseSpeed;
    glm::vec2 toTarget(target.x - pos.x, target.z - pos.z);
    float distance = glm::length(toTarget);
    glm::vec2 wanted = distance > 1e-4f ? toTarget / distance * std::min(speed, distance * 2.5f) : glm::vec2(0.f);
    glm::vec2 accel = (wanted - glm::vec2(vel.x, vel.z)) * 4.f;
    // Horizontal pull (x, z) = kTiltPull * (g.x, g.y) for a device that started flat.
    glm::vec2 g2 = accel / kTiltPull;
    const float maxSin = std::sin(glm::radians(kMaxTiltDegrees));
    if (glm::length(g2) > maxSin) g2 = glm::normalize(g2) * maxSin;
    gravity_ = glm::vec3(g2.x, g2.y, -std::sqrt(std::max(0.f, 1.f - glm::dot(g2, g2))));
}

void AutoPilot::finishLevel(bool won) {
    GameManager* gm = GameManager::inst;
    LevelResult r;
    r.level = playedLevel_;
    r.won = won;
    r.stars = gm && gm->me ? gm->me->starNum : 0;
    r.starsInLevel = gm && gm->xml ? static_cast<int>(gm->xml->stars.size()) : 0;
    r.seconds = tw::Time::time() - startedAt_;
    std::string line = Describe(r);
    tw::Log::Info("Autopilot " + line);
    if (onLevel) onLevel(r, line);
    if (won) ++wins_;
}

bool AutoPilot::press(const tw::Button* button) {
    const tw::GameObject* object = button ? &button->gameObject() : nullptr;
    if (!PilotFinger::CentreOf(object)) return false;
    if (!finger_.busy()) finger_.Tap(object);
    return true;
}

void AutoPilot::Update() {
    finger_.step();
    GameManager* gm = GameManager::inst;
    if (!gm) return;
    const double now = tw::Time::time();
    switch (phase_) {
    case Phase::WaitLevel:
        gravity_ = {0, 0, -1};
        // A loaded maze, a ball resting on it: let the physics build the new colliders first.
        if (gm->GameStat == 1 && gm->mapRoot && gm->me) {
            phase_ = Phase::Settle;
            settleFrames_ = 0;
        }
        break;
    case Phase::Settle:
        gravity_ = {0, 0, -1};
        if (gm->GameStat != 1 || !gm->mapRoot) {
            phase_ = Phase::WaitLevel;
            break;
        }
        if (++settleFrames_ < 3) break;
        if (!readMaze()) {
            // Nothing to play on this maze: wait for another.
            phase_ = Phase::Stuck;
            break;
        }
        playedLevel_ = gm->lastlv;
        phase_ = Phase::Starting;
        [[fallthrough]];
    case Phase::Starting:
        gravity_ = {0, 0, -1};
        if (gm->GameStat == 1 && gm->mapRoot) {
            // Press what a player presses: the home screen's start; without screens, start the level directly.
            const bool home = UIHome::inst && UIHome::inst->shown();
            if (!(home && press(UIHome::inst->btnStart.get())) && !finger_.busy()) gm->Begin();
        }
        if (gm->GameStat == 2) {
            startedAt_ = now;
            phase_ = Phase::Rolling;
        } else if (gm->GameStat != 1 || !gm->mapRoot) {
            phase_ = Phase::WaitLevel;
        }
        break;
    case Phase::Rolling:
        if (gm->GameStat == 2) {
            steer();
            break;
        }
        gravity_ = {0, 0, -1};
        // A fall reloads the same level at once; a win shows the finish screen.
        finishLevel(gm->GameStat == 3 && !gm->dead);
        phase_ = gm->GameStat == 3 ? Phase::Finished : Phase::WaitLevel;
        phaseAt_ = now;
        break;
    case Phase::Finished: {
        gravity_ = {0, 0, -1};
        if (now - phaseAt_ < 1.2) break;
        const bool lastOfRound = playedLevel_ >= LevelCFG::MaxId;
        if (lastOfRound) ++roundsDone_;
        if ((levelsToPlay > 0 && wins_ >= levelsToPlay) || (levelsToPlay == 0 && roundsDone_ >= std::max(1, rounds))) {
            if (quitWhenDone && tw::Engine::Current()) tw::Engine::Current()->requestQuit();
            setEnabled(false);
            break;
        }
        wanted_ = lastOfRound ? 1 : playedLevel_ + 1;
        phase_ = Phase::Leaving;
        [[fallthrough]];
    }
    case Phase::Leaving:
        gravity_ = {0, 0, -1};
        if (gm->GameStat == 3) {
            const bool finish = UIFinish::inst && UIFinish::inst->shown();
            if (!(finish && press(UIFinish::inst->btnNext.get())) && !finger_.busy()) gm->BackMain(false, 0);
            if (gm->GameStat == 3) break;
        }
        // Next brings the level reached; an older level is chosen on the level map.
        pickFrames_ = 0;
        phase_ = gm->lastlv == wanted_ ? Phase::WaitLevel : Phase::PickLevel;
        break;
    case Phase::Stuck:
        gravity_ = {0, 0, -1};
        if (gm->GameStat != 1 || gm->mapRoot.get() != stuckOn_.get()) phase_ = Phase::WaitLevel;
        break;
    case Phase::PickLevel:
        gravity_ = {0, 0, -1};
        if (pickLevel()) phase_ = Phase::WaitLevel;
        break;
    }
}

bool AutoPilot::pickLevel() {
    GameManager* gm = GameManager::inst;
    UIMap* map = UIMap::inst.get();
    const auto& ids = LevelCFG::LISTS;
    const auto at = std::find(ids.begin(), ids.end(), wanted_);
    ++pickFrames_;
    if (gm->lastlv == wanted_ && gm->GameStat != 0) return true;
    if (!map || !map->adapter || !UIMain::inst || at == ids.end() || pickFrames_ > 1200) {
        // No map to choose on: go to the level directly.
        tw::Log::Warning("Autopilot: level " + std::to_string(wanted_) + " chosen without the level map");
        if (map) map->Hide();
        gm->BackMain(false, wanted_);
        return true;
    }
    if (finger_.busy()) return false;
    const int index = static_cast<int>(at - ids.begin());
    if (!map->shown()) {
        press(UIMain::inst->btnMap.get());
        return false;
    }
    tw::GridScrollView& grid = *map->adapter;
    // Wait for a fling to settle before aiming at a cell.
    if (std::fabs(grid.velocity()) > 1.f) return false;
    const tw::RectTransform* view =
        grid.viewport ? grid.viewport.get() : grid.gameObject().GetComponent<tw::RectTransform>();
    if (!view) return false;
    const tw::GridCellHolder* cell = grid.cellForItem(index);
    const UIMapOne* one = cell && cell->root ? cell->root->GetComponentInChildren<UIMapOne>() : nullptr;
    const tw::GameObject* button = one && one->btnLevel ? &one->btnLevel->gameObject() : nullptr;
    const std::optional<glm::vec2> centre = PilotFinger::CentreOf(button);
    if (centre && PilotFinger::Covers(*view, *centre)) {
        finger_.Tap(button);
        return false;
    }
    // Scroll the map by dragging it: the finger up brings later levels in, down earlier ones.
    glm::vec2 corners[4];
    view->GetScreenCorners(corners);
    const glm::vec2 middle = (corners[0] + corners[2]) * 0.5f;
    const float reach = std::fabs(corners[2].y - corners[0].y) * 0.4f;
    bool later;
    if (centre) {
        later = centre->y < middle.y;
    } else {
        const std::vector<tw::GridCellHolder*> shown = grid.visibleCells();
        later = shown.empty() || index > shown.back()->itemIndex;
    }
    finger_.Drag(middle - glm::vec2(0.f, later ? reach * 0.5f : -reach * 0.5f), {0.f, later ? reach : -reach});
    return false;
}
