/*
 * Turns failing bridge calls into a logged error and a neutral value. Each public method hands
 * guarded its neutral value and a small reader that converts the Java answer.
 */
#include "platform/native/SafeJava.h"

#include "platform/log/Log.h"

#include <exception>

namespace tw {

namespace {

template <class T, class Read>
T guarded(const JavaObject& target, const std::string& method, const JavaArgs& args, T neutral, Read read) {
    if (target.empty()) {
        Log::Error("Native call " + method + " failed: no native object to call it on");
        return neutral;
    }
    try {
        // A class handle needs the static call and an object handle the instance call; the backend
        // may refuse the wrong one.
        const bool isStatic = target.ref() && target.ref()->isClass();
        // The reader runs inside the try as well, so a conversion that throws is logged and
        // answered like a failed call.
        return read(isStatic ? target.CallStatic(method, args) : target.Call(method, args));
    } catch (const std::exception& e) {
        Log::Error("Native call " + target.describe() + "." + method + " failed: " + e.what());
        return neutral;
    }
}

} // namespace

void SafeJava::Call(const JavaObject& target, const std::string& method, const JavaArgs& args) {
    // The zeros only give the template a type to return; the result is dropped.
    guarded(target, method, args, 0, [](const JavaValue&) { return 0; });
}

bool SafeJava::Bool(const JavaObject& target, const std::string& method, const JavaArgs& args) {
    return guarded(target, method, args, false, [](const JavaValue& v) { return v.asBool(); });
}

int32_t SafeJava::Int(const JavaObject& target, const std::string& method, const JavaArgs& args) {
    return guarded(target, method, args, int32_t{0}, [](const JavaValue& v) { return v.asInt(); });
}

std::string SafeJava::Text(const JavaObject& target, const std::string& method, const JavaArgs& args) {
    return guarded(target, method, args, std::string(),
                   [](const JavaValue& v) { return v.asOptionalString().value_or(""); });
}

JavaObject SafeJava::Object(const JavaObject& target, const std::string& method, const JavaArgs& args) {
    return guarded(target, method, args, JavaObject(), [](const JavaValue& v) { return v.asObject(); });
}

} // namespace tw
