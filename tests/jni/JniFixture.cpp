/*
 * Runs one Java VM for the whole process, reads the calls recorded in Java back through the
 * bridge, and switches the bridge to the JNI backend around each test. The recorder itself talks
 * through the bridge, so it can be used once SetUp has installed that backend and until TearDown
 * replaces it with the simulated SDK. The VM outlives the tests, and with it the static state of
 * the Java classes, which is why both ends of a test reset it.
 */
#include "jni/JniFixture.h"

#include "platform/native/NativeMessages.h"
#include "platform/native/SimulatedSdk.h"
#include "platform/native/jni/JniBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tw::test {

JavaVM* TestJvm() {
    static JavaVM* vm = [] {
        // The options point into this string, so it has to live until the VM is created.
        std::string classPath = std::string("-Djava.class.path=") + TILTWISE_JNI_CLASSES;
        // No handlers for the console signals (-Xrs), a small heap: a test VM, not a server.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-Xmx64m"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof(options) / sizeof(options[0]);
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // Creating the VM attaches the calling thread to it; SetUp relies on that when it asks for
        // the environment without attaching.
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            ADD_FAILURE() << "cannot create the Java VM";
            std::abort();
        }
        return created;
    }();
    return vm;
}

JavaObject JavaCallRecorder::recorder() {
    JavaObject r = JavaBridge::FindClass("tiltwise.standin.Recorder");
    EXPECT_TRUE(r) << "the stand-in's recorder is not on the class path";
    return r;
}

std::vector<RecordedCall> JavaCallRecorder::calls() {
    std::vector<RecordedCall> out;
    JavaObject r = recorder();
    const int n = r.CallStatic("count").asInt();
    // Calls and their arguments are fetched one value at a time by index: the second argument of
    // the first call is arg(0, 1).
    for (int i = 0; i < n; ++i) {
        RecordedCall c{r.CallStatic("className", {i}).asString(),
                       r.CallStatic("method", {i}).asString(),
                       r.CallStatic("isStatic", {i}).asBool(),
                       {}};
        const int args = r.CallStatic("argCount", {i}).asInt();
        for (int k = 0; k < args; ++k) c.args.push_back(r.CallStatic("arg", {i, k}).asString());
        out.push_back(std::move(c));
    }
    return out;
}

void JavaCallRecorder::clear() { recorder().CallStatic("clear"); }

void JavaCallRecorder::fail(const std::string& method, const std::string& message) {
    recorder().CallStatic("fail", {method, message});
}

void JavaCallRecorder::reset() {
    recorder().CallStatic("reset");
    for (const char* standIn : {"com.velmor.ads.AdsManager", "com.velmor.tools.CommonUtils"})
        JavaBridge::FindClass(standIn).CallStatic("reset");
}

void JniFixture::SetUp() {
    EngineFixture::SetUp();
    engine->addModule(&NativeMessages::Module());
    JavaVM* vm = TestJvm();
    JNIEnv* e = nullptr;
    // This succeeds on a thread attached to the VM, so tests must run on the thread that first
    // called TestJvm().
    ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6), JNI_OK);
    jclass activityClass = e->FindClass("android/app/Activity");
    ASSERT_NE(activityClass, nullptr) << "the stand-in activity is not on the class path";
    jobject activity = e->NewObject(activityClass, e->GetMethodID(activityClass, "<init>", "()V"));
    JavaBridge::SetBackend(MakeJniBackend(vm, activity));
    // Local references are released by hand, as no return to Java will do it here. The backend
    // therefore has to hold its own reference to the activity.
    e->DeleteLocalRef(activity);
    e->DeleteLocalRef(activityClass);
    recorder.reset();
}

void JniFixture::TearDown() {
    // Messages the stand-in sent during this test are delivered within it.
    step();
    // Must come before the backend is replaced, since the reset is itself a Java call.
    recorder.reset();
    EngineFixture::TearDown();
    JavaBridge::SetBackend(std::make_unique<SimulatedSdk>());
}

} // namespace tw::test
