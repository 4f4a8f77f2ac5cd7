/*
 * Builds a page of buttons that call Analytics with fixed example values. The scene builder makes
 * the page first, then puts one AnalyticsSample component on its root, then binds that component
 * into each button, so this order must stay. A press runs the bound member, which forwards to
 * Analytics at once; only the timed event also leaves work for later. The component holds no state
 * of its own, and the two Adjust calls take their tokens from SampleSettings.
 */
#include "diagnostics/AnalyticsSample.h"

#include "analytics/Analytics.h"
#include "diagnostics/SampleSettings.h"
#include "platform/core/Scene.h"
#include "platform/ui/devui/SampleUI.h"
#include "services/TimerSchedule.h"

#include <string>

namespace {

namespace ui = sampleui;

} // namespace

void AnalyticsSample::LogAdjustEvent() { Analytics::LogAdjustEvent(SampleSettings::Get(SampleSettings::kEventToken)); }

// The token is asked for again on each press, while the amount and currency stay at 1.0 and "USD".
void AnalyticsSample::LogAdjustRevenueEvent() {
    Analytics::LogAdjustRevenueEvent(SampleSettings::Get(SampleSettings::kRevenueToken), 1.0, std::string("USD"));
}

// The three parameters are a number, a boolean and a string, so one press sends each of these
// kinds of JSON value.
void AnalyticsSample::SetThinkTrackEvent() {
    Analytics::SetThinkTrackEvent(std::string("test_key"),
                                  Analytics::Dict(JsonMap{{"param1", 1}, {"param2", true}, {"param3", "test"}}));
}

void AnalyticsSample::SetThinkLoginID() { Analytics::SetThinkLoginID(std::string("Test_user_id")); }

void AnalyticsSample::SetThinkVistorID() { Analytics::SetThinkVistorID(std::string("Test_vistor_id")); }

void AnalyticsSample::SetThinkLogout() { Analytics::SetThinkLogout(); }

void AnalyticsSample::SetThinkSuperProperties() {
    Analytics::SetThinkSuperProperties(
        JsonMap{{"superPropertie1", 2}, {"superPropertie2", false}, {"superPropertie3", "s3"}});
}

// Names one of the three keys set by SetThinkSuperProperties. The spelling must match there, and
// the other two keys are not touched by this call.
void AnalyticsSample::UnsetThinkProperties() { Analytics::UnsetThinkProperties(std::string("superPropertie1")); }

void AnalyticsSample::SetThinkTimeTrackEvent() {
    Analytics::SetThinkTrackEvent(std::string("test_duration_times"), Analytics::Dict());
    // Uses the same event name as the call above, which ties the two together. The callback
    // captures nothing, so it reads no member of the component when it runs.
    TimerSchedule::Schedule(this, 10.f, [] { Analytics::SetThinkTimeTrackEvent(std::string("test_duration_times")); });
}

void AnalyticsSample::SetThinkUser() {
    Analytics::SetThinkUser(Analytics::Dict(JsonMap{{"Propertie1", 2}, {"Propertie2", true}, {"Propertie3", "p3"}}));
}

void AnalyticsSample::SetThinkUserOnce() {
    Analytics::SetThinkUserOnce(Analytics::Dict(JsonMap{{"p1", 2}, {"p2", true}, {"p3", "p3"}, {"p4", "p4"}}));
}

void AnalyticsSample::SetThinkUserAdd() { Analytics::SetThinkUserAdd(Analytics::Dict(JsonMap{{"test_user_add", 2}})); }

void AnalyticsSample::DeleteThinkUser() { Analytics::DeleteThinkUser(); }

void BuildAnalyticsSampleScene(tw::Scene&) {
    ui::SamplePage page =
        ui::MakeSamplePage("AnalyticsSample", "Analytics", "One example of each analytics call", "SamplesMain");
    auto* sample = page.root->AddComponent<AnalyticsSample>();
    // Turns a member pointer into a button callback on this one component, which keeps the table
    // below to one short entry per button.
    auto call = [sample](void (AnalyticsSample::*operation)()) { return ui::Bound(sample, operation); };
    using S = AnalyticsSample;
    // A copy, so the font size changes for this page only and the shared neutral style keeps its
    // own.
    ui::ButtonStyle style = ui::kNeutralButton;
    style.fontSize = 40.f;
    ui::AddOperationButtons(page.content,
                            {{"LogAdjustEvent", "Adjust event", call(&S::LogAdjustEvent)},
                             {"LogAdjustRevenueEvent", "Adjust revenue", call(&S::LogAdjustRevenueEvent)},
                             {"SetThinkTrackEvent", "Track event", call(&S::SetThinkTrackEvent)},
                             {"SetThinkLoginID", "Login id", call(&S::SetThinkLoginID)},
                             {"SetThinkVistorID", "Visitor id", call(&S::SetThinkVistorID)},
                             {"SetThinkLogout", "Log out", call(&S::SetThinkLogout)},
                             {"SetThinkSuperProperties", "Super properties", call(&S::SetThinkSuperProperties)},
                             {"UnsetThinkProperties", "Unset property", call(&S::UnsetThinkProperties)},
                             {"SetThinkTimeTrackEvent", "Timed event (10 s)", call(&S::SetThinkTimeTrackEvent)},
                             {"SetThinkUser", "User properties", call(&S::SetThinkUser)},
                             {"SetThinkUserOnce", "User once", call(&S::SetThinkUserOnce)},
                             {"SetThinkUserAdd", "User add", call(&S::SetThinkUserAdd)},
                             {"DeleteThinkUser", "Delete user", call(&S::DeleteThinkUser)}},
                            2, style);
}

void RegisterAnalyticsSampleScene(int buildIndex) {
    tw::SceneManager::Register(buildIndex, kAnalyticsSampleSceneName, BuildAnalyticsSampleScene);
}
