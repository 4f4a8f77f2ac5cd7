/*
 * Runs coroutine tasks against frames that the tests advance by hand with step and run. A task
 * runs as soon as it is called, up to its first wait, and the scheduler resumes it in a later
 * frame. The tests follow results, errors and stopping from there, and use the scheduler's waiting
 * count to show that no wait is left behind. Coroutine lambdas reach their captures through the
 * closure, so the closure and the captured locals must outlive the last resume.
 */
#include "platform/core/GameObject.h"
#include "platform/tasks/Waits.h"
#include "support/EngineFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace tw {
namespace {

class TaskTest : public test::EngineFixture {};

// The coroutine keeps only a reference to the trace, so the caller's vector must outlive the task;
// the frame count is copied into the coroutine.
Task<int> answerAfterFrames(std::vector<std::string>& trace, int frames) {
    trace.push_back("start");
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    trace.push_back("end");
    co_return 42;
}

TEST_F(TaskTest, StartsEagerlyAndRunsUntilItsFirstWait) {
    std::vector<std::string> trace;
    Task<int> t = answerAfterFrames(trace, 2);
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    EXPECT_FALSE(t.done());
    // Resumes the loop after its first wait, only to enter the second; the next step gets past
    // that one and reaches the return.
    step();
    EXPECT_FALSE(t.done());
    step();
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.result(), 42);
}

TEST_F(TaskTest, ResumesWaitersInTheOrderTheyBeganWaiting) {
    std::vector<int> order;
    auto waiter = [&order](int id) -> Task<void> {
        co_await NextFrame();
        order.push_back(id);
    };
    Task<void> a = waiter(1), b = waiter(2), c = waiter(3);
    step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

Task<void> failAfterAFrame() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Task<std::string> awaitFailure() {
    try {
        // The exception thrown inside the awaited task comes out of this co_await, which is why an
        // ordinary try block catches it.
        co_await failAfterAFrame();
    } catch (const std::exception& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "not thrown";
}

TEST_F(TaskTest, ErrorsGoOnToTheAwaiter) {
    Task<std::string> t = awaitFailure();
    step();
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.result(), "caught boom");
    EXPECT_FALSE(log.contains(LogLevel::Error, "boom"));
}

// The Task object is gone before the first step, yet its coroutine still waits and resumes; with
// no awaiter to receive the error, the log is where it must appear.
TEST_F(TaskTest, AFailingTaskNobodyAwaitsLogsItsErrorAndEnds) {
    { Task<void> dropped = failAfterAFrame(); }
    step();
    EXPECT_TRUE(log.contains(LogLevel::Error, "boom"));
    EXPECT_EQ(Scheduler::Main().waitingCount(), 0);
}

TEST_F(TaskTest, GameTimeWaitsHoldWhileTheTimeScaleIsZero) {
    bool done = false;
    auto wait = [&]() -> Task<void> {
        co_await WaitSeconds(1.0);
        done = true;
    };
    Task<void> t = wait();
    Time::setTimeScale(0.f);
    run(3000);
    EXPECT_FALSE(done);
    Time::setTimeScale(1.f);
    // The 1 s wait counts game time, so the 3000 ms run at scale zero added nothing to it; these
    // 1100 ms cover it with 100 ms to spare.
    run(1100);
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, MillisecondWaitsFollowUnscaledTime) {
    bool done = false;
    auto wait = [&]() -> Task<void> {
        co_await WaitMilliseconds(10);
        done = true;
    };
    Task<void> t = wait();
    Time::setTimeScale(0.f);
    step(5);
    EXPECT_FALSE(done);
    // 5 + 5 ms reaches the 10 ms exactly, so a wait ends when its time is reached, not first when
    // it is passed.
    step(5);
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, WhenAnyReturnsAtOnceWhenOneIsAlreadyDone) {
    std::vector<std::string> trace;
    Task<int> slow = answerAfterFrames(trace, 3);
    auto immediate = []() -> Task<int> { co_return 7; };
    Task<int> fast = immediate();
    Task<int> any = WhenAny<int>({&slow, &fast});
    ASSERT_TRUE(any.done());
    // The result is the position of the finished task in the list, not its value: fast stands at
    // index 1 and itself returns 7.
    EXPECT_EQ(any.result(), 1);
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndPassesOnTheFirstError) {
    std::vector<std::string> trace;
    Task<int> a = answerAfterFrames(trace, 1);
    Task<int> b = answerAfterFrames(trace, 3);
    // The tasks are passed by pointer and stay owned by the test. The first ends after one step
    // and the second after three, so the combined task must still be open after the first step.
    Task<void> all = WhenAll<int>({&a, &b});
    step();
    EXPECT_FALSE(all.done());
    step();
    step();
    EXPECT_TRUE(all.done());
    EXPECT_FALSE(all.failed());

    Task<void> f1 = failAfterAFrame();
    Task<void> allFailing = WhenAll<void>({&f1});
    step();
    step();
    EXPECT_TRUE(allFailing.failed());
}

// Adds nothing to Component, whose own routine functions are what the tests use.
class Host : public Component {};

TEST_F(TaskTest, RoutinesStopWithTheirHostAndNeverResumeAgain) {
    struct Case {
        const char* what;
        std::function<void(GameObject*, Host*)> stop;
    } cases[] = {
        {"destroyed", [](GameObject* o, Host*) { DestroyImmediate(o); }},
        {"deactivated", [](GameObject* o, Host*) { o->SetActive(false); }},
        {"disabled", [](GameObject*, Host* h) { h->setEnabled(false); }},
        {"stop-all", [](GameObject*, Host* h) { h->StopAllRoutines(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* obj = GameObject::Create("host");
        // Turns false once the object is destroyed, so the clean-up at the end of the loop skips
        // the case that has already destroyed it.
        Ref<GameObject> objRef = obj;
        Host* host = obj->AddComponent<Host>();
        int ticks = 0;
        bool childFinished = false;
        auto child = [&]() -> Task<void> {
            co_await WaitSeconds(0.5);
            childFinished = true;
        };
        auto routine = [&]() -> Task<void> {
            // The routine is stopped while it waits inside a nested task, so stopping must also
            // drop the child's wait and not just the outer coroutine.
            co_await child();
            for (;;) {
                co_await NextFrame();
                ++ticks;
            }
        };
        host->StartRoutine(routine());
        EXPECT_EQ(host->routineCount(), 1);
        // In the first case obj and host dangle after this call, so from here on only objRef may
        // be used.
        c.stop(obj, host);
        // Twice the child's 0.5 s wait: a routine that was still alive would finish the child and
        // count ticks.
        run(1000);
        EXPECT_EQ(ticks, 0);
        EXPECT_FALSE(childFinished);
        EXPECT_EQ(Scheduler::Main().waitingCount(), 0);
        if (objRef) DestroyImmediate(objRef.get());
    }
}

TEST_F(TaskTest, ARoutineThatFailsLogsTheHostNameAndIsForgotten) {
    GameObject* obj = GameObject::Create("Spinner");
    Host* host = obj->AddComponent<Host>();
    host->StartRoutine(failAfterAFrame());
    step();
    EXPECT_EQ(host->routineCount(), 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Spinner: boom"));
}

} // namespace
} // namespace tw

namespace tw {
namespace {

TEST_F(TaskTest, ARoutineStartedOnAnInactiveHostIsStoppedAtOnce) {
    GameObject* obj = GameObject::Create("sleeping host");
    obj->SetActive(false);
    Host* host = obj->AddComponent<Host>();
    bool resumed = false;
    auto routine = [&]() -> Task<void> {
        co_await NextFrame();
        resumed = true;
    };
    // The coroutine has already run to its NextFrame when StartRoutine receives it, so stopping it
    // must also take that wait out of the scheduler.
    host->StartRoutine(routine());
    run(100);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(Scheduler::Main().waitingCount(), 0);
}

} // namespace
} // namespace tw
