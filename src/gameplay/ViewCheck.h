// Whether a player sees what a level needs: every star, the goal and the ball's start on screen, inside the
// safe area and clear of the in-game display's controls, as the play camera shows them now. Read from the
// game's own camera and screens, not from pixels, so it holds for any renderer and any screen shape.
#pragma once

#include <string>
#include <vector>

class GameManager;

struct ViewVerdict {
    int level = 0;
    int width = 0, height = 0; // the screen, in pixels
    // One line per thing a player cannot see whole, e.g. "star_1 at (12, 880) is off the screen".
    std::vector<std::string> faults;
    bool clear() const { return faults.empty(); }
    // "View check: level 3 at 1080x2400: clear" or the same with the faults after it.
    std::string Describe() const;
};

// Nothing to see (no maze or no camera) is one fault.
ViewVerdict CheckView(const GameManager& game);
