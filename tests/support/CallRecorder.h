// A native backend under test seen through the calls it received, so that one table of facade calls runs
// against the simulated SDK and against the Java stand-in in a real JVM alike.
#pragma once

#include "platform/log/Log.h"
#include "support/NativeCallTable.h"

#include <string>
#include <vector>

namespace tw::test {

struct RecordedCall {
    std::string className;
    std::string method;
    bool isStatic = false;
    std::vector<std::string> args; // as the bridge describes them
};

class CallRecorder {
public:
    virtual ~CallRecorder() = default;
    // The calls since the last clear, in order, without the bridge's bookkeeping ("instance",
    // "getApplicationContext").
    virtual std::vector<RecordedCall> calls() = 0;
    virtual void clear() = 0;
    // From now on calls of that method throw java.lang.IllegalStateException with this message.
    virtual void fail(const std::string& method, const std::string& message) = 0;
};

// Each case makes exactly its call, on the group's class, static or not, with its arguments in order.
void ExpectEachCall(CallRecorder& recorder, const NativeCallGroup& group);
// With every method of the group throwing, each case returns to its caller and logs one error line that
// names the class, the method and the Java exception with its message.
void ExpectFailuresStayInTheFacade(CallRecorder& recorder, const NativeCallGroup& group, LogCapture& log);

} // namespace tw::test
