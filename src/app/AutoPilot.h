// The self-playing demo: reads the loaded maze back through the physics (floor, wall or hole under every
// cell), plans a route through every star to the destination, and tilts the virtual device to roll the
// ball along it through the real physics. It starts each level, goes on to the next after a win, and prints
// a line per level. After the last level it can start again from the first, choosing each level on the level
// map as a player replaying old levels does.
//
// It plays as a player does: it reads what the game shows (the level controller's state, the screens) and acts
// only through the tilt (its own tilt source) and touches on the screens' buttons, the level map's cells and
// the map's scrolling. A game without its screens (the gameplay tests) has nothing to press: there it starts
// and leaves levels through the level controller itself.
#pragma once

#include "app/AutoPilotMap.h"
#include "app/PilotFinger.h"
#include "platform/core/Component.h"

#include <functional>

namespace tw {
class Button;
} // namespace tw
#include <optional>
#include <string>

class AutoPilot : public tw::Component {
public:
    struct LevelResult {
        int level = 0;
        int stars = 0;
        int starsInLevel = 0;
        double seconds = 0;
        bool won = false;
    };
    // Called for every level played (after a win, or a fall), with the line it prints.
    std::function<void(const LevelResult&, const std::string&)> onLevel;
    // Stop (and ask the engine to quit) after this many wins; 0 plays every level `rounds` times.
    int levelsToPlay = 0;
    // Times every level is played, one round after the other (with levelsToPlay 0).
    int rounds = 1;
    // Rounds whose last level has been won.
    int roundsDone() const { return roundsDone_; }
    bool quitWhenDone = true;

    // The device tilt the pilot asks for now, in the device frame.
    glm::vec3 deviceGravity() const { return gravity_; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    static std::string Describe(const LevelResult& result);

private:
    enum class Phase { WaitLevel, Settle, Starting, Rolling, Finished, Leaving, PickLevel, Stuck };
    bool readMaze();
    // Presses the button when the finger is free; false when the button is not there to press.
    bool press(const tw::Button* button);
    // One step of choosing `wanted_` on the level map; true once the level's load has begun.
    bool pickLevel();
    bool plan(CellPos from);
    void reportStuck(const std::string& why);
    void collectPassedStars();
    CellPos cellOf(const glm::vec3& mazePoint) const;
    glm::vec3 worldCentre(CellPos p) const;
    void steer();
    void finishLevel(bool won);

    Phase phase_ = Phase::WaitLevel;
    std::optional<MazeMap> map_;
    std::vector<CellPos> stars_; // still to collect
    CellPos destination_;
    std::vector<CellPos> route_;
    double replannedAt_ = 0;
    tw::Ref<tw::GameObject> stuckOn_; // the maze last reported as unplayable
    size_t next_ = 0;
    glm::vec3 gravity_{0.f, 0.f, -1.f};
    double startedAt_ = 0;
    double phaseAt_ = 0;
    int wins_ = 0;
    int playedLevel_ = 0;
    int settleFrames_ = 0;
    int roundsDone_ = 0;
    int wanted_ = 0;
    int pickFrames_ = 0;
    PilotFinger finger_;
};
