/*
 * A diagnostics page that triggers ad operations by hand and logs the events that come back.
 * BuildAdsSampleScene makes sure there is an AdsManager, lays out the page and binds its buttons
 * to an AdsSample. On Start the sample subscribes to the ad events, whose handlers log, switch
 * buttons on or off and count coins. Show and hide calls go to the fake panels while simulated()
 * holds and to the AdsManager otherwise. The Adjust start is separate and goes through a
 * replaceable function.
 */
#include "diagnostics/AdsSample.h"

#include "ads/AdsManager.h"
#include "ads/FakeAdsPanels.h"
#include "analytics/Analytics.h"
#include "analytics/AndroidManager.h"
#include "diagnostics/SampleSettings.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/native/JavaBridge.h"
#include "platform/native/NativeMessages.h"
#include "platform/native/SafeJava.h"
#include "platform/ui/devui/SampleUI.h"
#include "services/TimerSchedule.h"

#include <stdexcept>

namespace {

namespace ui = sampleui;

// Throws instead of returning null, so code that must also run without the ad component tests
// AdsManager::instance first, as Start does.
AdsManager& ads() {
    AdsManager* a = AdsManager::instance.get();
    if (!a) throw std::runtime_error("AdsSample: no AdsManager");
    return *a;
}

void setUsable(const tw::Ref<tw::Button>& button, bool usable) {
    if (button) button->interactable = usable;
}

} // namespace

// Returns a reference to one static, so assigning through it replaces the starter for later
// presses. An empty starter is skipped by initAdjustWithAndroid.
AdsSample::AttributionStarter& AdsSample::Attribution() {
    static AttributionStarter starter = StartAdjustThroughBridge;
    return starter;
}

void AdsSample::StartAdjustThroughBridge(const AdjustStart& start) {
    tw::JavaObject adjust = tw::JavaBridge::FindClass("com.adjust.sdk.Adjust");
    if (!adjust) {
        tw::Log::Warning("The install-attribution SDK (com.adjust.sdk.Adjust) is not in this build; not started");
        return;
    }
    // The arguments go by position: the secret id and the four secret parts, in order, are each
    // wrapped as a Java long, and the tracker comes last.
    tw::SafeJava::Call(adjust, "initSdk",
                       {AndroidManager::GetContext(), start.appToken, start.environment,
                        tw::JavaValue::Long(start.secretId), tw::JavaValue::Long(start.secret[0]),
                        tw::JavaValue::Long(start.secret[1]), tw::JavaValue::Long(start.secret[2]),
                        tw::JavaValue::Long(start.secret[3]), start.defaultTracker});
}

void AdsSample::Log(const std::string& obj) { tw::Log::Info(kLogTag + obj); }

// Holds when the ad component exists, its AndroidAdsManager is empty and the fake panels were
// built. Without the component it is false, so the calls that follow reach ads() and throw.
bool AdsSample::simulated() const {
    AdsManager* a = AdsManager::instance.get();
    return a && a->AndroidAdsManager.empty() && fakeAds;
}

// A simulated interstitial is available unless its panel is already up, so a second press while it
// shows does nothing. A missing panel counts as available.
bool AdsSample::interstitialAvailable() {
    if (simulated()) return !(fakeAds->Interstitial && fakeAds->Interstitial->activeSelf());
    return ads().IsAvailableInterstitial();
}

// The interstitial's rule, applied to the reward panel.
bool AdsSample::rewardVideoAvailable() {
    if (simulated()) return !(fakeAds->RewardVideo && fakeAds->RewardVideo->activeSelf());
    return ads().IsAvailableRewardVideo();
}

void AdsSample::Start() {
    // Comes before the availability checks: an ad already loaded enables its button below, a later
    // one through its loaded event.
    subscribe();
    tw::Ref<AdsSample> self(this);
    // The strings name this class and the message that RegisterAdsSampleScene registers for it; a
    // rename has to change both places.
    TimerSchedule::Schedule(this, 5.f, [self] {
        if (self)
            Analytics::UploadAdjustUserDataToServer(std::string("AdsSample"), std::string("OnAdjustServerCallback"));
    });
    if (!AdsManager::instance) return;
    if (interstitialAvailable()) setUsable(interstitialBtn, true);
    if (rewardVideoAvailable()) setUsable(rewardVideoBtn, true);
}

void AdsSample::OnDestroy() { subscriptions_.Clear(); }

void AdsSample::subscribe() {
    if (!AdsManager::instance) {
        Log("没有广告组件 (AdsManager)");
        return;
    }
    // The ad component outlives this scene: the subscriptions end with the sample (OnDestroy), and every
    // handler checks that the sample is still there.
    tw::Ref<AdsSample> self(this);
    // Three handler makers: say logs a fixed line, sayWith puts a prefix before the event's text,
    // and then logs a line and runs an action on the sample. The text is captured by value because
    // the handlers run after this method has returned.
    auto say = [self](std::string line) {
        return [self, line] {
            if (self) self->Log(line);
        };
    };
    auto sayWith = [self](std::string prefix) {
        return [self, prefix](const std::string& text) {
            if (self) self->Log(prefix + text);
        };
    };
    auto then = [self](std::string line, std::function<void(AdsSample&)> act) {
        return [self, line, act] {
            if (!self) return;
            self->Log(line);
            act(*self);
        };
    };

    subscriptions_.Add(&AdsManager::onImpressionDataCallback, sayWith("用户级别的数据展示"));
    subscriptions_.Set(&AdsManager::onGetAdvertismentID, sayWith("获取到的广告id"));
    subscriptions_.Add(&AdsManager::onBannerImpression, say("Banner显示成功"));
    // A second handler on the same event: with the banner up, the show button gives way to the
    // hide button. OnClickHideBanner swaps them back.
    subscriptions_.Add(&AdsManager::onBannerImpression, [self] {
        if (!self) return;
        setUsable(self->bannerBtn, false);
        setUsable(self->hideBannerBtn, true);
    });
    subscriptions_.Add(&AdsManager::onBannerClick, say("Banner点击"));
    subscriptions_.Add(&AdsManager::onBannerLoadedFailed, say("Banner加载失败"));
    subscriptions_.Add(&AdsManager::onInterstitialRequest, say("插屏广告正在加载中"));
    subscriptions_.Add(&AdsManager::onInterstitialLoadedFailed, say("插屏广告加载失败"));
    // The button goes off once the ad opens; among these handlers, onInterstitialLoaded is the one
    // that turns it on again.
    subscriptions_.Add(&AdsManager::onInterstitialOpen,
                       then("插屏广告打开", [](AdsSample& s) { setUsable(s.interstitialBtn, false); }));
    subscriptions_.Add(&AdsManager::onInterstitialClose, say("插屏广告关闭"));
    subscriptions_.Add(&AdsManager::onInterstitialClick, say("插屏广告点击"));
    subscriptions_.Add(&AdsManager::onInterstitialLoaded,
                       then("插屏广告加载成功", [](AdsSample& s) { setUsable(s.interstitialBtn, true); }));
    subscriptions_.Add(&AdsManager::onRewardLoadFialed, say("激励视频加载失败"));
    subscriptions_.Add(&AdsManager::onRewardLoaded,
                       then("激励加载成功", [](AdsSample& s) { setUsable(s.rewardVideoBtn, true); }));
    // Breaking off the video logs that there is no reward and leaves the coins alone; they are
    // added on onRewardComplete.
    subscriptions_.Add(&AdsManager::onRewardInterrupt, [self] {
        if (!self) return;
        self->Log("中途关闭广告");
        self->Log(kNoReward);
    });
    subscriptions_.Add(&AdsManager::onRewardOpen, [self] {
        if (!self) return;
        setUsable(self->rewardVideoBtn, false);
        self->Log("激励打开");
    });
    subscriptions_.Add(&AdsManager::onRewardClick, say("激励点击"));
    subscriptions_.Add(&AdsManager::onRewardPlayError, say("激励视频播放失败"));
    subscriptions_.Add(&AdsManager::onRewardComplete, then("激励用户", [](AdsSample& s) { s.OnReward(); }));
}

void AdsSample::OnClickShowBanner() {
    bool top = topToggleBtn && topToggleBtn->isOn();
    if (simulated())
        fakeAds->ShowBanner(top);
    else
        ads().ShowBanner(top);
}

void AdsSample::OnClickHideBanner() {
    // Swapped at once, since none of the events subscribed to above reports a hidden banner.
    setUsable(bannerBtn, true);
    setUsable(hideBannerBtn, false);
    if (simulated())
        fakeAds->HideBanner();
    else
        ads().HideBanenr();
}

void AdsSample::OnClickShowInterstitialBtn() {
    // Logged before the availability check, so a press that shows nothing is counted too.
    Analytics::LogAdjustEvent(SampleSettings::Get(SampleSettings::kInterstitialToken));
    if (!interstitialAvailable()) return;
    if (simulated())
        fakeAds->ShowInterstitial();
    else
        ads().ShowInterstitial("inter1");
}

void AdsSample::OnClickShowRewardVideoBtn() {
    // As with the interstitial, the press is logged even when no video can be shown.
    Analytics::LogAdjustEvent(SampleSettings::Get(SampleSettings::kRewardVideoToken));
    if (!rewardVideoAvailable()) return;
    if (simulated())
        fakeAds->ShowRewardVideo();
    else
        ads().ShowRewardVideo("rv1");
}

void AdsSample::initAdjustWithAndroid() {
    Log("初始化Adjust");
    AdjustStart start;
    start.appToken = SampleSettings::Get(SampleSettings::kAppToken);
    std::string secretId = SampleSettings::Get(SampleSettings::kSecretId);
    auto secret = SampleSettings::AppSecret();
    if (start.appToken.empty() || secretId.empty() || !secret) {
        Log("Adjust: set adjust.appToken, adjust.secretId and adjust.appSecret (--sample KEY=VALUE) to start it");
        return;
    }
    // std::stoll throws when the text does not begin with a number or the number does not fit a
    // long long, so the setting has to be a plain decimal number.
    start.secretId = std::stoll(secretId);
    start.secret = *secret;
    if (auto& starter = Attribution()) starter(start);
}

void AdsSample::OnAdjustServerCallback(const std::string& args) { Log("Adjust深处转策略返回" + args); }

// The count lives in coin and the label only mirrors it, so a reward still counts without a label.
void AdsSample::OnReward() {
    ++coin;
    if (coinText) coinText->text = "金币数量:" + std::to_string(coin);
}

void BuildAdsSampleScene(tw::Scene&) {
    // The splash adds an ad component that outlives its scene; one is made here only when none
    // exists yet.
    if (!AdsManager::instance) {
        tw::GameObject* host = tw::GameObject::Create("AdsManager");
        host->AddComponent<AdsManager>()->Init();
    }

    ui::SamplePage page =
        ui::MakeSamplePage("AdsSample", "Ads", "Every ad event shows in the log below", "SamplesMain");
    auto* sample = page.root->AddComponent<AdsSample>();

    tw::GameObject* status = tw::GameObject::Create("Status", page.content);
    ui::Place(status, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 150.f});
    ui::RoundedImage(status, ui::colour::kPanelDark, 36.f)->raycastTarget = false;
    tw::GameObject* coins = tw::GameObject::Create("Coins", status);
    ui::Place(coins, {0.f, 0.f}, {0.5f, 1.f}, {0.f, 0.5f}, {40.f, 0.f}, {-40.f, 0.f});
    tw::GameObject* coinIcon = tw::GameObject::Create("Icon", coins);
    ui::Place(coinIcon, {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {76.f, 76.f});
    ui::Disc(coinIcon, ui::colour::kStar)->raycastTarget = false;
    tw::Text* coinText =
        ui::Label(coins, "CoinText", "金币数量:0", 52.f, ui::colour::kTextLight, tw::TextAnchor::MiddleLeft);
    ui::Place(&coinText->gameObject(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.5f}, {100.f, 0.f}, {-100.f, 0.f});
    sample->coinText = coinText;

    tw::Toggle* top = ui::MakeToggle(status, "TopToggle", "Banner at top", true);
    ui::Place(&top->gameObject(), {0.5f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-10.f, 0.f}, {-60.f, -40.f});
    sample->topToggleBtn = top;

    tw::GameObject* buttons = tw::GameObject::Create("Buttons", page.content);
    ui::Place(buttons, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.f}, {0.f, 0.f}, {0.f, -190.f});
    auto call = [sample](void (AdsSample::*operation)()) { return ui::Bound(sample, operation); };
    auto made = ui::AddOperationButtons(
        buttons,
        {{"OnClickShowBanner", "Show banner", call(&AdsSample::OnClickShowBanner)},
         {"OnClickHideBanner", "Hide banner", call(&AdsSample::OnClickHideBanner)},
         {"OnClickShowInterstitialBtn", "Show interstitial", call(&AdsSample::OnClickShowInterstitialBtn)},
         {"OnClickShowRewardVideoBtn", "Show rewarded video", call(&AdsSample::OnClickShowRewardVideoBtn)},
         {"initAdjustWithAndroid", "Start Adjust", call(&AdsSample::initAdjustWithAndroid)}},
        1, [] {
            // Changes a copy, called in place, so the shared primary style keeps its own font
            // size.
            ui::ButtonStyle s = ui::kPrimaryButton;
            s.fontSize = 52.f;
            return s;
        }());
    // The indexes follow the order of the list above: 0 shows the banner, 1 hides it, 2 is the
    // interstitial and 3 the rewarded video. Reordering the list means renumbering here. The
    // Adjust button, made[4], is not kept, since the sample never switches it.
    sample->bannerBtn = made[0];
    sample->hideBannerBtn = made[1];
    sample->interstitialBtn = made[2];
    sample->rewardVideoBtn = made[3];
    // Usable once there is something to hide or show.
    for (tw::Button* b : {made[1], made[2], made[3]}) b->interactable = false;

    // Built whether or not they will be used; simulated() decides that at each call.
    sample->fakeAds = BuildFakeAdsPanels("FakeAds", 100);
}

// Builds nothing itself: it registers the message handler and hands over BuildAdsSampleScene as
// the scene's builder.
void RegisterAdsSampleScene(int buildIndex, const char* sceneName) {
    tw::NativeMessages::Register<AdsSample>("OnAdjustServerCallback", &AdsSample::OnAdjustServerCallback);
    tw::SceneManager::Register(buildIndex, sceneName, BuildAdsSampleScene);
}
