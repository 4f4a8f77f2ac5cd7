// The bridge to the phone's native SDK: Java classes by name, static and instance calls by method name with
// boxed arguments. One backend serves it: JNI on Android, the simulated SDK on desktop (or whatever a test
// installs). Everything runs on the main thread.
#pragma once

#include "platform/native/JavaValue.h"

#include <functional>
#include <memory>
#include <string>

namespace tw {

class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    // A handle to the class, by its dotted name ("com.example.ads.AdsManager"); empty if there is none.
    virtual JavaObject findClass(const std::string& className) = 0;
    // The activity that hosts the game; empty if there is none.
    virtual JavaObject hostActivity() = 0;
    // Both throw JavaError when the call cannot be made or the Java side throws.
    virtual JavaValue callStatic(const JavaObject& javaClass, const std::string& method, const JavaArgs& args) = 0;
    virtual JavaValue call(const JavaObject& object, const std::string& method, const JavaArgs& args) = 0;
    // Between frames, before the native messages are delivered.
    virtual void poll() {}
};

class JavaBridge {
public:
    // The installed backend; the platform's default on first use.
    static JavaBackend& Backend();
    // Replaces the backend (start-up and tests). Handles made by the old one must not be used any more:
    // holders of cached handles compare `Generation` and take theirs again.
    static void SetBackend(std::unique_ptr<JavaBackend> backend);
    static int Generation();

    static JavaObject FindClass(const std::string& className) { return Backend().findClass(className); }
    static JavaObject HostActivity() { return Backend().hostActivity(); }
    // The result of the class's static method (usually "instance"); an empty handle when the class, the
    // method or its result is missing. Nothing is logged: a missing SDK is a normal desktop situation.
    static JavaObject StaticObject(const std::string& className, const std::string& method = "instance");
};

// A handle taken on first use and kept for as long as the bridge's backend stays the same.
class CachedJavaObject {
public:
    explicit CachedJavaObject(std::function<JavaObject()> acquire) : acquire_(std::move(acquire)) {}
    const JavaObject& get();

private:
    std::function<JavaObject()> acquire_;
    JavaObject object_;
    int generation_ = -1;
};

} // namespace tw
