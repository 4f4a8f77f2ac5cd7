/*
 * Runs one table of native calls against any recorder in two passes: one compares what the backend
 * received with the table, the other makes the methods throw and checks what the caller and the
 * log see. The cases share the recorder and the log, so these are cleared before each call they
 * judge.
 */
#include "support/CallRecorder.h"

#include <gtest/gtest.h>

namespace tw::test {

namespace {
const char* const kCause = "sdk not ready";
} // namespace

void ExpectEachCall(CallRecorder& recorder, const NativeCallGroup& group) {
    ASSERT_FALSE(group.cases.empty()) << group.className;
    for (const NativeCallCase& c : group.cases) {
        recorder.clear();
        c.call();
        std::vector<RecordedCall> calls = recorder.calls();
        // Must be fatal, because calls[0] is read next; it leaves this function, so later cases do
        // not run.
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].method, c.method) << c.what;
        EXPECT_EQ(calls[0].args, c.args) << c.what;
        EXPECT_EQ(calls[0].isStatic, group.isStatic) << c.what;
        EXPECT_EQ(calls[0].className, group.className) << c.what;
    }
}

void ExpectFailuresStayInTheFacade(CallRecorder& recorder, const NativeCallGroup& group, LogCapture& log) {
    ASSERT_FALSE(group.cases.empty()) << group.className;
    for (const NativeCallCase& c : group.cases) recorder.fail(c.method, kCause);
    for (const NativeCallCase& c : group.cases) {
        log.clear();
        EXPECT_NO_THROW(c.call()) << c.what;
        const std::string line =
            "Native call " + group.className + "." + c.method + " failed: java.lang.IllegalStateException: " + kCause;
        EXPECT_EQ(log.count(line), 1) << c.what << ": " << line;
        EXPECT_TRUE(log.contains(LogLevel::Error, line)) << c.what;
        // Counts errors of any text, so a second, differently worded error line fails the case
        // too.
        int errors = 0;
        for (auto& l : log.lines()) errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, 1) << c.what;
        EXPECT_FALSE(log.contains("InvocationTargetException")) << c.what;
    }
}

} // namespace tw::test
