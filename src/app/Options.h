// What the command line asked for.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Options {
    bool headless = false;
    long frames = -1; // -1: until the game ends or the window closes
    std::string appData;
    std::string packagedData;
    std::string contentServer = "http://127.0.0.1:8480";
    std::string scene;
    bool autoplay = false;     // the self-playing demo
    int rounds = 1;            // times the demo plays every level, one round after the other
    int level = 0;             // the level the game opens first (0: the player record's)
    std::string editorContent; // the content folder the maze editor exports levels into
    std::string tiltScript;    // play the tilt from this file instead of the device
    bool noTilt = false;       // report no gyroscope, so the game's fallback can be tried
    // The simulated native SDK off the phone: "normal", "no-fill", "init-fail" or "no-native".
    std::string sdk = "normal";
    std::string screenshot;      // PNG of one frame
    int screenshotFrame = 5;     // 1 the first frame
    std::vector<int> windowSize; // WIDTH HEIGHT; empty: the phone's 540 x 960
    std::vector<int> safeInsets; // LEFT TOP RIGHT BOTTOM covered edges of the window; empty: none
    bool checkView = false;      // check every level's framing on this shape, then quit
    // "KEY=VALUE" account values for the SDK sample scenes (tokens, app token, app secret); none by default.
    std::vector<std::string> sampleSettings;
};

// The sides a window may have, in logical units.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;

// "1080x2400" as (1080, 2400); nothing for anything else or a side outside the bounds above.
std::optional<std::pair<int, int>> ParseWindowShape(const std::string& text);

// Parses the command line. Returns -1 to go on, otherwise the exit code (help, version, a bad option).
int ParseOptions(int argc, char** argv, Options& options);
