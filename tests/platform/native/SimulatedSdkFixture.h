// A headless engine with a fresh simulated SDK behind the Java bridge and the native-message module.
#pragma once

#include "platform/native/JavaBridge.h"
#include "platform/native/NativeMessages.h"
#include "platform/native/SimulatedSdk.h"
#include "support/EngineFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw::test {

// One operation of a facade and the one native call it must make.
struct NativeCallCase {
    const char* what;
    std::function<void()> call;
    std::string method;
    std::vector<std::string> args; // as the bridge logs them
};

class SimulatedSdkFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->addModule(&NativeMessages::Module());
        install(SimulatedSdk::Behaviour{});
    }

    void TearDown() override {
        // A quiet SDK (nothing scheduled any more), then time for the waits still pending (dispatches, delayed
        // requests) to finish inside this test.
        install(SimulatedSdk::Behaviour{});
        run(2000, 50);
        EngineFixture::TearDown();
        JavaBridge::SetBackend(std::make_unique<SimulatedSdk>());
    }

    SimulatedSdk& install(SimulatedSdk::Behaviour behaviour, SimulatedSdk::Timing timing = {}) {
        auto s = std::make_unique<SimulatedSdk>(behaviour, timing);
        sdk = s.get();
        JavaBridge::SetBackend(std::move(s));
        return *sdk;
    }

    // The arguments of a call as the log shows them: "\"text\"", "30L", "true", "<android.app.Activity>".
    static std::vector<std::string> described(const SimulatedSdk::Call& call) {
        std::vector<std::string> out;
        for (auto& a : call.args)
            out.push_back(a.describe());
        return out;
    }

    // Method names of the recorded calls that are not bridge bookkeeping ("instance", "getApplicationContext").
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (auto& c : sdk->calls())
            if (c.method != "instance" && c.method != "getApplicationContext") out.push_back(c.method);
        return out;
    }

    // The last call, bookkeeping left out; fails the test if there is none.
    SimulatedSdk::Call last() const {
        for (auto it = sdk->calls().rbegin(); it != sdk->calls().rend(); ++it)
            if (it->method != "instance" && it->method != "getApplicationContext") return *it;
        ADD_FAILURE() << "no SDK call was made";
        return {};
    }

    // Each case makes exactly its call, on that class, static or not, with those arguments in order.
    void expectEachCall(const std::vector<NativeCallCase>& cases, const std::string& className, bool isStatic) {
        for (const NativeCallCase& c : cases) {
            sdk->clearCalls();
            c.call();
            ASSERT_EQ(methods(), std::vector<std::string>{c.method}) << c.what;
            EXPECT_EQ(described(last()), c.args) << c.what;
            EXPECT_EQ(last().isStatic, isStatic) << c.what;
            EXPECT_EQ(last().className, className) << c.what;
        }
    }

    SimulatedSdk* sdk = nullptr;
};

} // namespace tw::test
