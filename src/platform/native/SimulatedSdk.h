// The desktop stand-in for the maker's native SDK. It implements the four Java classes the game uses (an ad
// manager, an analytics class, an event tracker and device utilities, under the names the game gives at
// start-up) and the host activity, checks every call's argument types as Java would, records each call (log
// line and one JSON object per line in "sdk_calls.jsonl" in the app data folder), answers the availability
// questions, and sends the messages a real ad network would, with delays on the engine's unscaled clock, to
// the game's receiving scene object between frames.
//
// Recorded line: {"time":1.25,"frame":75,"class":"com.example.ads.AdsManager","method":"showSplash",
//                 "static":false,"args":[{"object":"android.app.Activity"}],"result":null}
// ("error" is added when the call was refused). Arguments and results are JSON values; object handles are
// {"object": class name}.
#pragma once

#include "platform/native/JavaBridge.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class SimulatedSdk final : public JavaBackend {
public:
    struct Behaviour {
        bool nativeClasses = true;      // false: no native class at all, not even the host activity
        bool initFails = false;         // "initAds" answers "INIT_FAIL"
        bool noFill = false;            // no ad ever loads
        bool rewardClosedEarly = false; // the player closes every rewarded video before its end
    };
    // Delays of the simulated network in milliseconds of the engine's unscaled clock.
    struct Timing {
        double init = 300;                // "initAds" -> "INIT_SUCCEED" / "INIT_FAIL"
        double splashLoad = 1200;         // "SPLASH_REQUEST" -> "SPLASH_LOADED"
        double interstitialLoad = 2000;   // "INTERSTITIAL_REQUESTING" -> "INTERSTITIAL_LOADED"
        double rewardLoad = 3000;         // "REWARD_REQUESTING" -> "REWARD_LOADED"
        double bannerLoad = 500;          // "showBanner" -> "BANNER_IMPRESSION"
        double nativeLoad = 1000;         // "loadNativeAd" -> "NATIVE_LOADED"
        double open = 200;                // a show call -> its open or impression message
        double interstitialLength = 3000; // open -> close
        double rewardLength = 5000;       // open -> complete (half of it when closed early)
        double answer = 300;              // asynchronous answers of analytics and device calls
    };
    struct Call {
        double time = 0; // engine seconds (unscaled)
        int64_t frame = 0;
        std::string className;
        std::string method;
        bool isStatic = false;
        JavaArgs args;
        JavaValue result;
        std::string error; // empty unless the call was refused
    };

    static constexpr const char* kActivityClass = "android.app.Activity";
    static constexpr const char* kContextClass = "android.app.Application";
    // The game's side of the SDK: the dotted Java class names it calls and the scene object that receives the
    // SDK's messages. The game gives them once at start-up, before it makes a simulated SDK; an SDK made
    // without them has the host activity only.
    struct GameNames {
        std::string adsClass;       // the ad manager, reached through its static "instance"
        std::string analyticsClass; // the analytics class, through "instance"
        std::string trackerClass;   // the event tracker, through "instance"
        std::string utilsClass;     // device and app utilities, static calls
        std::string receiver;       // the scene object the ad and device messages go to
    };
    static void SetGameNames(GameNames names);
    static const GameNames& gameNames();

    // "normal", "no-fill", "init-fail" or "no-native"; false for anything else.
    static bool ParseBehaviour(const std::string& mode, Behaviour& out);
    static std::string RecordPath();
    // The installed backend when it is a simulated SDK, else nullptr.
    static SimulatedSdk* Installed();

    SimulatedSdk();
    explicit SimulatedSdk(Behaviour behaviour);
    SimulatedSdk(Behaviour behaviour, Timing timing);
    ~SimulatedSdk() override;

    JavaObject findClass(const std::string& className) override;
    JavaObject hostActivity() override;
    JavaValue callStatic(const JavaObject& javaClass, const std::string& method, const JavaArgs& args) override;
    JavaValue call(const JavaObject& object, const std::string& method, const JavaArgs& args) override;
    void poll() override;

    const Behaviour& behaviour() const;
    const Timing& timing() const;
    // The most recent calls, oldest first: at least the last kKeptCalls, at most twice as many, so a long
    // run's memory stays flat (the record file keeps them all).
    static constexpr size_t kKeptCalls = 256;
    const std::vector<Call>& calls() const;
    // The kept calls of one method name, in order.
    std::vector<Call> callsOf(const std::string& method) const;
    void clearCalls();
    // From now on every call of that method name throws, as a Java exception would reach the bridge: with
    // this text (for example "java.lang.IllegalStateException: not ready"), recorded as the call's error.
    void failMethod(const std::string& method, const std::string& exception);
    // Messages waiting for their time.
    int scheduledCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tw
