/*
 * Routes Java calls to one lazily created backend and counts how often that backend has changed.
 * Object handles forward their calls through it, and cached handles compare the count to know when
 * to fetch themselves again.
 */
#include "platform/native/JavaBridge.h"

#include "platform/native/SimulatedSdk.h"

#ifdef __ANDROID__
#include "platform/native/jni/AndroidJni.h"
#endif

namespace tw {

namespace {
struct BridgeState {
    std::unique_ptr<JavaBackend> backend;
    int generation = 0;
};
BridgeState& bridgeState() {
    static BridgeState s;
    return s;
}
} // namespace

JavaBackend& JavaBridge::Backend() {
    auto& s = bridgeState();
    if (!s.backend) {
#ifdef __ANDROID__
        s.backend = MakeAndroidJniBackend();
#else
        s.backend = std::make_unique<SimulatedSdk>();
#endif
        // The first backend makes the count 1, so the -1 a CachedJavaObject starts with can't
        // match and its first get always acquires.
        ++s.generation;
    }
    return *s.backend;
}

void JavaBridge::SetBackend(std::unique_ptr<JavaBackend> backend) {
    auto& s = bridgeState();
    s.backend = std::move(backend);
    // Counts even when a null backend is installed; the next Backend call then creates the default
    // and counts once more.
    ++s.generation;
}

int JavaBridge::Generation() {
    // Creates the backend before the count is read. Otherwise a first caller would see 0, and its
    // handle would look outdated as soon as it was used.
    Backend();
    return bridgeState().generation;
}

JavaObject JavaBridge::StaticObject(const std::string& className, const std::string& method) {
    JavaObject javaClass = FindClass(className);
    if (!javaClass) return {};
    // Also covers a result that isn't an object, since asObject throws JavaError for it.
    try {
        return javaClass.CallStatic(method).asObject();
    } catch (const JavaError&) {
        return {};
    }
}

const JavaObject& CachedJavaObject::get() {
    int now = JavaBridge::Generation();
    if (generation_ != now) {
        // Stamped before acquiring, so an empty or failed result is kept too and not retried until
        // the backend changes. Clearing object_ first ensures that a throwing acquire_ leaves no
        // handle from the old backend.
        generation_ = now;
        object_ = JavaObject();
        object_ = acquire_();
    }
    return object_;
}

JavaValue JavaObject::CallStatic(const std::string& method) const { return CallStatic(method, {}); }
JavaValue JavaObject::Call(const std::string& method) const { return Call(method, {}); }

JavaValue JavaObject::CallStatic(const std::string& method, const JavaArgs& args) const {
    if (!ref_) throw JavaError("static call of " + method + " on a null class handle");
    return JavaBridge::Backend().callStatic(*this, method, args);
}

JavaValue JavaObject::Call(const std::string& method, const JavaArgs& args) const {
    if (!ref_) throw JavaError("call of " + method + " on a null object");
    return JavaBridge::Backend().call(*this, method, args);
}

} // namespace tw
