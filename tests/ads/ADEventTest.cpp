/*
 * Checks the ad event handler from both ends: the requests made on it and the event names
 * dispatched to it. The fixture boils the simulated SDK's call record down to analytics lines, and
 * the tests compare those lines, the log and the show calls with exact texts. A dispatch takes
 * effect only after a 200 ms wait, so a test starts it, runs the frames and then looks. The record
 * is cleared before a measured step, because it would otherwise still hold the calls of the
 * set-up.
 */
#include "ads/ADS_ECMP.h"
#include "ads/AdsFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(RewardTypeTest, ValuesAndLabels) {
    EXPECT_EQ(static_cast<int>(RewardType::noset), -1);
    EXPECT_EQ(static_cast<int>(RewardType::revive), 1);
    EXPECT_EQ(static_cast<int>(RewardType::boxall), 2);
    EXPECT_EQ(static_cast<int>(RewardType::lv5), 3);
    EXPECT_EQ(static_cast<int>(RewardType::finish), 4);
    // 0, 5 and 7 are none of the values checked above, and -1 is the unset one; all four give an
    // empty label instead of failing.
    const std::vector<std::pair<int, std::string>> labels = {{-1, ""},     {0, ""},       {1, "life"}, {2, "entire"},
                                                             {3, "other"}, {4, "triple"}, {5, ""},     {7, ""}};
    for (auto& [value, label] : labels) EXPECT_EQ(RewardTypeLabel(value), label) << value;
    ADS_ECMP record;
    // The joined text is empty only if each of the five fields is empty.
    EXPECT_EQ(record.adtype + record.networkName + record.instanceID + record.ecpm + record.scenes, "");
}

class ADEventTest : public tw::test::AdsFixture {
protected:
    // The analytics calls made since the last clear, as "method: args".
    Strings analytics() const {
        Strings out;
        for (auto& c : sdk->calls()) {
            // The call named "instance" carries no event, and keeping it would add lines to the
            // exact lists the tests expect.
            if (c.className != "com.velmor.analytics.thinking.ThinkingManager" || c.method == "instance") continue;
            std::string line = c.method + ":";
            for (auto& a : described(c)) line += " " + a;
            out.push_back(line);
        }
        return out;
    }
    void dispatch(const std::string& name) {
        // shared_from_this needs a handler that a shared_ptr already owns; ADEvent::Create has to
        // run before this helper is used.
        ADEventBase::DoEvent(ADEvent::inst->shared_from_this(), name, {});
        run(200, 10);
    }
};

TEST_F(ADEventTest, CreateSetsTheLayerUp) {
    createAds();
    ADEvent::Create();
    ASSERT_TRUE(ADEvent::inst);
    ASSERT_TRUE(ADManager::inst);
    EXPECT_EQ(ADManager::inst->ad.get(), ADEvent::inst);
    auto first = ADEvent::inst;
    ADEvent::Create();
    EXPECT_NE(ADEvent::inst, first);
}

TEST_F(ADEventTest, AHandlerIsTheInstanceFromItsConstructionOn) {
    auto handler = std::make_shared<ADEvent>();
    EXPECT_EQ(ADEvent::inst, handler.get());
    auto later = std::make_shared<ADEvent>();
    EXPECT_EQ(ADEvent::inst, later.get());
    later.reset();
    // Destroying the latest handler leaves inst null: it does not fall back to the earlier
    // handler, although that one is still alive.
    EXPECT_EQ(ADEvent::inst, nullptr);
}

TEST_F(ADEventTest, WithoutCreateTheRequestsFail) {
    auto handler = std::make_shared<ADEvent>();
    tw::Task<bool> t = handler->OnShowRewardVideo(1);
    // The task is done before a single frame has run, so the failure comes ahead of any wait. It
    // is kept in the task and thrown by result(), while OnShowBanner below throws straight at its
    // caller.
    ASSERT_TRUE(t.done());
    EXPECT_THROW(t.result(), std::runtime_error);
    EXPECT_THROW(handler->OnShowBanner(true), std::runtime_error);
    EXPECT_THROW(ADEvent::Create(), std::runtime_error) << "no ad component";
}

TEST_F(ADEventTest, ARewardRequestSendsItsShowEventEvenWithoutAnAd) {
    // The ads are initialised but given no time to load, so the request ends in false and the show
    // event must go out all the same. Type 1 sends the source "life"; type 7 has no label and
    // sends an empty source, not an empty list.
    createAds()->Init();
    ADEvent::Create();
    for (auto [type, list] :
         std::vector<std::pair<int, std::string>>{{1, R"([{"source":"life"}])"}, {7, R"([{"source":""}])"}}) {
        sdk->clearCalls();
        tw::Task<bool> shown = ADEvent::inst->OnShowRewardVideo(type);
        run(200, 10);
        ASSERT_TRUE(shown.done());
        EXPECT_FALSE(shown.result());
        EXPECT_EQ(analytics(), Strings{"logShowEventWithPage: \"adshow\" \"content\" \"show2\" \"" + list + "\""})
            << type;
    }
}

TEST_F(ADEventTest, AnInterstitialRequestSendsItsShowEventWithoutAList) {
    readyAds();
    ADEvent::Create();
    tw::Task<bool> shown = ADEvent::inst->OnShowInterstitial(3);
    run(400, 10);
    // The result is read without asking whether the task is done, so the 400 ms above must cover
    // the whole request.
    EXPECT_TRUE(shown.result());
    EXPECT_EQ(described(sdk->callsOf("showInterstitial").at(0)), (Strings{"<android.app.Activity>", "\"3\""}));
    EXPECT_EQ(analytics(), Strings{"logShowEventWithPage: \"inter\" \"content\" \"show\" \"\""});
}

TEST_F(ADEventTest, TheBannerAlwaysGoesToTheBottom) {
    readyAds();
    ADEvent::Create();
    sdk->clearCalls();
    ADEvent::inst->OnShowBanner(true);
    // The analytics line is there before any frame runs, while the SDK call below needs the wait.
    EXPECT_EQ(analytics(), Strings{"logTaskEventWithPageAds: \"banner\" \"banner\" \"click\" true null"});
    run(200, 10);
    // The true passed in arrives at the SDK as false. ADManager on its own hands the value on
    // unchanged, so it is ADEvent that settles the edge.
    EXPECT_EQ(described(sdk->callsOf("showBanner").at(0)), (Strings{"<android.app.Activity>", "false"}));
    ADEvent::inst->OnHideBanner();
    run(200, 10);
    EXPECT_EQ(sdk->callsOf("hideBanner").size(), 1u);
}

TEST_F(ADEventTest, RewardOutcomesAreReportedWithTheLatestRequestsLabel) {
    createAds()->Init();
    ADEvent::Create();
    // The type stays behind as the reason that later outcomes report, even though this request
    // finds no ad to show.
    tw::Task<bool> shown = ADEvent::inst->OnShowRewardVideo(2);
    run(200, 10);
    sdk->clearCalls();

    dispatch("onRewardComplete");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "DemoADEvent :激励展示成功 2"));
    EXPECT_EQ(analytics(), Strings{R"(logTaskEventWithPage: "adshow" "content" "triger2" true "["entire"]")"});

    sdk->clearCalls();
    // The completion above left the reason at 2, so this failure still logs 2 and sends "entire";
    // only afterwards is it reset.
    dispatch("onRewardLoadFialed");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "DemoADEvent :激励加载失败了 2"));
    EXPECT_EQ(analytics(), Strings{R"(logTaskEventWithPage: "adshow" "content" "triger2" false "["entire"]")"});

    // The failure left the reason at -1: a later completion has no label.
    sdk->clearCalls();
    dispatch("onRewardComplete");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "DemoADEvent :激励展示成功 -1"));
    EXPECT_EQ(analytics(), Strings{R"(logTaskEventWithPage: "adshow" "content" "triger2" true "[""]")"});

    dispatch("onRewardLoaded");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "DemoADEvent :激励视频加载成功 : reason :-1"));
}

TEST_F(ADEventTest, InterstitialHandlers) {
    createAds()->Init();
    ADEvent::Create();
    tw::Task<bool> shown = ADEvent::inst->OnShowInterstitial(5);
    run(200, 10);
    sdk->clearCalls();
    dispatch("onInterstitialClick");
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "DemoADEvent :插屏广告点击 :5"));
    // A click is logged but sends no analytics; the close below does send its event.
    EXPECT_TRUE(analytics().empty());
    dispatch("onInterstitialClose");
    EXPECT_EQ(analytics(), Strings{"logTaskEventWithPageAds: \"inter\" \"content\" \"triger\" true null"});
}

TEST_F(ADEventTest, DoEventCallsKnownNamesAfterTheWaitAndIgnoresOthers) {
    createAds();
    ADEvent::Create();
    sdk->clearCalls();
    ADEventBase::DoEvent(ADEvent::inst->shared_from_this(), "onInterstitialClose", {});
    EXPECT_TRUE(log.contains(tw::LogLevel::Info, "ADEvent:onInterstitialClose"));
    // Nineteen frames reach 190 ms, one short of the 200 ms wait; the next frame triggers the
    // handler.
    run(190, 10);
    EXPECT_TRUE(analytics().empty());
    run(10, 10);
    EXPECT_EQ(analytics().size(), 1u);

    // The first is a name the manager really dispatches but ADEvent has no handler for. Two others
    // differ from a known name only in case, so the match must be exact. Each leaves the one log
    // line and no SDK call.
    for (const char* name : {"onNativeClick", "oninterstitialclose", "OnInterstitialClose", "RewardOk", ""}) {
        sdk->clearCalls();
        log.clear();
        dispatch(name);
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.lines()[0].text, std::string("ADEvent:") + name);
        EXPECT_TRUE(sdk->calls().empty()) << name;
    }
    for (const char* name :
         {"onRewardLoaded", "onRewardComplete", "onRewardLoadFialed", "onInterstitialClick", "onInterstitialClose"})
        EXPECT_TRUE(ADEvent::inst->Handles(name)) << name;
    EXPECT_FALSE(ADEvent::inst->Handles("onRewardOpen"));
}

// Handles a single name with a function that throws, to show where an exception from a handler
// ends up.
class BrokenHandler : public ADEventBase {
public:
    BrokenHandler() {
        Handle("onRewardOpen", [](const Params&) { throw std::runtime_error("handler broke"); });
    }
};

TEST_F(ADEventTest, AFailingHandlerIsLoggedAndEndsOnlyThatDispatch) {
    auto broken = std::make_shared<BrokenHandler>();
    ADEventBase::DoEvent(broken, "onRewardOpen", {});
    run(200, 10);
    EXPECT_TRUE(log.contains(tw::LogLevel::Error, "ADEvent: handler broke"));
    // A further frame has to run normally after the failure.
    step();
}

} // namespace
