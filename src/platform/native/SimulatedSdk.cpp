/*
 * Runs the simulated SDK's calls and its message schedule. Both kinds of call go through one path
 * that checks the handle, finds the method, tests the arguments, runs the handler and records the
 * outcome, refused or not. Handlers queue timed messages; poll posts those that are due and runs
 * their follow-ups, which may queue more. The class table is built with the SDK from the
 * configured names, so SetGameNames has to be called before an SDK is made.
 */
#include "platform/native/SimulatedSdk.h"

#include "platform/io/AppFolders.h"
#include "platform/io/Files.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/native/NativeMessages.h"
#include "platform/native/SimulatedSdkImpl.h"
#include "platform/tasks/Time.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

namespace tw {

namespace {

// Gives each simulated SDK its own number, so that own can tell a handle kept from an earlier SDK
// from one of its own.
std::atomic<uint64_t> nextSerial{1};

OrderedJson toJson(const JavaValue& v) {
    switch (v.kind()) {
    case JavaValue::Kind::Null: return nullptr;
    case JavaValue::Kind::Bool: return v.asBool();
    case JavaValue::Kind::Int: return v.asInt();
    case JavaValue::Kind::Long: return v.asLong();
    case JavaValue::Kind::Float: return v.asFloat();
    case JavaValue::Kind::Double: return v.asDouble();
    case JavaValue::Kind::String: return v.asString();
    // Only the class name is written, so two objects of one class look the same in the record.
    case JavaValue::Kind::Object: return OrderedJson{{"object", v.asObject().describe()}};
    }
    return nullptr;
}

std::string describeArgs(const JavaArgs& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].describe();
    }
    return out;
}

// Empty when the arguments fit the parameter letters, else what is wrong.
std::string mismatch(const std::string& params, const JavaArgs& args) {
    if (params.size() != args.size())
        return "expects " + std::to_string(params.size()) + " arguments, got " + std::to_string(args.size());
    using K = JavaValue::Kind;
    for (size_t i = 0; i < params.size(); ++i) {
        const JavaValue& a = args[i];
        auto bad = [&](const std::string& want) {
            return "argument " + std::to_string(i + 1) + " must be " + want + ", got " + a.describe();
        };
        // One letter per argument: "AS" wants the activity, then a string. Kinds must match
        // exactly, with no widening, so an int passed for 'J' is refused and the caller has to
        // make it a long.
        switch (params[i]) {
        case 'Z':
            if (a.kind() != K::Bool) return bad("a boolean");
            break;
        case 'I':
            if (a.kind() != K::Int) return bad("an int");
            break;
        case 'J':
            if (a.kind() != K::Long) return bad("a long");
            break;
        case 'F':
            if (a.kind() != K::Float) return bad("a float");
            break;
        case 'D':
            if (a.kind() != K::Double) return bad("a double");
            break;
        case 'S':
            // Null fits a string parameter, so handlers read strings with asOptionalString.
            if (a.kind() != K::String && a.kind() != K::Null) return bad("a string");
            break;
        case 'A':
            if (a.kind() != K::Object || a.asObject().describe() != SimulatedSdk::kActivityClass)
                return bad("the activity");
            break;
        case 'C':
            if (a.kind() != K::Object || a.asObject().describe() != SimulatedSdk::kContextClass)
                return bad("the application context");
            break;
        // Reached when a signature in the class table holds a letter not listed above; it shows on
        // the first call whose argument count fits.
        default: return "bad signature";
        }
    }
    return {};
}

} // namespace

// The class table is filled even when nativeClasses is false; findClass then hides it, and the
// activity and context handles stay empty.
SimulatedSdk::Impl::Impl(Behaviour b, Timing t) : behaviour(b), timing(t), names(gameNames()), serial(nextSerial++) {
    defineClasses();
    if (behaviour.nativeClasses) {
        activity = makeObject(kActivityClass);
        context = makeObject(kContextClass);
    }
}

JavaObject SimulatedSdk::Impl::makeObject(const std::string& cls) const {
    return JavaObject(std::make_shared<SimRef>(serial, cls, false));
}

// Null for an empty handle, for another backend's reference and for one whose serial belongs to
// another simulated SDK.
const SimulatedSdk::Impl::SimRef* SimulatedSdk::Impl::own(const JavaObject& handle) const {
    auto* ref = dynamic_cast<const SimRef*>(handle.ref());
    return ref && ref->owner == serial ? ref : nullptr;
}

double SimulatedSdk::Impl::now() const { return Time::unscaledTime(); }

// The time is in engine seconds, and the sequence number keeps messages due at the same time in
// the order they were queued. Nothing is posted here; that waits for poll.
void SimulatedSdk::Impl::send(double at, const std::string& object, const std::string& method,
                              std::optional<std::string> text, std::function<void(double)> then) {
    pending.push_back(Pending{at, nextSeq++, object, method, std::move(text), std::move(then)});
}

JavaValue SimulatedSdk::Impl::invoke(const JavaObject& handle, const std::string& method, const JavaArgs& args,
                                     bool isStatic) {
    Call c;
    // Rounded to whole milliseconds: 1.23456 becomes 1234.56, then 1235, and is kept as 1.235.
    c.time = std::round(now() * 1000.0) / 1000.0;
    c.frame = Time::frameCount();
    c.method = method;
    c.isStatic = isStatic;
    c.args = args;
    const SimRef* ref = own(handle);
    c.className = ref ? ref->cls : handle.describe();
    // Records the refused call and then throws, so it does not return; the declared result type
    // only lets the checks below write "return refuse(...)".
    auto refuse = [&](const std::string& error) -> JavaValue {
        c.error = error;
        record(c);
        throw JavaError(error);
    };
    if (!ref) return refuse("java.lang.IllegalStateException: stale or foreign handle for " + method);
    // A class handle takes static calls and an object handle instance calls, so calling an
    // instance method directly on the class is refused.
    if (isStatic != ref->klass)
        return refuse(std::string("java.lang.NoSuchMethodError: ") + (isStatic ? "static " : "instance ") + "call of " +
                      c.className + "." + method + " on " + (ref->klass ? "a class" : "an object"));
    auto cls = classes.find(ref->cls);
    const Method* m = nullptr;
    if (cls != classes.end()) {
        auto& table = isStatic ? cls->second.statics : cls->second.methods;
        auto it = table.find(method);
        if (it != table.end()) m = &it->second;
    }
    if (!m) return refuse("java.lang.NoSuchMethodError: " + c.className + "." + method);
    if (std::string why = mismatch(m->params, args); !why.empty())
        return refuse("java.lang.NoSuchMethodError: " + c.className + "." + method + ": " + why);
    // Looked up after the signature test, so wrong arguments are still reported as such on a
    // method set to fail. The key is the method name alone and covers that name on every class.
    if (auto f = failing.find(method); f != failing.end()) return refuse(f->second);
    // A handler changes state and queues messages but does not deliver them, so the game hears
    // nothing back until after the call has returned.
    c.result = m->run(args);
    record(c);
    return c.result;
}

void SimulatedSdk::Impl::record(const Call& c) {
    std::string line = "SDK call " + c.className + "." + c.method + "(" + describeArgs(c.args) + ")";
    if (!c.error.empty())
        line += " failed: " + c.error;
    else if (!c.result.isNull())
        line += " -> " + c.result.describe();
    if (c.error.empty())
        Log::Info(line);
    else
        Log::Warning(line);
    // With kKeptCalls at 256, the list grows to 512, is cut to the newest 256 and then takes this
    // call, giving 257. Cutting in blocks avoids shifting the whole list on every call. It also
    // invalidates iterators into calls().
    if (calls.size() >= 2 * kKeptCalls) calls.erase(calls.begin(), calls.end() - kKeptCalls);
    calls.push_back(c);

    OrderedJson j = OrderedJson::object();
    j["time"] = c.time;
    j["frame"] = c.frame;
    j["class"] = c.className;
    j["method"] = c.method;
    j["static"] = c.isStatic;
    OrderedJson args = OrderedJson::array();
    for (auto& a : c.args) args.push_back(toJson(a));
    j["args"] = std::move(args);
    j["result"] = toJson(c.result);
    if (!c.error.empty()) j["error"] = c.error;
    std::string text = WriteJson(j) + "\n";

    // Each run starts the file afresh; later calls append.
    std::string path = RecordPath();
    std::string error;
    bool ok;
    if (!fileStarted) {
        // The flag is set only on success, so if the first write fails the next call tries to
        // start the file again instead of appending to an older run's file.
        ok = files::WriteAtomic(path, text, &error);
        fileStarted = ok;
    } else {
        // Opened and flushed for each call, so a line has been handed to the system before the SDK
        // call returns.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << text;
        out.flush();
        ok = static_cast<bool>(out);
        if (!ok) error = "cannot append";
    }
    // Warns once per SDK; later calls still try to write, but a lasting failure does not fill the
    // log.
    if (!ok && !fileFailed) {
        fileFailed = true;
        Log::Warning("Cannot record SDK calls to " + path + ": " + error);
    }
}

// The result is built apart and copied at the end, so an unknown mode leaves the caller's value
// untouched, while a known one also resets the flags it does not name.
bool SimulatedSdk::ParseBehaviour(const std::string& mode, Behaviour& out) {
    Behaviour b;
    if (mode == "no-fill")
        b.noFill = true;
    else if (mode == "init-fail")
        b.initFails = true;
    else if (mode == "no-native")
        b.nativeClasses = false;
    else if (mode != "normal")
        return false;
    out = b;
    return true;
}

std::string SimulatedSdk::RecordPath() { return AppFolders::appDataPath() + "/sdk_calls.jsonl"; }

// The cast gives null when another kind of backend is installed.
SimulatedSdk* SimulatedSdk::Installed() { return dynamic_cast<SimulatedSdk*>(&JavaBridge::Backend()); }

namespace {
SimulatedSdk::GameNames& configuredNames() {
    static SimulatedSdk::GameNames names;
    return names;
}
} // namespace

void SimulatedSdk::SetGameNames(GameNames names) { configuredNames() = std::move(names); }
const SimulatedSdk::GameNames& SimulatedSdk::gameNames() { return configuredNames(); }

SimulatedSdk::SimulatedSdk() : SimulatedSdk(Behaviour{}, Timing{}) {}
SimulatedSdk::SimulatedSdk(Behaviour behaviour) : SimulatedSdk(behaviour, Timing{}) {}
SimulatedSdk::SimulatedSdk(Behaviour behaviour, Timing timing) : impl_(std::make_unique<Impl>(behaviour, timing)) {}

SimulatedSdk::~SimulatedSdk() = default;

JavaObject SimulatedSdk::findClass(const std::string& className) {
    if (!impl_->behaviour.nativeClasses) return {};
    // Tested with count because indexing the table would add the unknown name as a class.
    if (!impl_->classes.count(className)) return {};
    // One handle per class is made on the first lookup and reused, so repeated lookups share the
    // same reference.
    auto& h = impl_->classHandles[className];
    if (!h) h = JavaObject(std::make_shared<Impl::SimRef>(impl_->serial, className, true));
    return h;
}

JavaObject SimulatedSdk::hostActivity() { return impl_->activity; }

JavaValue SimulatedSdk::callStatic(const JavaObject& javaClass, const std::string& method, const JavaArgs& args) {
    return impl_->invoke(javaClass, method, args, true);
}

JavaValue SimulatedSdk::call(const JavaObject& object, const std::string& method, const JavaArgs& args) {
    return impl_->invoke(object, method, args, false);
}

void SimulatedSdk::poll() {
    auto& p = impl_->pending;
    // Read once, so the limit stays fixed while follow-ups add messages.
    double now = impl_->now();
    // Follow-ups due at once (a request right after its init message) go out in the same poll; their due
    // times only grow, so this ends.
    for (;;) {
        // Sorted on every round because the follow-up run last may have queued something due
        // earlier than what is left.
        std::stable_sort(p.begin(), p.end(), [](const Impl::Pending& a, const Impl::Pending& b) {
            return a.at != b.at ? a.at < b.at : a.seq < b.seq;
        });
        // The small tolerance absorbs floating-point rounding, so a message due at this very
        // moment is not held back until the next poll.
        if (p.empty() || p.front().at > now + 1e-9) break;
        // Taken out of the list before its follow-up runs: the follow-up may append to the same
        // vector, which can move its elements.
        Impl::Pending m = std::move(p.front());
        p.erase(p.begin());
        Log::Info("SDK sends " + m.object + "." + m.method + "(" + (m.text ? "\"" + *m.text + "\"" : "null") + ")");
        // Post only queues. NativeMessages::Deliver calls poll before it takes its queue, so the
        // message still reaches the game in that pass.
        NativeMessages::Post(m.object, m.method, m.text);
        // The follow-up gets the due time, not the time of this poll, so chained delays do not
        // drift with the frame rate: an init message due at 0.3 s but polled at 0.316 s still puts
        // SPLASH_LOADED at 1.5 s.
        if (m.then) m.then(m.at);
    }
}

const SimulatedSdk::Behaviour& SimulatedSdk::behaviour() const { return impl_->behaviour; }
const SimulatedSdk::Timing& SimulatedSdk::timing() const { return impl_->timing; }
const std::vector<SimulatedSdk::Call>& SimulatedSdk::calls() const { return impl_->calls; }

// Returns copies, so the result stays valid when the kept list is trimmed or cleared.
std::vector<SimulatedSdk::Call> SimulatedSdk::callsOf(const std::string& method) const {
    std::vector<Call> out;
    for (auto& c : impl_->calls)
        if (c.method == method) out.push_back(c);
    return out;
}

// Empties only the list in memory; the record file and the scheduled messages stay.
void SimulatedSdk::clearCalls() { impl_->calls.clear(); }

// Setting the same method again replaces its text.
void SimulatedSdk::failMethod(const std::string& method, const std::string& exception) {
    impl_->failing[method] = exception;
}

int SimulatedSdk::scheduledCount() const { return static_cast<int>(impl_->pending.size()); }

} // namespace tw
