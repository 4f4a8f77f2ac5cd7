/*
 * Drives delayed one-shot tasks on the fixture's manual clock: a test schedules a counting lambda
 * on a host component, moves time with run or step, and checks the count. The current host sits in
 * a static handle that outlives a test, so TearDown clears it while the engine still exists.
 */
#include "services/TimerSchedule.h"
#include "platform/core/GameObject.h"
#include "platform/tasks/Time.h"
#include "support/EngineFixture.h"

namespace {

class Host : public tw::Component {};

class TimerScheduleTest : public tw::test::EngineFixture {
protected:
    Host* makeHost(const char* name) { return tw::GameObject::Create(name)->AddComponent<Host>(); }
    void TearDown() override {
        TimerSchedule::behaviour.reset();
        EngineFixture::TearDown();
    }
};

TEST_F(TimerScheduleTest, RunsTheTaskOnceAfterTheDelayOfGameTime) {
    int runs = 0;
    TimerSchedule::Schedule(makeHost("h"), 1.5f, [&] { ++runs; });
    run(1400);
    EXPECT_EQ(runs, 0);
    run(200);
    EXPECT_EQ(runs, 1);
    run(3000);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerScheduleTest, AZeroDelayStillWaitsForTheNextResumption) {
    int runs = 0;
    TimerSchedule::Schedule(makeHost("h"), 0.f, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    step();
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerScheduleTest, CancelStopsOnlyTheCurrentHostsRoutines) {
    int t1 = 0, t2 = 0;
    Host* a = makeHost("A");
    Host* b = makeHost("B");
    TimerSchedule::Schedule(a, 5.f, [&] { ++t1; });
    TimerSchedule::Schedule(b, 5.f, [&] { ++t2; });
    // Scheduling for b made it the current host, so this drops b's task and leaves a's, which
    // still fires at 5000 ms, inside the 5100 ms run below.
    TimerSchedule::Cancel();
    EXPECT_FALSE(TimerSchedule::behaviour);
    TimerSchedule::Cancel(); // nothing to do
    run(5100);
    EXPECT_EQ(t1, 1);
    EXPECT_EQ(t2, 0);
}

TEST_F(TimerScheduleTest, ATaskDiesWithItsHostAndAHostIsRequired) {
    int runs = 0;
    Host* h = makeHost("h");
    TimerSchedule::Schedule(h, 1.f, [&] { ++runs; });
    tw::DestroyImmediate(&h->gameObject());
    run(2000);
    EXPECT_EQ(runs, 0);
    EXPECT_THROW(TimerSchedule::Schedule(nullptr, 1.f, [] {}), std::invalid_argument);
}

TEST_F(TimerScheduleTest, TheGameClockPausesTheWait) {
    int runs = 0;
    TimerSchedule::Schedule(makeHost("h"), 1.f, [&] { ++runs; });
    // Frames keep coming at scale 0 but add no game time, so the full second is still owed
    // afterwards and the 1100 ms run covers it.
    tw::Time::setTimeScale(0.f);
    run(3000);
    EXPECT_EQ(runs, 0);
    tw::Time::setTimeScale(1.f);
    run(1100);
    EXPECT_EQ(runs, 1);
}

} // namespace
