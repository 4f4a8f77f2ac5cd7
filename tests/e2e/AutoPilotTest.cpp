#include "app/AutoPilot.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "gameplay/Mine.h"
#include "platform/core/GameObject.h"
#include "progress/UserDataManager.h"
#include "support/GameplayFixture.h"

#include <iostream>

namespace {

class AutoPilotTest : public tw::test::GameplayFixture {};

TEST_F(AutoPilotTest, WinsEveryLevelThroughThePhysicsCollectingEveryStar) {
    startGame();
    auto* pilot = host->AddComponent<AutoPilot>();
    pilot->quitWhenDone = false;
    std::vector<AutoPilot::LevelResult> results;
    pilot->onLevel = [&](const AutoPilot::LevelResult& r, const std::string& line) {
        results.push_back(r);
        std::cout << line << std::endl;
    };
    const int levels = LevelCFG::MaxId;
    ASSERT_GE(levels, 20);
    run(1000.0 * 60 * 12, 1000.0 / 60); // twelve minutes of game time at most
    int wins = 0;
    for (auto& r : results) {
        if (!r.won) continue;
        ++wins;
        EXPECT_EQ(r.stars, r.starsInLevel) << "level " << r.level;
    }
    EXPECT_EQ(wins, levels);
    auto& data = UserDataManager::inst->userData();
    EXPECT_EQ(data.lv, levels + 1);
    ASSERT_GE(static_cast<int>(data.levelpass.size()), levels);
    for (int id = 1; id <= levels; ++id)
        EXPECT_EQ(data.levelpass[id - 1], static_cast<int>(LevelCFG::XMLS[id].stars.size())) << "level " << id;
}

} // namespace
