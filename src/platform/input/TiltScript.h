// A recorded or written tilt, played back as the gyroscope's source: for replays, demos and tests that
// must give the same ball path every run.
//
// Text format (UTF-8; "#" starts a comment to the end of the line; blank lines are ignored):
//
//   tiltscript 1          the first line that is not blank or a comment
//   mode steps            "steps" (the default): each data line lasts one physics step
//                         "keys": each data line starts with its time in seconds; between two keys the tilt
//                         turns evenly from one to the next; times strictly increase
//   step 0.02             steps only: seconds a line lasts (default: the engine's fixed step at playback)
//   units gravity         "gravity" (the default): gx gy gz in the device frame, in g, any non-zero length
//                         "degrees": right up, the tilt in degrees towards the right edge and the top edge
//   loop                  start over after the end (otherwise the last line holds)
//   smoothed              the lines are already smooth (a recording of the desktop stand-in, which smooths its
//                         own): they are played as they are, not through the tilt filter again
//   <data lines>          steps: "gx gy gz" or "right up"; keys: "t gx gy gz" or "t right up"
//
// Header lines come before the first data line. Playback time starts at the first frame the source is
// read; in steps mode line k holds from k steps after that until k + 1 steps.
//
//   tiltscript 1
//   mode keys
//   units degrees
//   0    0  0       # flat
//   1.5  20 0       # right edge down by 20 degrees over a second and a half
//   3    20 -10
#pragma once

#include "platform/input/TiltSource.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct TiltScript {
    enum class Mode { Steps, Keys };
    Mode mode = Mode::Steps;
    // Seconds a line lasts in steps mode; 0 means the engine's fixed step when played.
    double step = 0.0;
    bool loop = false;
    bool smoothed = false;
    // Key times in keys mode (empty in steps mode).
    std::vector<double> times;
    // The raw gravity of each data line, as written (degrees are turned into gravity on reading).
    std::vector<glm::vec3> gravity;

    // Reads a script; on a malformed one gives nothing and sets `error` to
    // "<source>:<line>: <reason>".
    static std::optional<TiltScript> Parse(std::string_view text, const std::string& source, std::string* error);
    // Reads a file; logs the error and gives nothing when it cannot be read or parsed.
    static std::optional<TiltScript> Load(const std::string& path);
    // Writes the script in gravity units, every value exactly as it is held, so a parsed copy plays the
    // same bits.
    std::string Format() const;

    // The gravity `seconds` after playback started; `stepSeconds` is used when `step` is 0.
    glm::vec3 Sample(double seconds, double stepSeconds) const;
    // Seconds until the last line is reached (steps: until it ends).
    double duration(double stepSeconds) const;
};

class ScriptedTiltSource final : public TiltSource {
public:
    ScriptedTiltSource(TiltScript script, std::string name = "script");
    std::string name() const override { return name_; }
    bool read(const TiltFrame& frame, TiltReading& out) override;
    // Playback has passed the end of a script that does not loop.
    bool finished() const { return finished_; }
    const TiltScript& script() const { return script_; }

private:
    TiltScript script_;
    std::string name_;
    bool started_ = false;
    double startedAt_ = 0.0;
    bool finished_ = false;
};

} // namespace tw
