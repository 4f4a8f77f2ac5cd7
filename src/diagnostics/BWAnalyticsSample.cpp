/*
 * Builds a page of buttons that call the BWAnalytics facade with fixed example arguments. The
 * builder creates the page, adds one BWAnalyticsSample component to its root and binds the
 * component's members to the buttons, so a press goes straight from the button through a member to
 * the facade. The component keeps no state and does not check that the init button was pressed
 * before the others. Two members also write to the log themselves, and init writes a warning when
 * it has no app id.
 */
#include "diagnostics/BWAnalyticsSample.h"

#include "analytics/BWAnalytics.h"
#include "diagnostics/SampleSettings.h"
#include "platform/core/Scene.h"
#include "platform/io/AppFolders.h"
#include "platform/log/Log.h"
#include "platform/ui/devui/SampleUI.h"

namespace {

namespace ui = sampleui;

// The list is built on the first call and then shared by reference, so the page begin, click and
// new-style task events carry the same "levelid" of 1. Callers must not change it, hence the
// const.
const BWAnalytics::ArgumentList& levelOne() {
    static const BWAnalytics::ArgumentList args = BWAnalytics::Args("levelid", 1);
    return args;
}

} // namespace

void BWAnalyticsSample::InitBWAnalytics() {
    std::string appId = SampleSettings::Get(SampleSettings::kThinkingAppId);
    // Without an app id nothing is initialised and the press leaves only a warning. The url is not
    // tested here: it is passed on as the settings give it.
    if (appId.empty()) {
        tw::Log::Warning("BWAnalyticsSample: set thinking.appId (and thinking.url) to initialise the analytics");
        return;
    }
    BWAnalytics::InitBWAnalytics(tw::AppFolders::productName(), appId,
                                 SampleSettings::Get(SampleSettings::kThinkingUrl));
}

void BWAnalyticsSample::LogLaunchWithType() {
    BWAnalytics::LogLaunchWithType("cold", "icon", BWAnalytics::Args("from", "sample"));
}

// Begin and end both name kPage, so the two events speak of the same page. Change the page in one
// and the other has to follow.
void BWAnalyticsSample::LogPageViewBeginEventWithPage() {
    BWAnalytics::LogPageViewBeginEventWithPage(kPage, levelOne());
}

void BWAnalyticsSample::LogPageViewEndEventWithPage() {
    BWAnalytics::LogPageViewEndEventWithPage(kPage, BWAnalytics::Args("level", 1));
}

void BWAnalyticsSample::LogClickEventWithPage() {
    BWAnalytics::LogClickEventWithPage(kPage, "content", "sampleclick", levelOne());
}

void BWAnalyticsSample::LogTaskEventWithPageNew() {
    BWAnalytics::LogTaskEventWithPageNew(kPage, "content", "sampletask", true, levelOne());
}

// Unlike the new-style call above, the extra data goes in as JSON text, here an array with one
// string, instead of an argument list. The inner quotes must stay escaped for the text to remain
// valid JSON.
void BWAnalyticsSample::LogTaskEventWithPage() {
    BWAnalytics::LogTaskEventWithPage(kPage, "content", "sampletask", true, std::string("[\"sample\"]"));
}

void BWAnalyticsSample::LogShowEventWithPage() { BWAnalytics::LogShowEventWithPage(kPage, "window", "show"); }

// The property is passed as the text of a JSON object, so a new example value has to keep the
// braces and the quoted key.
void BWAnalyticsSample::SetUserProperty() { BWAnalytics::SetUserProperty("{\"sample_user\":true}", true); }

void BWAnalyticsSample::AddUserProperty() { BWAnalytics::AddUserProperty("{\"sample_count\":1}"); }

void BWAnalyticsSample::UpdateUserProperty() { BWAnalytics::UpdateUserProperty(); }

void BWAnalyticsSample::ResetSession() { BWAnalytics::ResetSession(); }

void BWAnalyticsSample::IncreaseRewardShowCount() { BWAnalytics::IncreaseRewardShowCount(); }

void BWAnalyticsSample::IncreaseInterstitialShowCount() { BWAnalytics::IncreaseInterstitialShowCount(); }

void BWAnalyticsSample::IncreaseNativeShowCount() { BWAnalytics::IncreaseNativeShowCount(); }

void BWAnalyticsSample::IncreaseBannerShowCount() { BWAnalytics::IncreaseBannerShowCount(); }

void BWAnalyticsSample::IncreaseSplashShowCount() { BWAnalytics::IncreaseSplashShowCount(); }

// The log line is there so that a press leaves a visible trace, since no native counter will move.
void BWAnalyticsSample::InterspageShowCount() {
    BWAnalytics::InterspageShowCount();
    tw::Log::Info("BWAnalyticsSample: InterspageShowCount has no native counter");
}

void BWAnalyticsSample::UpdateTrackerNetwork() {
    BWAnalytics::UpdateTrackerNetwork("Organic", "sample_campaign", "sample_adgroup", "sample_creative");
}

// The id is logged inside quotes, so an empty answer still shows, as device id "".
void BWAnalyticsSample::GetDeviceId() {
    std::string id = BWAnalytics::GetDeviceId();
    tw::Log::Info("BWAnalyticsSample: device id \"" + id + "\"");
}

void BuildBWAnalyticsSampleScene(tw::Scene&) {
    ui::SamplePage page =
        ui::MakeSamplePage("BWAnalyticsSample", "Game events", "One button per analytics-facade call", "SamplesMain");
    // The component has to exist before the table below is built, since each callback is bound to
    // this pointer.
    auto* sample = page.root->AddComponent<BWAnalyticsSample>();
    auto call = [sample](void (BWAnalyticsSample::*operation)()) { return ui::Bound(sample, operation); };
    using S = BWAnalyticsSample;
    // Works on a copy of the neutral style; the smaller text and corner radius set here do not
    // reach other pages.
    ui::ButtonStyle style = ui::kNeutralButton;
    style.fontSize = 36.f;
    style.radius = 28.f;
    // Each entry holds a name equal to the member it calls, the label shown to the user and the
    // bound callback. A new operation needs a member in the class and an entry here, otherwise no
    // button reaches it.
    ui::AddOperationButtons(
        page.content,
        {{"InitBWAnalytics", "Init", call(&S::InitBWAnalytics)},
         {"LogLaunchWithType", "Launch", call(&S::LogLaunchWithType)},
         {"LogPageViewBeginEventWithPage", "Page begin", call(&S::LogPageViewBeginEventWithPage)},
         {"LogPageViewEndEventWithPage", "Page end", call(&S::LogPageViewEndEventWithPage)},
         {"LogClickEventWithPage", "Click", call(&S::LogClickEventWithPage)},
         {"LogTaskEventWithPageNew", "Task", call(&S::LogTaskEventWithPageNew)},
         {"LogTaskEventWithPage", "Task (ads)", call(&S::LogTaskEventWithPage)},
         {"LogShowEventWithPage", "Show", call(&S::LogShowEventWithPage)},
         {"SetUserProperty", "Set property", call(&S::SetUserProperty)},
         {"AddUserProperty", "Add property", call(&S::AddUserProperty)},
         {"UpdateUserProperty", "Update property", call(&S::UpdateUserProperty)},
         {"ResetSession", "Reset session", call(&S::ResetSession)},
         {"IncreaseRewardShowCount", "Reward shown", call(&S::IncreaseRewardShowCount)},
         {"IncreaseInterstitialShowCount", "Interstitial shown", call(&S::IncreaseInterstitialShowCount)},
         {"IncreaseNativeShowCount", "Native shown", call(&S::IncreaseNativeShowCount)},
         {"IncreaseBannerShowCount", "Banner shown", call(&S::IncreaseBannerShowCount)},
         {"IncreaseSplashShowCount", "Splash shown", call(&S::IncreaseSplashShowCount)},
         {"InterspageShowCount", "Interspage shown", call(&S::InterspageShowCount)},
         {"UpdateTrackerNetwork", "Tracker network", call(&S::UpdateTrackerNetwork)},
         {"GetDeviceId", "Device id", call(&S::GetDeviceId)}},
        2, style);
}

// Only hands the builder over with its index and name; no page or component is made at this point.
void RegisterBWAnalyticsSampleScene(int buildIndex) {
    tw::SceneManager::Register(buildIndex, kBWAnalyticsSampleSceneName, BuildBWAnalyticsSampleScene);
}
