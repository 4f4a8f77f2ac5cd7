/*
 * Turns the command line into an Options record with CLI11. Each option is bound to a field of the
 * caller's record, so parsing writes straight into it and a field whose option is absent keeps its
 * initial value. Checks on single values run inside the parse, and failures, help and version
 * leave through the same exception, which becomes the exit code.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cstdio>

std::optional<std::pair<int, int>> ParseWindowShape(const std::string& text) {
    int width = 0, height = 0;
    char x = 0, rest = 0;
    // Exactly three conversions must succeed. "1080x2400" gives three, "1080" gives one, and
    // "1080x2400p" gives four because the last %c catches the leftover character.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || (x != 'x' && x != 'X'))
        return std::nullopt;
    auto fits = [](int v) { return v >= kMinWindowSide && v <= kMaxWindowSide; };
    if (!fits(width) || !fits(height)) return std::nullopt;
    return std::make_pair(width, height);
}

int ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Tiltwise: roll the ball through the maze by tilting your phone."};
    cli.set_version_flag("--version", std::string("Tiltwise ") + TILTWISE_VERSION);
    cli.add_flag("--headless", o.headless,
                 "Run without a window (the self-playing demo on machines without a display)");
    // The default of -1 (no limit) fails this check if typed, so running without a limit means
    // leaving the option out.
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--app-data", o.appData, "App data folder (player record, preferences, download cache)");
    cli.add_option("--packaged-data", o.packagedData, "Packaged data folder (game.json and V<version>/ resources)");
    // capture_default_str puts the field's present value into the help text, so the default is
    // written down only in Options.
    cli.add_option("--content-server", o.contentServer, "Content-server root, scheme and host")->capture_default_str();
    cli.add_option("--scene", o.scene, "Open this scene instead of the game");
    cli.add_flag("--autoplay", o.autoplay, "Let the autopilot play the levels one after another, a line per level");
    cli.add_option("--rounds", o.rounds, "With --autoplay: play all the levels this many times in a row (a long demo)")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // Zero is refused because the field uses it to mean that the player record decides.
    cli.add_option("--level", o.level, "Open level N first instead of the player record's (authors, screenshots)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--editor-content", o.editorContent,
                   "With --scene MazeEditor: the content folder whose levels/ \"Export as level NN\" writes into");
    cli.add_option("--tilt-script", o.tiltScript, "Take the device tilt from this tilt script (replays, demos)");
    cli.add_flag("--no-tilt", o.noTilt, "Act as a device without a gyroscope");
    cli.add_option("--sdk", o.sdk, "Behaviour of the simulated native SDK (desktop only)")
        ->check(CLI::IsMember({"normal", "no-fill", "init-fail", "no-native"}))
        ->capture_default_str();
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of one frame (see --screenshot-frame) to this file");
    cli.add_option("--screenshot-frame", o.screenshotFrame, "The frame that --screenshot captures (1 the first)")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // The option is kept in a variable so that --window can exclude it: both write windowSize, and
    // giving the two together is an error instead of one silently winning.
    auto* windowSize = cli.add_option("--window-size", o.windowSize,
                                      "Logical size of the window, WIDTH HEIGHT (the display may shrink it)")
                           ->expected(2)
                           ->check(CLI::Range(kMinWindowSide, kMaxWindowSide));
    cli.add_option_function<std::string>(
           "--window",
           [&o](const std::string& text) {
               auto size = ParseWindowShape(text);
               // ValidationError is a kind of ParseError, so a bad shape thrown from this callback
               // reaches the catch below like any built-in check.
               if (!size) throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT, e.g. 1080x2400, got " + text);
               o.windowSize = {size->first, size->second};
           },
           "The window's shape and logical size, WIDTHxHEIGHT (e.g. 1080x2400)")
        ->excludes(windowSize);
    cli.add_option("--safe-insets", o.safeInsets,
                   "Edges of the window a phone would cover, LEFT TOP RIGHT BOTTOM (notches, rounded corners)")
        ->expected(4)
        ->check(CLI::Range(0, kMaxWindowSide));
    cli.add_flag("--check-view", o.checkView,
                 "Open every level and check that its stars, goal and ball start show clear of the controls; "
                 "exit 3 when one does not");
    cli.add_option("--sample", o.sampleSettings,
                   "An account value for the SDK samples, KEY=VALUE (adjust.appToken, adjust.secretId, "
                   "adjust.appSecret, adjust.eventToken, ...); repeatable");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here too. exit() prints the matching text and returns 0
        // for those, and a nonzero code for a real error.
        return cli.exit(e);
    }
    return -1;
}
