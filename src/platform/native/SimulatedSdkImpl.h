// Inside the simulated SDK: its classes and objects, the call recorder, the message timeline and the
// state of the simulated ad network. Shared by SimulatedSdk.cpp (the machinery) and
// SimulatedSdkClasses.cpp (what each Java method does).
#pragma once

#include "platform/native/SimulatedSdk.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tw {

struct SimulatedSdk::Impl {
    using Handler = std::function<JavaValue(const JavaArgs&)>;
    // Parameter letters, as in Java signatures: Z boolean, I int, J long, F float, D double, S a string
    // (null allowed), A the host activity, C the application context (neither may be null).
    struct Method {
        std::string params;
        Handler run;
    };
    struct ClassDef {
        std::map<std::string, Method> statics;
        std::map<std::string, Method> methods;
    };
    class SimRef final : public JavaObject::Ref {
    public:
        SimRef(uint64_t serial, std::string name, bool isClass) : owner(serial), cls(std::move(name)), klass(isClass) {}
        std::string className() const override { return cls; }
        bool isClass() const override { return klass; }
        uint64_t owner;
        std::string cls;
        bool klass;
    };
    struct Pending {
        double at;
        uint64_t seq;
        std::string object;
        std::string method;
        std::optional<std::string> text;
        // Runs when the message goes out, with its due time, so that follow-ups keep exact spacing.
        std::function<void(double)> then;
    };
    enum class Ad { None, Loading, Ready };

    Impl(Behaviour b, Timing t);

    // SimulatedSdkClasses.cpp
    void defineClasses();
    // Asks the network for an ad of one kind unless one is loading or ready: the request message now, then
    // loaded (or failed without fill) after `loadMs`.
    void requestAd(Ad& ad, double at, double loadMs, const char* requesting, const char* loaded, const char* failed);
    // Shows a ready ad: its open message and impression after the open delay, its end message `lengthMs` later.
    void showAd(Ad& ad, const std::string& adType, const JavaValue& scenes, const char* opened, double lengthMs,
                const char* ended, std::function<void(double)> then);
    void requestSplash(double at);
    void requestInterstitial(double at);
    void requestReward(double at);
    void sendImpression(double at, const std::string& adType, const std::string& scenes);

    JavaObject makeObject(const std::string& cls) const;
    const SimRef* own(const JavaObject& handle) const;
    JavaValue invoke(const JavaObject& handle, const std::string& method, const JavaArgs& args, bool isStatic);
    void record(const Call& c);
    double now() const;
    // Queues a message to a scene object's operation at engine time `at` (seconds).
    void send(double at, const std::string& object, const std::string& method, std::optional<std::string> text,
              std::function<void(double)> then = {});
    void callback(double at, const std::string& message, std::function<void(double)> then = {}) {
        send(at, names.receiver, "Callback", message, std::move(then));
    }
    double after(double at, double ms) const { return at + ms / 1000.0; }

    Behaviour behaviour;
    Timing timing;
    GameNames names;
    uint64_t serial;
    std::map<std::string, ClassDef> classes;
    std::map<std::string, JavaObject> classHandles;
    std::map<std::string, JavaObject> singletons;
    JavaObject activity;
    JavaObject context;

    std::vector<Call> calls;
    bool fileStarted = false;
    bool fileFailed = false;

    std::vector<Pending> pending;
    uint64_t nextSeq = 1;

    bool initRequested = false;
    bool initialised = false;
    Ad splash = Ad::None, interstitial = Ad::None, reward = Ad::None, native = Ad::None;
    bool bannerShown = false;
    bool nativeShown = false;
    int impressions = 0;
    std::set<std::string> grantedPermissions;
    std::map<std::string, std::string> failing; // method -> exception text
};

} // namespace tw
