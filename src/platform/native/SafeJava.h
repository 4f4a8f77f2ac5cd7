// Native calls for the facades that must never throw into the game (analytics, device utilities, the ad
// component). A call that cannot be made or whose Java side throws is logged once, at error level, as
// "Native call <class>.<method> failed: <cause>" (the cause being the Java exception's class and message),
// and answers its neutral value: nothing, false, 0, "" or an empty handle. So is an answer of the wrong type.
// On a class handle the static method is called, on an object the instance method.
#pragma once

#include "platform/native/JavaValue.h"

#include <cstdint>
#include <string>

namespace tw {

class SafeJava {
public:
    static void Call(const JavaObject& target, const std::string& method, const JavaArgs& args = {});
    static bool Bool(const JavaObject& target, const std::string& method, const JavaArgs& args = {});
    static int32_t Int(const JavaObject& target, const std::string& method, const JavaArgs& args = {});
    // A Java null answers "" too.
    static std::string Text(const JavaObject& target, const std::string& method, const JavaArgs& args = {});
    static JavaObject Object(const JavaObject& target, const std::string& method, const JavaArgs& args = {});
};

} // namespace tw
