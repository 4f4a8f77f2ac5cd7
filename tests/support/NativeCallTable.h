// The facades' native calls, one table shared by the tests against the simulated SDK and against a real JVM
// with the Java stand-in of the SDK classes: each operation of BWAnalytics, Analytics, CommonUtils and the ad
// component (AdsManager::instance) with the one native call it must make, its arguments as the bridge
// describes them ("\"text\"", "30L", "true", "1.5", "<android.app.Activity>").
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw::test {

struct NativeCallCase {
    const char* what;
    std::function<void()> call;
    std::string method;
    std::vector<std::string> args;
};

// All the cases of one native class: static calls or instance calls of its "instance".
struct NativeCallGroup {
    std::string className;
    bool isStatic;
    std::vector<NativeCallCase> cases;
};

const std::vector<NativeCallGroup>& NativeCallGroups();
// The group of that class; fails the test when there is none.
const NativeCallGroup& NativeCallGroupOf(const std::string& className);

} // namespace tw::test
