/*
 * Drives the simulated SDK through the Java bridge and checks the calls it records, the messages
 * it sends back and the Java rules it enforces. Calls go out through handles such as ads();
 * answers come back as native messages to the MessageLog on the object named AdsManager, which
 * notes each with its engine time. The ad tests move that time on in 10 ms frames and compare
 * arrivals with sums of the delays in sdk->timing(). Handles taken before an install are refused
 * afterwards, so the helpers fetch new ones for each use.
 */
#include "platform/core/GameObject.h"
#include "platform/io/Files.h"
#include "platform/json/Json.h"
#include "platform/native/SimulatedSdkFixture.h"
#include "platform/tasks/Time.h"

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tw {
namespace {

// Stands in for the ad component: notes each message and the engine time it arrived.
class MessageLog : public Component {
public:
    // Each entry joins operation and text with a colon, as in Callback:INIT_SUCCEED, and holds the
    // arrival time in whole milliseconds, in order of arrival.
    std::vector<std::pair<std::string, long>> got;
    // The time is rounded and not cut off, because seconds held as floating point can come out
    // just below a whole millisecond: 0.29 times 1000 could read as 289.999 and must still count
    // as 290.
    void Take(const std::string& method, const NativeMessages::Text& text) {
        got.emplace_back(method + ":" + text.value_or("<null>"), std::lround(Time::unscaledTime() * 1000));
    }
    // A registered operation receives the text alone, so each of these methods adds the name it
    // was called under before the entry is stored.
    void Callback(const NativeMessages::Text& t) { Take("Callback", t); }
    void GetIDCallback(const NativeMessages::Text& t) { Take("GetIDCallback", t); }
    void ImpressionCallback(const NativeMessages::Text& t) { Take("ImpressionCallback", t); }
    void AnalyticsCallback(const NativeMessages::Text& t) { Take("AnalyticsCallback", t); }
    void ReyunAttributionCallback(const NativeMessages::Text& t) { Take("ReyunAttributionCallback", t); }
    void OnAnswer(const NativeMessages::Text& t) { Take("OnAnswer", t); }

    // The Callback messages only, in order.
    std::vector<std::string> callbacks() const {
        // The prefix has nine characters, so substr(9) leaves the bare text. Searching with rfind
        // at position 0 matches at the start alone, which keeps out GetIDCallback entries although
        // they contain the same prefix further in.
        std::vector<std::string> out;
        for (auto& [m, t] : got)
            if (m.rfind("Callback:", 0) == 0) out.push_back(m.substr(9));
        return out;
    }
    // When a message first arrived, in ms; -1 if never.
    long at(const std::string& message) const {
        // The first match is the earliest one. A repeat, such as the INTERSTITIAL_LOADED that
        // follows a reload, cannot be timed with this method.
        for (auto& [m, t] : got)
            if (m == message) return t;
        return -1;
    }
};

class SimulatedSdkTest : public test::SimulatedSdkFixture {
protected:
    void SetUp() override {
        SimulatedSdkFixture::SetUp();
        // Pairs each operation name with the member function that takes it. A message whose name
        // is absent from this list would be logged as having no receiver and would not show up in
        // got.
        for (auto [name, op] : std::vector<std::pair<const char*, void (MessageLog::*)(const NativeMessages::Text&)>>{
                 {"Callback", &MessageLog::Callback},
                 {"GetIDCallback", &MessageLog::GetIDCallback},
                 {"ImpressionCallback", &MessageLog::ImpressionCallback},
                 {"AnalyticsCallback", &MessageLog::AnalyticsCallback},
                 {"ReyunAttributionCallback", &MessageLog::ReyunAttributionCallback},
                 {"OnAnswer", &MessageLog::OnAnswer}})
            NativeMessages::Register<MessageLog>(name, op);
        // The SDK addresses its ad messages to an object of this name, so the log has to sit on
        // it. The pointer stays usable for as long as that object lives.
        receiver = GameObject::Create("AdsManager")->AddComponent<MessageLog>();
    }

    // Fetched anew on each use, so that the handle belongs to the backend installed at that
    // moment. A test may call install and go on using this helper.
    JavaObject ads() { return JavaBridge::StaticObject("com.velmor.ads.AdsManager"); }
    JavaObject activity() { return JavaBridge::HostActivity(); }
    bool has(const char* method) { return ads().Call(method, {activity()}).asBool(); }
    // Frames of 10 ms up to an absolute engine time.
    void runTo(double ms) {
        while (Time::unscaledTime() * 1000 + 1e-6 < ms) step(10);
    }

    MessageLog* receiver = nullptr;
};

TEST_F(SimulatedSdkTest, RecordsEveryCallToTheLogAndTheCallsFile) {
    // One frame passes first, so the row compared below carries time 0.01 and frame 1 and not
    // zeros.
    step(10);
    ads().Call("initAds", {activity()});
    JavaBridge::FindClass("com.velmor.tools.CommonUtils")
        .CallStatic("vibrator", {activity().Call("getApplicationContext"), JavaValue::Long(30)});

    EXPECT_TRUE(log.contains(LogLevel::Info, "SDK call com.velmor.ads.AdsManager.initAds(<android.app.Activity>)"));
    EXPECT_TRUE(
        log.contains(LogLevel::Info, "SDK call com.velmor.tools.CommonUtils.vibrator(<android.app.Application>, 30L)"));

    // The file holds one JSON object per line in the order of the calls. Reading it with the
    // ordered parser keeps the order of the keys, so a whole row can be compared as text.
    auto text = files::ReadText(SimulatedSdk::RecordPath());
    ASSERT_TRUE(text);
    std::istringstream lines(*text);
    std::vector<OrderedJson> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(ParseOrderedJson(line));
    // StaticObject leaves a row of its own, the call to instance, while FindClass and HostActivity
    // leave none. A wrong count would make the row numbers below meaningless, so the test stops
    // here.
    ASSERT_EQ(rows.size(), 4u); // instance, initAds, getApplicationContext, vibrator
    EXPECT_EQ(WriteJson(rows[1]), R"({"time":0.01,"frame":1,"class":"com.velmor.ads.AdsManager","method":"initAds",)"
                                  R"("static":false,"args":[{"object":"android.app.Activity"}],"result":null})");
    EXPECT_EQ(rows[0]["method"], "instance");
    EXPECT_EQ(rows[0]["static"], true);
    EXPECT_EQ(rows[0]["result"], (OrderedJson{{"object", "com.velmor.ads.AdsManager"}}));
    // The L after a long belongs to the log text. In the file the same argument is a plain number.
    EXPECT_EQ(rows[3]["args"][1], 30);
}

TEST_F(SimulatedSdkTest, KeepsTheRecentCallsInMemoryAndAllOfThemInTheFile) {
    const auto utils = JavaBridge::FindClass("com.velmor.tools.CommonUtils");
    const JavaObject context = activity().Call("getApplicationContext").asObject();
    auto lines = [] {
        auto text = files::ReadText(SimulatedSdk::RecordPath());
        return text ? std::count(text->begin(), text->end(), '\n') : 0;
    };
    // The getApplicationContext call above has already been written, so the file is not empty here
    // and the test has to compare the difference.
    const auto before = lines();
    // Five times kKeptCalls is well above the upper bound of twice that number checked below, so
    // older calls must have been dropped from memory by then.
    const int total = 5 * static_cast<int>(SimulatedSdk::kKeptCalls);
    for (int i = 0; i < total; ++i) utils.CallStatic("vibrator", {context, JavaValue::Long(i)});
    const auto& kept = sdk->calls();
    ASSERT_GE(kept.size(), SimulatedSdk::kKeptCalls);
    EXPECT_LE(kept.size(), 2 * SimulatedSdk::kKeptCalls);
    // Oldest first, the newest last.
    EXPECT_EQ(kept.back().args[1].asLong(), total - 1);
    // The calls are numbered from 0 and the kept ones are an unbroken run up to the newest. Were
    // total 500 and 150 calls kept, the oldest would be number 350.
    EXPECT_EQ(kept.front().args[1].asLong(), total - static_cast<int>(kept.size()));
    EXPECT_EQ(lines(), before + total);
}

TEST_F(SimulatedSdkTest, RefusesArgumentsJavaWouldNotAccept) {
    JavaObject utils = JavaBridge::FindClass("com.velmor.tools.CommonUtils");
    JavaObject context = activity().Call("getApplicationContext").asObject();
    struct Case {
        const char* method;
        JavaArgs args;
    };
    std::vector<Case> cases = {
        {"vibrator", {context, 30}},                     // an int where a long is declared
        {"vibrator", {activity(), JavaValue::Long(30)}}, // the activity where the context is declared
        {"vibrator", {context}},                         // too few
        {"noSuchMethod", {}},
    };
    for (auto& c : cases) {
        EXPECT_THROW(utils.CallStatic(c.method, c.args), JavaError) << c.method;
        // A refused call is recorded as well, with its error text, so it is the newest entry at
        // this point.
        EXPECT_FALSE(sdk->calls().back().error.empty()) << c.method;
    }
    // The arguments fit the declaration this time, which leaves the kind of call as the one reason
    // for the refusal.
    EXPECT_THROW(utils.Call("vibrator", {context, JavaValue::Long(1)}), JavaError) << "instance call of a static";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "failed: java.lang.NoSuchMethodError"));
    auto text = files::ReadText(SimulatedSdk::RecordPath());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"error\":\"java.lang.NoSuchMethodError"), std::string::npos);
}

TEST_F(SimulatedSdkTest, WithoutNativeClassesNothingCanBeFound) {
    install({.nativeClasses = false});
    for (const char* cls : {"com.velmor.ads.AdsManager", "com.velmor.analytics.Analytics",
                            "com.velmor.analytics.thinking.ThinkingManager", "com.velmor.tools.CommonUtils"}) {
        // A class that cannot be found gives an empty handle and no exception. The lookups are not
        // recorded either, which is why calls() is still empty at the end.
        EXPECT_FALSE(JavaBridge::FindClass(cls)) << cls;
        EXPECT_FALSE(JavaBridge::StaticObject(cls)) << cls;
    }
    EXPECT_FALSE(JavaBridge::HostActivity());
    EXPECT_TRUE(sdk->calls().empty());
}

TEST_F(SimulatedSdkTest, HandlesOfAReplacedBackendAreRefused) {
    JavaObject old = ads();
    int generation = JavaBridge::Generation();
    // The cache keeps its object while the backend stays the same and fetches another one after a
    // change. The two gets before install therefore agree, and the one after it returns a new
    // handle that can be called, while the plain handle old throws.
    CachedJavaObject cached([] { return JavaBridge::StaticObject("com.velmor.ads.AdsManager"); });
    JavaObject first = cached.get();
    EXPECT_EQ(cached.get(), first);
    install({});
    EXPECT_GT(JavaBridge::Generation(), generation);
    EXPECT_THROW(old.Call("hideBanner"), JavaError);
    EXPECT_FALSE(cached.get() == first);
    EXPECT_NO_THROW(cached.get().Call("hideBanner"));
}

TEST_F(SimulatedSdkTest, InitThenSplashThenTheOtherKindsLoad) {
    const auto t = sdk->timing();
    ads().Call("initAds", {activity()});
    EXPECT_FALSE(has("hasInterstitial"));
    // The clock starts at 0 in this test, so sums of delays are absolute times. The 10 ms on top
    // give one more frame after the last expected message.
    runTo(t.init + t.splashLoad + 10);
    // Messages arrive on frames, and these lie 10 ms apart, so the exact comparisons here rely on
    // delays that are multiples of 10 ms.
    EXPECT_EQ(receiver->at("Callback:INIT_SUCCEED"), t.init);
    EXPECT_EQ(receiver->at("GetIDCallback:38400000-8cf0-11bd-b23e-10b96e40000d"), t.init);
    EXPECT_EQ(receiver->at("AnalyticsCallback:Organic"), t.init);
    EXPECT_EQ(receiver->at("Callback:SPLASH_REQUEST"), t.init);
    EXPECT_EQ(receiver->at("Callback:SPLASH_LOADED"), t.init + t.splashLoad);
    EXPECT_FALSE(has("hasInterstitial"));
    runTo(t.init + t.rewardLoad + 10);
    // The load delays count from the end of init and not from the load before. With init at 100
    // and an interstitial delay of 300, the message would come at 400 however long the splash
    // took.
    EXPECT_EQ(receiver->at("Callback:INTERSTITIAL_LOADED"), t.init + t.interstitialLoad);
    EXPECT_EQ(receiver->at("Callback:REWARD_LOADED"), t.init + t.rewardLoad);
    EXPECT_TRUE(has("hasInterstitial"));
    EXPECT_TRUE(has("hasRewardVideo"));
    // The three requests are out before the first load arrives. The loads then follow in the order
    // of their delays.
    EXPECT_EQ(receiver->callbacks(),
              (std::vector<std::string>{"INIT_SUCCEED", "SPLASH_REQUEST", "INTERSTITIAL_REQUESTING",
                                        "REWARD_REQUESTING", "SPLASH_LOADED", "INTERSTITIAL_LOADED", "REWARD_LOADED"}));
}

TEST_F(SimulatedSdkTest, TheSplashShowsOnceAfterItLoaded) {
    const auto t = sdk->timing();
    ads().Call("initAds", {activity()});
    ads().Call("showSplash", {activity()}); // not loaded yet: nothing
    // Stops on the very frame in which the splash loads. The impression is expected open
    // milliseconds after the show call, so an extra frame here would shift it by 10 ms.
    runTo(t.init + t.splashLoad);
    ads().Call("showSplash", {activity()});
    ads().Call("showSplash", {activity()}); // already shown
    runTo(t.init + t.splashLoad + t.open + 10);
    EXPECT_EQ(receiver->at("Callback:SPLASH_IMPRESSION"), t.init + t.splashLoad + t.open);
    int impressions = 0;
    for (auto& m : receiver->callbacks()) impressions += m == "SPLASH_IMPRESSION";
    EXPECT_EQ(impressions, 1);
    // The wording is what counts here: at returns -1 for a message that never came, so any arrival
    // time passes.
    EXPECT_NE(
        receiver->at(
            R"(ImpressionCallback:{"adtype":"splash","networkName":"simulated","instanceID":"sim-splash-1","ecpm":"0.00","scenes":""})"),
        -1);
}

TEST_F(SimulatedSdkTest, AShownInterstitialOpensClosesAndLoadsAgain) {
    const auto t = sdk->timing();
    ads().Call("initAds", {activity()});
    runTo(t.init + t.interstitialLoad);
    ASSERT_TRUE(has("hasInterstitial"));
    // The moment of the show call, from which the times below are counted.
    double shown = t.init + t.interstitialLoad;
    ads().Call("showInterstitial", {activity(), "inter1"});
    // Showing uses up the loaded ad at once, even before INTERSTITIAL_OPEN arrives.
    EXPECT_FALSE(has("hasInterstitial"));
    // The next load starts when the ad closes, so its delay comes on top of the open delay and the
    // length of the ad.
    runTo(shown + t.open + t.interstitialLength + t.interstitialLoad + 10);
    EXPECT_EQ(receiver->at("Callback:INTERSTITIAL_OPEN"), shown + t.open);
    EXPECT_EQ(receiver->at("Callback:INTERSTITIAL_CLOSE"), shown + t.open + t.interstitialLength);
    EXPECT_TRUE(has("hasInterstitial"));
    std::vector<std::string> tail;
    for (auto& m : receiver->callbacks())
        if (m.rfind("INTERSTITIAL_", 0) == 0) tail.push_back(m);
    // The list has six entries: REQUESTING and LOADED from the first load, then the four of the
    // shown ad. Taking the last four needs at least that many to be present.
    tail.erase(tail.begin(), tail.end() - 4);
    EXPECT_EQ(tail, (std::vector<std::string>{"INTERSTITIAL_OPEN", "INTERSTITIAL_CLOSE", "INTERSTITIAL_REQUESTING",
                                              "INTERSTITIAL_LOADED"}));
}

TEST_F(SimulatedSdkTest, ARewardedVideoCompletesOrIsClosedEarly) {
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "closed early" : "watched");
        // The receiver outlives both rounds, while install makes a new SDK. Without the clearing,
        // the second round would find the REWARD_OPEN of the first.
        receiver->got.clear();
        install({.rewardClosedEarly = early});
        const auto t = sdk->timing();
        // The engine clock runs on from round to round, so the times of this one are counted from
        // here.
        double start = Time::unscaledTime() * 1000;
        ads().Call("initAds", {activity()});
        runTo(start + t.init + t.rewardLoad);
        ads().Call("showRewardVideo", {activity(), "rv1"});
        runTo(start + t.init + t.rewardLoad + t.open + t.rewardLength + 10);
        auto cb = receiver->callbacks();
        auto open = std::find(cb.begin(), cb.end(), "REWARD_OPEN");
        // The lines below read the two entries after this one, so the test must stop if the video
        // never opened.
        ASSERT_NE(open, cb.end());
        EXPECT_EQ(*(open + 1), early ? "REWARD_CLOSE" : "REWARD_COMPLETE");
        EXPECT_EQ(*(open + 2), "REWARD_REQUESTING");
    }
}

TEST_F(SimulatedSdkTest, WithoutFillEveryLoadFails) {
    install({.noFill = true});
    ads().Call("initAds", {activity()});
    // Asked for before init has finished, and the list below holds no banner entry: the request
    // gets no answer. The same call made later does get BANNER_FAILED.
    ads().Call("showBanner", {activity(), false});
    runTo(10000);
    EXPECT_FALSE(has("hasInterstitial"));
    EXPECT_FALSE(has("hasRewardVideo"));
    // Each kind is requested once and fails once, so a failed load is not tried again within these
    // ten seconds.
    EXPECT_EQ(receiver->callbacks(),
              (std::vector<std::string>{"INIT_SUCCEED", "SPLASH_REQUEST", "INTERSTITIAL_REQUESTING",
                                        "REWARD_REQUESTING", "SPLASH_FAILED", "INTERSTITIAL_FAILED", "REWARD_FAILED"}));
    ads().Call("showBanner", {activity(), false});
    runTo(11000);
    EXPECT_EQ(receiver->callbacks().back(), "BANNER_FAILED");
}

TEST_F(SimulatedSdkTest, AFailedInitSendsNothingElse) {
    install({.initFails = true});
    ads().Call("initAds", {activity()});
    ads().Call("initAds", {activity()}); // asked twice: answered once
    runTo(10000);
    // Comparing the whole list shows that there is one answer to the two calls and that no ad
    // request follows it.
    EXPECT_EQ(receiver->callbacks(), std::vector<std::string>{"INIT_FAIL"});
    EXPECT_FALSE(has("hasRewardVideo"));
}

TEST_F(SimulatedSdkTest, AsynchronousAnswersGoToTheNamedObjectAndOperation) {
    JavaObject analytics = JavaBridge::StaticObject("com.velmor.analytics.Analytics");
    // The two strings name the object and the operation that get the answer. The ad calls pass no
    // such target.
    analytics.Call("uploadAdjustUserDataToServer", {"AdsManager", "OnAnswer"});
    runTo(sdk->timing().answer + 10);
    EXPECT_EQ(receiver->at(R"(OnAnswer:{"network":"Organic","campaign":""})"), sdk->timing().answer);
}

TEST_F(SimulatedSdkTest, BehaviourNamesFromTheCommandLine) {
    struct Case {
        const char* mode;
        bool ok, nativeClasses, initFails, noFill;
    };
    // Names are compared with their case, so No-Fill is refused. It leaves the behaviour at its
    // defaults, which are the same as for normal.
    for (const Case& c : std::vector<Case>{{"normal", true, true, false, false},
                                           {"no-fill", true, true, false, true},
                                           {"init-fail", true, true, true, false},
                                           {"no-native", true, false, false, false},
                                           {"No-Fill", false, true, false, false}}) {
        // A new value for each case, so that no flag set by an earlier name carries over.
        SimulatedSdk::Behaviour b;
        EXPECT_EQ(SimulatedSdk::ParseBehaviour(c.mode, b), c.ok) << c.mode;
        EXPECT_EQ(b.nativeClasses, c.nativeClasses) << c.mode;
        EXPECT_EQ(b.initFails, c.initFails) << c.mode;
        EXPECT_EQ(b.noFill, c.noFill) << c.mode;
    }
}

TEST(JavaValueTest, KindsReadsAndRenderings) {
    EXPECT_EQ(JavaValue().kind(), JavaValue::Kind::Null);
    EXPECT_EQ(JavaValue(true).kind(), JavaValue::Kind::Bool);
    EXPECT_EQ(JavaValue(7).kind(), JavaValue::Kind::Int);
    EXPECT_EQ(JavaValue::Long(7).kind(), JavaValue::Kind::Long);
    EXPECT_EQ(JavaValue(1.5f).kind(), JavaValue::Kind::Float);
    EXPECT_EQ(JavaValue(1.5).kind(), JavaValue::Kind::Double);
    EXPECT_EQ(JavaValue("s").kind(), JavaValue::Kind::String);
    // An empty optional and an empty object handle both turn into Null and not into an empty
    // string or object, so absence has one form.
    EXPECT_EQ(JavaValue(std::optional<std::string>()).kind(), JavaValue::Kind::Null);
    EXPECT_EQ(JavaValue(JavaObject()).kind(), JavaValue::Kind::Null);
    EXPECT_EQ(JavaValue::Long(30).describe(), "30L");
    EXPECT_EQ(JavaValue(1.5f).describe(), "1.5f");
    EXPECT_EQ(JavaValue("a").describe(), "\"a\"");
    EXPECT_EQ(JavaValue(7).asInt(), 7);
    // An Int is not widened to a Long on reading, in line with the refusal of an int argument
    // where a method declares a long.
    EXPECT_THROW(JavaValue(7).asLong(), JavaError);
    // A bool cannot express absence, so reading one from Null throws. The optional string and the
    // object can, and they come back empty.
    EXPECT_THROW(JavaValue().asBool(), JavaError);
    EXPECT_EQ(JavaValue().asOptionalString(), std::nullopt);
    EXPECT_FALSE(JavaValue().asObject());
    EXPECT_THROW(JavaObject().Call("x"), JavaError);
}

} // namespace
} // namespace tw
