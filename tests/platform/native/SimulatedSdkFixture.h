// A headless engine with a fresh simulated SDK behind the Java bridge and the native-message module.
#pragma once

#include "platform/native/JavaBridge.h"
#include "platform/native/NativeMessages.h"
#include "platform/native/SimulatedSdk.h"
#include "support/CallRecorder.h"
#include "support/EngineFixture.h"
#include "support/NativeCallTable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw::test {

// The simulated SDK's records as the shared call table reads them.
class SimulatedCallRecorder final : public CallRecorder {
public:
    explicit SimulatedCallRecorder(SimulatedSdk*& sdk) : sdk_(sdk) {}
    std::vector<RecordedCall> calls() override {
        std::vector<RecordedCall> out;
        for (auto& c : sdk_->calls()) {
            if (c.method == "instance" || c.method == "getApplicationContext") continue;
            RecordedCall r{c.className, c.method, c.isStatic, {}};
            for (auto& a : c.args) r.args.push_back(a.describe());
            out.push_back(std::move(r));
        }
        return out;
    }
    void clear() override { sdk_->clearCalls(); }
    void fail(const std::string& method, const std::string& message) override {
        sdk_->failMethod(method, "java.lang.IllegalStateException: " + message);
    }

private:
    SimulatedSdk*& sdk_;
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
        for (auto& a : call.args) out.push_back(a.describe());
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

    // Each case of the shared table makes exactly its call (support/CallRecorder.h).
    void expectEachCall(const NativeCallGroup& group) { ExpectEachCall(recorder, group); }

    SimulatedSdk* sdk = nullptr;
    SimulatedCallRecorder recorder{sdk};
};

} // namespace tw::test
