/*
 * Tests the text format for tilt scripts and their playback through the gyroscope. The format
 * tests parse short scripts and sample them at chosen times, or check the message for a broken
 * one. The playback tests hand a script to the gyroscope as its tilt source and step the engine.
 * The strictest of them records a steered session, writes it to a file, loads it again and expects
 * the same gravity in every frame, so the text form and the frame timing must both be exact.
 */
#include "platform/input/TiltScript.h"
#include "platform/input/InputFixture.h"
#include "platform/io/Files.h"
#include "platform/tasks/Time.h"

#include <glm/geometric.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tw {
namespace {

using test::InputFixture;

// A script that fails to parse is reported with its message, and an empty one is returned, so the
// test goes on without reading an empty result.
TiltScript parse(const std::string& text) {
    std::string error;
    auto s = TiltScript::Parse(text, "test.tilt", &error);
    EXPECT_TRUE(s) << error;
    return s ? *s : TiltScript{};
}

TEST(TiltScriptFormat, KeysTurnEvenlyFromOneToTheNextAndHoldAtTheEnds) {
    TiltScript s = parse("# a slow roll to the right\n"
                         "tiltscript 1\n"
                         "mode keys\n"
                         "units degrees\n"
                         "0.5  0 0\n"
                         "1.5  20 0   # right edge down\n"
                         "2.5  20 -10\n");
    ASSERT_EQ(s.gravity.size(), 3u);
    // Time 0 lies before the first key at 0.5, so that key's value holds: no tilt, which is
    // gravity straight along -z.
    EXPECT_EQ(s.Sample(0.0, 0.02), glm::vec3(0, 0, -1));
    // Halfway between the keys at 0.5 and 1.5 the angle is halfway too, 10 of 20 degrees.
    EXPECT_NEAR(TiltFromGravity(s.Sample(1.0, 0.02)).x, 10.f, 1e-3f);
    EXPECT_NEAR(TiltFromGravity(s.Sample(1.5, 0.02)).x, 20.f, 1e-3f);
    glm::vec2 end = TiltFromGravity(s.Sample(99.0, 0.02));
    EXPECT_NEAR(end.x, 20.f, 1e-3f);
    EXPECT_NEAR(end.y, -10.f, 1e-3f);
    // In keys mode the duration is the time of the last key, whatever step is passed in.
    EXPECT_DOUBLE_EQ(s.duration(0.02), 2.5);
}

TEST(TiltScriptFormat, StepsLastOneStepEachAndLoopWhenAsked) {
    TiltScript s = parse("tiltscript 1\nstep 0.1\n0 0 -1\n1 0 0\n0 1 0\n");
    EXPECT_EQ(s.Sample(0.0, 0.02), glm::vec3(0, 0, -1));
    EXPECT_EQ(s.Sample(0.0999, 0.02), glm::vec3(0, 0, -1));
    // A line covers its start but not its end: with a step of 0.1, 0.0999 is still the first line
    // and 0.1 is the second. Time 0.25 falls in the third, which starts at 0.2.
    EXPECT_EQ(s.Sample(0.1, 0.02), glm::vec3(1, 0, 0));
    EXPECT_EQ(s.Sample(0.25, 0.02), glm::vec3(0, 1, 0));
    EXPECT_EQ(s.Sample(5.0, 0.02), glm::vec3(0, 1, 0)) << "the last line holds";

    TiltScript looped = parse("tiltscript 1\nloop\n0 0 -1\n1 0 0\n");
    // The script has no step line, so the 0.02 passed in is used. Four steps make two rounds of
    // the two lines: step 3 is the second line and step 4 the first again.
    EXPECT_EQ(looped.Sample(0.02 * 3, 0.02), glm::vec3(1, 0, 0)) << "the engine's step when none is given";
    EXPECT_EQ(looped.Sample(0.02 * 4, 0.02), glm::vec3(0, 0, -1));
}

// In most cases the expected text names the source and the line, counted from 1. The number 1e999
// is too large for a double and must be refused instead of turning into infinity.
TEST(TiltScriptFormat, MalformedScriptsAreRejectedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "test.tilt:1: expected \"tiltscript 1\""},
        {"0 0 -1\n", "test.tilt:1: expected \"tiltscript 1\""},
        {"tiltscript 2\n", "test.tilt:1: unsupported version 2"},
        {"tiltscript 1\n", "no data lines"},
        {"tiltscript 1\n0 0\n", "test.tilt:2: expected 3 numbers"},
        {"tiltscript 1\nunits degrees\n1 2 3\n", "test.tilt:3: expected 2 numbers"},
        {"tiltscript 1\n0 0 x\n", "test.tilt:2: bad number \"x\""},
        {"tiltscript 1\n0 0 0\n", "test.tilt:2: gravity of zero length"},
        {"tiltscript 1\nmode keys\n1 0 0 -1\n1 0 0 -1\n", "test.tilt:4: key times must increase"},
        {"tiltscript 1\nmode keys\n0 0 -1\n", "test.tilt:3: expected 3 numbers after the time"},
        {"tiltscript 1\n0 0 -1\nloop\n", "test.tilt:3: \"loop\" after the first data line"},
        {"tiltscript 1\n0 0 -1\nsmoothed\n", "test.tilt:3: \"smoothed\" after the first data line"},
        {"tiltscript 1\nstep -1\n", "test.tilt:2: step must be a positive number of seconds"},
        {"tiltscript 1\nspeed 2\n", "test.tilt:2: unknown line \"speed 2\""},
        {"tiltscript 1\n0 0 -1e999\n", "bad number"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(TiltScript::Parse(c.text, "test.tilt", &error)) << c.text;
        // The expected text is looked for as a part of the message, so a case may give just the
        // piece that matters.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

class TiltScriptPlayback : public InputFixture {};

TEST_F(TiltScriptPlayback, ARecordedTiltReplaysBitForBit) {
    // Plays 150 frames and returns the gravity that a game would read in each. With steer set, the
    // right key is down in frames 10 to 69 and the up key in frames 40 to 99; otherwise the given
    // source supplies the tilt. The raw values are collected only when a list is passed.
    auto session = [this](std::unique_ptr<TiltSource> source, bool steer, std::vector<glm::vec3>* raw) {
        Time::setFixedDeltaTime(1.f / 60.f);
        Input::gyro().setEnabled(true);
        if (source) Input::gyro().SetTiltSource(std::move(source));
        std::vector<glm::vec3> seen;
        for (int frame = 0; frame < 150; ++frame) {
            if (steer && frame == 10) Input::SimulateKey(KeyCode::RightArrow, true);
            if (steer && frame == 40) Input::SimulateKey(KeyCode::UpArrow, true);
            if (steer && frame == 70) Input::SimulateKey(KeyCode::RightArrow, false);
            if (steer && frame == 100) Input::SimulateKey(KeyCode::UpArrow, false);
            step();
            seen.push_back(Input::gyro().gravity());
            if (raw) raw->push_back(Input::gyro().rawGravity());
        }
        return seen;
    };

    std::vector<glm::vec3> raw;
    std::vector<glm::vec3> played = session(nullptr, true, &raw);
    TiltScript recording;
    // The raw gravity is recorded, not the gravity that is compared later, because a tilt source
    // feeds the gyroscope at the raw end.
    recording.gravity = raw;
    // The keys' stand-in smooths its own tilt: the recording says so, and plays back without a second pass.
    recording.smoothed = Input::gyro().rawSmoothed();
    ASSERT_TRUE(recording.smoothed);
    std::string path = *appData / "replay.tilt";
    // The recording takes the way through text and a file on purpose: the exact comparison below
    // holds only if every float is written with enough digits to read back the same.
    ASSERT_TRUE(files::WriteAtomic(path, recording.Format()));

    auto script = TiltScript::Load(path);
    ASSERT_TRUE(script);
    // The clock and the input state must start afresh. Other frame deltas would shift the samples,
    // and the two runs would no longer match.
    restartEngine();
    std::vector<glm::vec3> replayed = session(std::make_unique<ScriptedTiltSource>(*script), false, nullptr);
    // Asserted first, because the loop below indexes both lists by the length of one.
    ASSERT_EQ(replayed.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(replayed[i], played[i]) << "frame " << i;
    // Frame 69 is the last with the right key down. Without this check, two sessions that never
    // tilted at all would match as well.
    EXPECT_GT(played[69].x, 0.2f) << "the recording did steer";
}

TEST_F(TiltScriptPlayback, AScriptPlaysFromTheFrameItIsFirstRead) {
    run(1000); // playback time does not start at the engine's start
    // The gyroscope takes ownership on the next line. The raw pointer is kept only to ask
    // finished(), and is good for as long as the gyroscope holds the source.
    auto* source = new ScriptedTiltSource(parse("tiltscript 1\nmode keys\nunits degrees\n0 0 0\n0.5 30 0\n"));
    Input::gyro().SetTiltSource(std::unique_ptr<TiltSource>(source));
    Input::gyro().setEnabled(true);
    step();
    // The first read gives the first key, level, although the engine has already been running for
    // a while.
    EXPECT_EQ(Input::gyro().gravity(), glm::vec3(0, 0, -1));
    EXPECT_FALSE(source->finished());
    run(2000);
    EXPECT_TRUE(source->finished());
    // The script is not marked as smoothed, so the gravity may still be closing in on 30 degrees,
    // hence a wider tolerance than in the format tests.
    EXPECT_NEAR(TiltFromGravity(Input::gyro().gravity()).x, 30.f, 0.3f);
}

TEST_F(TiltScriptPlayback, UnreadableOrBadFilesAreLoggedAndGiveNothing) {
    EXPECT_FALSE(TiltScript::Load(*appData / "missing.tilt"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Tilt script not readable: " + (*appData / "missing.tilt")));

    std::string path = *appData / "bad.tilt";
    ASSERT_TRUE(files::WriteAtomic(path, std::string("tiltscript 1\n0 0 -1\n0 0 nope\n")));
    EXPECT_FALSE(TiltScript::Load(path));
    // The message starts with the file's path where Parse was given a source name in the tests
    // above, followed by the line of the bad number.
    EXPECT_TRUE(log.contains(LogLevel::Error, "Tilt script rejected: " + path + ":3: bad number \"nope\""));
}

} // namespace
} // namespace tw
