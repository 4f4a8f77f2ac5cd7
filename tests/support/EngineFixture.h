// A headless engine on a manual clock, with a fresh app data folder, for tests that need the loop.
#pragma once

#include "platform/core/Engine.h"
#include "platform/input/EventPump.h"
#include "platform/log/Log.h"
#include "platform/setup/StandardModules.h"
#include "platform/tasks/Clock.h"
#include "progress/UserData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw::test {

// A fresh empty folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

// Every regular file below a folder, as sorted relative paths with "/" separators; empty when it is missing.
std::vector<std::string> FilesBelow(const std::string& root);

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame after advancing the clock by `ms`.
    void step(double ms = 1000.0 / 60.0);
    // Frames of `frameMs` until `ms` of clock time have passed.
    void run(double ms, double frameMs = 1000.0 / 60.0);
    // Frames until the condition holds; waits on the sockets of running requests between frames
    // (never sleeps). False if it still does not hold after `maxFrames`.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 2000, double frameMs = 1000.0 / 60.0);
    // The player record of another app data folder (a game process's), read back with the game's own loader.
    UserData loadRecordFrom(const std::string& folder);

    ManualClock clock;
    std::unique_ptr<StandardModules> modules;
    std::unique_ptr<Engine> engine;
    EventPump* events = nullptr;
    std::unique_ptr<TempDir> appData;
    LogCapture log;
};

} // namespace tw::test
