/*
 * Parses, writes and samples tilt scripts, and plays one back as a tilt source. Load reads a file
 * and passes its text to Parse, which stores one gravity per data line and, in keys mode, one time
 * beside it. ScriptedTiltSource::read turns the frame's time into time since its first read and
 * asks Sample for the gravity there. In keys mode Sample counts on what Parse ensures: as many
 * times as gravities, at least one of each, and times that rise.
 */
#include "platform/input/TiltScript.h"

#include "platform/input/TiltFilter.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace tw {
namespace {

// Carriage returns count as blanks, so a file with Windows line ends parses like any other.
std::vector<std::string> tokens(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Blanks at the end of a line leave an empty word here, which must not count as a token.
        if (i > start) out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

// Reads the whole token as a number in the C locale, whatever the process locale.
template <class T> bool number(const std::string& token, T& out) {
    std::istringstream in(token);
    in.imbue(std::locale::classic());
    in >> out;
    // The stream is tested before peek, since peek at the end of the text sets the fail bit
    // itself. A rest that was not read, as in "12x", makes the token bad.
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(static_cast<double>(out));
}

} // namespace

std::optional<TiltScript> TiltScript::Parse(std::string_view text, const std::string& source, std::string* error) {
    TiltScript s;
    bool degrees = false, sawMagic = false, sawData = false;
    int lineNo = 0;
    // Takes lineNo by reference, so a message names the line being read at the time of the
    // failure.
    auto fail = [&](const std::string& why) -> std::optional<TiltScript> {
        if (error) *error = fmt::format("{}:{}: {}", source, lineNo, why);
        return std::nullopt;
    };
    size_t pos = 0;
    // With "<=" a text that ends in a newline gives one more, empty line, which is skipped; pos
    // then stands past the size and ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto t = tokens(line);
        if (t.empty()) continue;

        if (!sawMagic) {
            if (t.size() != 2 || t[0] != "tiltscript") return fail("expected \"tiltscript 1\"");
            if (t[1] != "1") return fail("unsupported version " + t[1]);
            sawMagic = true;
            continue;
        }
        const std::string& word = t[0];
        bool isHeader = !word.empty() && std::isalpha(static_cast<unsigned char>(word[0]));
        // A data line starts with a digit, sign or point, so a first letter is enough to tell the
        // two apart; "nan" thus ends as an unknown line. The cast is needed because isalpha is
        // undefined for negative values.
        if (isHeader) {
            bool known = word == "mode" || word == "step" || word == "units" || word == "loop" || word == "smoothed";
            // The stored lines were read under the earlier header. A late "mode keys", for one,
            // would leave them without times.
            if (sawData && known) return fail("\"" + word + "\" after the first data line");
            if (word == "mode" && t.size() == 2 && (t[1] == "steps" || t[1] == "keys")) {
                s.mode = t[1] == "keys" ? Mode::Keys : Mode::Steps;
            } else if (word == "step" && t.size() == 2) {
                if (!number(t[1], s.step) || s.step <= 0.0) return fail("step must be a positive number of seconds");
            } else if (word == "units" && t.size() == 2 && (t[1] == "gravity" || t[1] == "degrees")) {
                // Kept only while parsing: each line becomes gravity at once, so the script does
                // not remember its units.
                degrees = t[1] == "degrees";
            } else if (word == "loop" && t.size() == 1) {
                s.loop = true;
            } else if (word == "smoothed" && t.size() == 1) {
                s.smoothed = true;
            } else {
                return fail("unknown line \"" + std::string(line) + "\"");
            }
            continue;
        }

        sawData = true;
        size_t first = 0;
        if (s.mode == Mode::Keys) {
            double time = 0.0;
            if (!number(t[0], time)) return fail("bad time \"" + t[0] + "\"");
            // Sample's binary search needs the times in order.
            if (!s.times.empty() && time <= s.times.back()) return fail("key times must increase");
            s.times.push_back(time);
            first = 1;
        }
        size_t want = degrees ? 2 : 3;
        // In keys mode with degrees, "1.5 20 0" has three tokens; less the time that leaves the
        // two wanted.
        if (t.size() - first != want)
            return fail(fmt::format("expected {} numbers{}", want, s.mode == Mode::Keys ? " after the time" : ""));
        float v[3] = {0, 0, 0};
        for (size_t i = 0; i < want; ++i)
            if (!number(t[first + i], v[i])) return fail("bad number \"" + t[first + i] + "\"");
        glm::vec3 g = degrees ? GravityFromTilt(v[0], v[1]) : glm::vec3(v[0], v[1], v[2]);
        // A zero vector has no direction, and Sample normalises the keys it turns between.
        if (glm::length(g) < 1e-6f) return fail("gravity of zero length");
        s.gravity.push_back(g);
    }
    if (!sawMagic) {
        // The loop has run to the end by now, so the number is set back to point at the start of
        // the file.
        lineNo = 1;
        return fail("expected \"tiltscript 1\"");
    }
    if (s.gravity.empty()) return fail("no data lines");
    return s;
}

std::optional<TiltScript> TiltScript::Load(const std::string& path) {
    std::string error;
    auto bytes = files::ReadAll(path, &error);
    if (!bytes) {
        Log::Error("Tilt script not readable: " + path + ": " + error);
        return std::nullopt;
    }
    // The view points into `bytes`, which lives until the return; Parse copies what it keeps.
    auto script = Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path, &error);
    if (!script) Log::Error("Tilt script rejected: " + error);
    return script;
}

std::string TiltScript::Format() const {
    std::string out = "tiltscript 1\n";
    out += mode == Mode::Keys ? "mode keys\n" : "mode steps\n";
    // Parse refuses "step 0", so an unset step is left out, and the parsed copy again takes the
    // engine's step.
    if (mode == Mode::Steps && step > 0.0) out += fmt::format("step {}\n", step);
    if (loop) out += "loop\n";
    if (smoothed) out += "smoothed\n";
    for (size_t i = 0; i < gravity.size(); ++i) {
        const glm::vec3& g = gravity[i];
        if (mode == Mode::Keys) out += fmt::format("{} ", i < times.size() ? times[i] : 0.0);
        // fmt writes the shortest text that reads back as the same float.
        out += fmt::format("{} {} {}\n", g.x, g.y, g.z);
    }
    return out;
}

double TiltScript::duration(double stepSeconds) const {
    if (gravity.empty()) return 0.0;
    if (mode == Mode::Keys) return times.empty() ? 0.0 : times.back();
    // 100 lines at 0.02 seconds last 2 seconds.
    return static_cast<double>(gravity.size()) * (step > 0.0 ? step : stepSeconds);
}

glm::vec3 TiltScript::Sample(double seconds, double stepSeconds) const {
    if (gravity.empty()) return {0.f, 0.f, -1.f};
    const size_t n = gravity.size();
    if (mode == Mode::Steps) {
        double len = step > 0.0 ? step : stepSeconds;
        if (len <= 0.0 || seconds <= 0.0) return gravity.front();
        // The small bias keeps a time that is a whole number of steps, summed from float deltas, on its step.
        auto index = static_cast<size_t>(std::floor(seconds / len + 1e-6));
        return gravity[loop ? index % n : std::min(index, n - 1)];
    }
    // With the last key at 3 seconds, 7.5 becomes 1.5. A last key at 0 is left out because fmod by
    // zero gives NaN.
    if (loop && times.back() > 0.0) seconds = std::fmod(std::max(0.0, seconds), times.back());
    if (seconds <= times.front()) return gravity.front();
    if (seconds >= times.back()) return gravity.back();
    // The two returns above leave a time strictly between the first and last key, so `next` and
    // `prev` both exist. For keys at 0, 1.5 and 3 and a time of 2, next is 2, prev is 1 and frac
    // is 0.5 / 1.5, a third.
    size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), seconds) - times.begin());
    size_t prev = next - 1;
    double frac = (seconds - times[prev]) / (times[next] - times[prev]);
    // Right on a key the gravity comes back as written, with its own length; between keys it has
    // unit length.
    if (frac <= 0.0) return gravity[prev];
    glm::vec3 a = glm::normalize(gravity[prev]), b = glm::normalize(gravity[next]);
    return RotateTowards(a, b, AngleBetween(a, b) * static_cast<float>(frac));
}

ScriptedTiltSource::ScriptedTiltSource(TiltScript script, std::string name)
    : script_(std::move(script)), name_(std::move(name)) {}

bool ScriptedTiltSource::read(const TiltFrame& frame, TiltReading& out) {
    // The start is taken once. This class keeps the empty restart() of TiltSource, so switching
    // the gyroscope on again does not rewind the script.
    if (!started_) {
        started_ = true;
        startedAt_ = frame.time;
    }
    double t = frame.time - startedAt_;
    double step = frame.fixedDeltaTime > 0.f ? frame.fixedDeltaTime : 0.02;
    // Being finished does not stop the readings: Sample goes on giving the last line.
    finished_ = !script_.loop && t >= script_.duration(step);
    out = TiltReading{};
    out.gravity = script_.Sample(t, step);
    out.smoothed = script_.smoothed;
    return true;
}

} // namespace tw
