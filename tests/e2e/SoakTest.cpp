// The autopilot plays the twenty levels ten times in a row in one running game, through the real flow (the
// home screen's start, the finish screen's next, the level map for levels already passed), headless on the
// manual clock. After every round the live heap and the engine's object counts are taken: after the warm-up
// they must stay where they are.
#include "app/AutoPilot.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelCFG.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/io/Web.h"
#include "platform/tasks/Scheduler.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UISystem.h"
#include "resources/AsyncLoader.h"
#include "resources/globalMain.h"
#include "support/HeapUsage.h"
#include "support/LoopbackServer.h"
#include "support/WholeGameFixture.h"
#include "ui/UIHome.h"

#include <cstdio>
#include <iostream>

namespace {

struct Sample {
    size_t heap = 0;
    int objects = 0, components = 0, waitingTasks = 0, collisionObjects = 0, physicsEntries = 0, cachedRequests = 0,
        voices = 0, requests = 0;
    auto counts() const {
        return std::make_tuple(objects, components, waitingTasks, collisionObjects, physicsEntries, cachedRequests,
                               voices, requests);
    }
};

class SoakTest : public tw::test::WholeGameFixture {
protected:
    void SetUp() override {
        WholeGameFixture::SetUp();
        // As the headless app runs: audio on the engine clock, no device.
        audio = std::make_unique<tw::AudioSystem>(tw::AudioOutput::None);
        engine->addModule(audio.get());
        // The autopilot presses the screens' buttons with touches, as the app feeds them to the UI.
        tw::UISystem::Main().reset();
        engine->addModule(&tw::UIInput::Main());
    }
    void TearDown() override {
        engine->removeModule(&tw::UIInput::Main());
        tw::UISystem::Main().reset();
        engine.reset();
        audio.reset();
        WholeGameFixture::TearDown();
    }

    Sample sample() const {
        Sample s;
        s.heap = tw::test::LiveHeapBytes();
        s.objects = tw::Object::LiveCount();
        s.components = tw::World::Get().componentCount();
        s.waitingTasks = tw::Scheduler::Main().waitingCount();
        s.collisionObjects = physics->collisionObjectCount();
        s.physicsEntries = physics->entryCount();
        s.cachedRequests = AsyncLoader::inst ? static_cast<int>(AsyncLoader::inst->_dictRES.size()) : -1;
        s.voices = audio->voicesInUse();
        s.requests = tw::WebClient::Main().activeCount();
        return s;
    }

    std::unique_ptr<tw::AudioSystem> audio;
};

// After the warm-up round, the heap may move by allocator noise only; a leak of one level's maze, a texture or
// a log of every call would pass this within a round or two.
constexpr size_t kSoakHeapBound = size_t{512} << 10;

TEST_F(SoakTest, TwoHundredLevelsInARowKeepTheHeapAndTheObjectCountsFlat) {
    globalMain::SetContentServerRoot("http://127.0.0.1:" + std::to_string(tw::test::ClosedPort()));
    constexpr int kRounds = 10;
    tw::GameObject* host = tw::GameObject::Create("AutoPilot");
    host->DontDestroyOnLoad();
    auto* pilot = host->AddComponent<AutoPilot>();
    pilot->rounds = kRounds;
    pilot->quitWhenDone = false;
    int wins = 0, falls = 0;
    bool roundEnded = false;
    pilot->onLevel = [&](const AutoPilot::LevelResult& r, const std::string&) {
        r.won ? ++wins : ++falls;
        if (r.won && r.level == LevelCFG::MaxId) roundEnded = true;
    };
    tw::SceneManager::LoadScene(0);

    std::vector<Sample> samples;
    // Twenty levels take about six minutes of game time; the bound leaves room for falls.
    const int maxFrames = kRounds * 60 * 60 * 12;
    for (int frame = 0; frame < maxFrames && pilot->enabled(); ++frame) {
        step();
        if (!roundEnded) continue;
        roundEnded = false;
        // The test's own log would grow with every level: it is emptied, not counted.
        log.clear();
        samples.push_back(sample());
        const Sample& s = samples.back();
        std::printf("round %2zu: heap %9zu B, objects %d, components %d, tasks %d, collision objects %d, physics "
                    "entries %d, cached requests %d, voices %d, requests %d\n",
                    samples.size(), s.heap, s.objects, s.components, s.waitingTasks, s.collisionObjects,
                    s.physicsEntries, s.cachedRequests, s.voices, s.requests);
    }
    std::fflush(stdout);
    ASSERT_EQ(pilot->roundsDone(), kRounds) << "wins " << wins << ", falls " << falls;
    EXPECT_EQ(wins, kRounds * LevelCFG::MaxId);
    ASSERT_EQ(static_cast<int>(samples.size()), kRounds);

    const Sample& warm = samples[1];
    for (size_t k = 2; k < samples.size(); ++k) {
        EXPECT_EQ(samples[k].counts(), warm.counts()) << "round " << k + 1;
        EXPECT_LT(samples[k].heap, warm.heap + kSoakHeapBound) << "round " << k + 1;
    }
}

} // namespace
