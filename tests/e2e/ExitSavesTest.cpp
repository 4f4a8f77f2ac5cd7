// The real game process, playing by itself, ended in each of the ways a game ends after it has won levels:
// a stop signal (SIGTERM from a session or a service manager, SIGINT from a terminal), the end of --frames,
// and a window closed by the user (under the test's X server). Each leaves a record holding every level won.
#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "progress/UserDataManager.h"
#include "support/ChildProcess.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/WindowClose.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace tw {
namespace {

// Level 1 takes a few seconds of game time; a windowed run on a software renderer is slower.
constexpr int kExitSilenceMs = 60000;

class ExitSaves : public test::EngineFixture {
protected:
    std::vector<std::string> gameArgs(bool headless, const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> args = {TILTWISE_GAME,      "--autoplay",
                                         "--app-data",       app.path(),
                                         "--content-server", "http://127.0.0.1:" + std::to_string(test::ClosedPort())};
        if (headless) args.push_back("--headless");
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // The stars of each level won, from the demo's lines ("level  1: stars 1/1, time 4.5 s, won").
    void noteLine(const std::string& line) {
        int level = 0, stars = 0, of = 0;
        if (line.find(", won") != std::string::npos &&
            std::sscanf(line.c_str(), "level %d: stars %d/%d", &level, &stars, &of) == 3)
            won[level] = std::max(won[level], stars);
    }
    // Reads the child's lines until `stop` says so or the output ends; false when it fell silent.
    template <class Stop> bool readUntil(test::ChildProcess& child, Stop stop) {
        for (;;) {
            bool timedOut = false;
            std::optional<std::string> line = child.readLine(timedOut);
            if (timedOut) return false;
            if (!line) return true;
            noteLine(*line);
            if (stop(*line)) return true;
        }
    }
    std::string childErrors() const { return files::ReadText(app.path() + "/child.stderr").value_or(""); }

    // The record holds every level won: the level after the last one, and each level's stars.
    void expectRecordHoldsTheWins() {
        ASSERT_FALSE(won.empty()) << "no level was won";
        ASSERT_TRUE(files::Exists(app.path() + "/user/userdata.d")) << "no record was saved";
        const UserData record = loadRecordFrom(app.path());
        EXPECT_EQ(record.lv, won.rbegin()->first + 1);
        for (const auto& [level, stars] : won) {
            ASSERT_LT(static_cast<size_t>(level - 1), record.levelpass.size());
            EXPECT_EQ(record.levelpass[static_cast<size_t>(level - 1)], stars) << "level " << level;
        }
        EXPECT_FALSE(log.contains("user : loaderror"));
    }

    static bool exitedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

    test::TempDir app;
    std::map<int, int> won;
};

TEST_F(ExitSaves, AStopSignalAfterAWonLevelLeavesARecordHoldingIt) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        std::filesystem::remove_all(app.path() + "/user");
        won.clear();
        test::ChildProcess child(gameArgs(true), app.path() + "/child.stderr", kExitSilenceMs);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(readUntil(child, [&](const std::string&) { return !won.empty(); })) << childErrors();
        ASSERT_FALSE(won.empty()) << "the demo ended before its first win\n" << childErrors();
        child.signal(sig);
        ASSERT_TRUE(readUntil(child, [](const std::string&) { return false; })) << "the game did not stop";
        EXPECT_TRUE(exitedCleanly(child.reap())) << childErrors();
        expectRecordHoldsTheWins();
        EXPECT_NE(files::ReadText(app.path() + "/tiltwise.log")
                      .value_or("")
                      .find(sig == SIGTERM ? "Signal SIGTERM: the game ends" : "Signal SIGINT: the game ends"),
                  std::string::npos);
    }
}

TEST_F(ExitSaves, TheEndOfFramesAfterWonLevelsLeavesARecordHoldingThem) {
    test::ChildProcess child(gameArgs(true, {"--frames", "4000"}), app.path() + "/child.stderr", kExitSilenceMs);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(readUntil(child, [](const std::string&) { return false; })) << childErrors();
    EXPECT_TRUE(exitedCleanly(child.reap())) << childErrors();
    EXPECT_GE(won.size(), 2u);
    expectRecordHoldsTheWins();
}

// Needs the display of the Gui suite (xvfb-run); elsewhere there is no window to close.
class ExitSavesGui : public ExitSaves {};

TEST_F(ExitSavesGui, AWindowClosedAfterAWonLevelLeavesARecordHoldingIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    test::ChildProcess child(gameArgs(false), app.path() + "/child.stderr", kExitSilenceMs);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(readUntil(child, [&](const std::string&) { return !won.empty(); })) << childErrors();
    ASSERT_FALSE(won.empty()) << "the demo ended before its first win\n" << childErrors();
    ASSERT_GT(test::CloseWindowsOf(child.pid()), 0) << "the game's window was not found";
    ASSERT_TRUE(readUntil(child, [](const std::string&) { return false; })) << "the game did not stop";
    EXPECT_TRUE(exitedCleanly(child.reap())) << childErrors();
    expectRecordHoldsTheWins();
    EXPECT_EQ(files::ReadText(app.path() + "/tiltwise.log").value_or("").find("No window"), std::string::npos)
        << "the game ran without its window";
}

} // namespace
} // namespace tw
