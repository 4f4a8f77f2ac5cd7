// The Java bridge's JNI backend in a real JVM: the process's one VM (JNI invocation API) with the Java side
// of the game (com.tiltwise.NativeMessages) and the stand-in SDK classes on its class path, the stand-in
// activity as the host activity, and the stand-in's recorder as a CallRecorder for the shared call table.
#pragma once

#include "platform/native/JavaBridge.h"
#include "support/CallRecorder.h"
#include "support/EngineFixture.h"

#include <jni.h>
#include <string>
#include <vector>

namespace tw::test {

// Created on first use, kept until the process ends (a JVM cannot be created twice in one process).
JavaVM* TestJvm();

// The calls the stand-in classes recorded, read back through the bridge under test.
class JavaCallRecorder final : public CallRecorder {
public:
    std::vector<RecordedCall> calls() override;
    void clear() override;
    void fail(const std::string& method, const std::string& message) override;
    // No calls, nothing failing, and the stand-ins as before their first call.
    void reset();

private:
    JavaObject recorder();
};

class JniFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    JavaCallRecorder recorder;
};

} // namespace tw::test
