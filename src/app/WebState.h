// What the browser page may read of a running game (the level, the phase, where the ball is on the screen), and
// what it tells the game.
#pragma once

#include <string>

// {"level": 1, "phase": 2, "ball": [x, y], "screen": [w, h], "play": "Play"}: phase is the level controller's GameStat
// (0 home, 2 playing, 3 won); the ball in screen pixels, origin at the bottom left; "ball" is null without a ball.
std::string WebStateJson();

// The page is hidden or closed: saved at once, like a phone app losing focus, since no further frame may run.
void WebPageHidden();

// Called after every frame: a changed record is written within a second (a tab may vanish at any moment, with
// no focus loss seen first).
void WebKeepRecordSaved();
