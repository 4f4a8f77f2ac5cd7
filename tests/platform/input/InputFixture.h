// A headless engine with the event pump, and fresh input state for every test.
#pragma once

#include "platform/input/EventPump.h"
#include "platform/input/Gyroscope.h"
#include "platform/input/Input.h"
#include "support/EngineFixture.h"

namespace tw::test {

class InputFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Reset();
        Input::SetWindowMetrics(0, 0, 0, 0);
        // This pump replaces the base fixture's, so events can be dispatched to it by hand.
        engine->removeModule(events);
        engine->addModule(&pump);
    }
    void TearDown() override {
        engine->removeModule(&pump);
        Input::Reset();
        EngineFixture::TearDown();
    }
    // A new engine on a clock back at zero, so a second run sees the very same frame deltas as the first.
    void restartEngine() {
        engine->removeModule(&pump);
        engine.reset();
        clock = ManualClock();
        engine = std::make_unique<Engine>(clock);
        engine->addModule(&pump);
        Input::Reset();
    }
    EventPump pump;
};

} // namespace tw::test
