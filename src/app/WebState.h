// What the browser page may read of a running game: the level, the phase and where the ball is on the screen.
#pragma once

#include <string>

// {"level": 1, "phase": 2, "ball": [x, y], "screen": [w, h], "play": "Play"}: phase is the level controller's GameStat
// (0 home, 2 playing, 3 won); the ball in screen pixels, origin at the bottom left; "ball" is null without a ball.
std::string WebStateJson();
