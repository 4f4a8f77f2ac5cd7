// What each Java method of the simulated SDK does: the ad network's timeline, the analytics sinks and the
// device utilities' answers.
#include "platform/json/Json.h"
#include "platform/native/SimulatedSdkImpl.h"

namespace tw {

namespace {

// The answer of void methods and of those that answer null. The log line leaves out its "->" part
// for it.
const JavaValue kVoid;

// For methods that only have to be accepted: invoke has already checked the arguments and records
// the call, so the handler itself has nothing to do.
SimulatedSdk::Impl::Handler nothing() {
    return [](const JavaArgs&) { return kVoid; };
}

} // namespace

// Schedules the impression report that goes with an ad's open message. One counter serves all ad
// types and moves when the report is queued, not when it is sent: if it stands at 2, the next
// banner gets "sim-banner-3".
void SimulatedSdk::Impl::sendImpression(double at, const std::string& adType, const std::string& scenes) {
    ++impressions;
    OrderedJson data = OrderedJson::object();
    data["adtype"] = adType;
    data["networkName"] = "simulated";
    data["instanceID"] = "sim-" + adType + "-" + std::to_string(impressions);
    data["ecpm"] = "0.00";
    data["scenes"] = scenes;
    send(at, names.receiver, "ImpressionCallback", WriteJson(data));
}

// Moves an ad from None to Loading at once, and to Ready or back to None when the network's answer
// goes out. The ad has to be a member of this Impl, because the follow-ups keep a reference to it
// until their message is due.
void SimulatedSdk::Impl::requestAd(Ad& ad, double at, double loadMs, const char* requesting, const char* loaded,
                                   const char* failed) {
    // A request while the ad is loading or ready is dropped without a message, so the game may ask
    // again at any time without starting a second load.
    if (ad != Ad::None) return;
    // Set now rather than when the message goes out, so that a second request before the next poll
    // is dropped too.
    ad = Ad::Loading;
    callback(at, requesting);
    // The state changes right after the message is posted and before NativeMessages delivers it,
    // so a game that asks for availability on hearing the loaded message gets true. After a
    // failure nothing retries by itself; the ad is None again and can be requested anew.
    if (behaviour.noFill)
        callback(after(at, loadMs), failed, [&ad](double) { ad = Ad::None; });
    else
        callback(after(at, loadMs), loaded, [&ad](double) { ad = Ad::Ready; });
}

// Plays a loaded ad as a timeline of open message, impression and end message. With the default
// delays an interstitial shown at 10 s opens at 10.2 s and closes at 13.2 s; its follow-up then
// requests the next one, which is loaded at 15.2 s.
void SimulatedSdk::Impl::showAd(Ad& ad, const std::string& adType, const JavaValue& scenes, const char* opened,
                                double lengthMs, const char* ended, std::function<void(double)> then) {
    // Showing an ad that is not ready sends no message at all, so the game should ask for
    // availability first and not wait for a close.
    if (ad != Ad::Ready) return;
    // Used up as soon as it is shown: a second show does nothing and availability answers false
    // until another load finishes.
    ad = Ad::None;
    double open = after(now(), timing.open);
    // Queued before the impression, which has the same due time, so the game hears of the opening
    // first.
    callback(open, opened);
    // The scenes text comes straight from the call and may be null; the report then carries an
    // empty one.
    sendImpression(open, adType, scenes.asOptionalString().value_or(""));
    callback(after(open, lengthMs), ended, std::move(then));
}

// The time passed in is when the request message is due. Inside a follow-up that is the due time
// of the message before it, which may lie slightly before the current time.
void SimulatedSdk::Impl::requestSplash(double at) {
    requestAd(splash, at, timing.splashLoad, "SPLASH_REQUEST", "SPLASH_LOADED", "SPLASH_FAILED");
}

void SimulatedSdk::Impl::requestInterstitial(double at) {
    requestAd(interstitial, at, timing.interstitialLoad, "INTERSTITIAL_REQUESTING", "INTERSTITIAL_LOADED",
              "INTERSTITIAL_FAILED");
}

void SimulatedSdk::Impl::requestReward(double at) {
    requestAd(reward, at, timing.rewardLoad, "REWARD_REQUESTING", "REWARD_LOADED", "REWARD_FAILED");
}

// Fills the table that invoke and findClass read. Each entry pairs a string of parameter letters,
// checked by mismatch, with the handler to run; statics answer on class handles, methods on
// objects. The handlers capture this Impl, so the table must not outlive it or be copied to
// another one. A new method needs only an entry here.
void SimulatedSdk::Impl::defineClasses() {
    // Makes the object on the first call and keeps it by class name, so later "instance" calls
    // answer the same handle.
    auto singleton = [this](const std::string& cls) {
        return Method{"", [this, cls](const JavaArgs&) -> JavaValue {
                          auto& s = singletons[cls];
                          if (!s) s = makeObject(cls);
                          return s;
                      }};
    };
    // Builds a handler that answers the same text on every call.
    auto text = [](std::string value) { return [value](const JavaArgs&) -> JavaValue { return value; }; };

    // The host activity and its application context.
    classes[kActivityClass].methods["getApplicationContext"] = {
        "", [this](const JavaArgs&) -> JavaValue { return context; }};
    // Indexing alone creates the entry: the context is a known class without methods, so a call on
    // it is refused as an unknown method.
    classes[kContextClass];

    // ---- the ad manager ----
    auto& ads = classes[names.adsClass];
    ads.statics["instance"] = singleton(names.adsClass);
    ads.methods["initAds"] = {"A", [this](const JavaArgs&) {
                                  // Only the first call counts. A repeat sends nothing, even after
                                  // INIT_FAIL.
                                  if (initRequested) return kVoid;
                                  initRequested = true;
                                  // With the default delays a call at 0 s gives INIT_SUCCEED at
                                  // 0.3 s, SPLASH_LOADED at 1.5 s, INTERSTITIAL_LOADED at 2.3 s
                                  // and REWARD_LOADED at 3.3 s.
                                  double at = after(now(), timing.init);
                                  if (behaviour.initFails) {
                                      // The initialised flag stays false on this path, so later
                                      // load and banner calls are accepted but do nothing.
                                      callback(at, "INIT_FAIL");
                                      return kVoid;
                                  }
                                  callback(at, "INIT_SUCCEED", [this](double t) {
                                      // Set when the success message goes out, not when initAds is
                                      // called; load calls made in between are ignored.
                                      initialised = true;
                                      // These are due at the same time as INIT_SUCCEED, so they go
                                      // out in the same poll, after it and in this order.
                                      send(t, names.receiver, "GetIDCallback", "38400000-8cf0-11bd-b23e-10b96e40000d");
                                      send(t, names.receiver, "AnalyticsCallback", "Organic");
                                      send(t, names.receiver, "ReyunAttributionCallback",
                                           "{\"channel\":\"organic\",\"campaign\":\"\"}");
                                      // The network loads a splash by itself after start, then the other kinds.
                                      requestSplash(t);
                                      requestInterstitial(t);
                                      requestReward(t);
                                  });
                                  return kVoid;
                              }};
    // The boolean is checked for its type but not used. The call matters after a splash was shown
    // or failed, since splashes are not reloaded by themselves.
    ads.methods["loadSplash"] = {"AZ", [this](const JavaArgs&) {
                                     if (initialised) requestSplash(now());
                                     return kVoid;
                                 }};
    // Does not go through showAd: a splash has an impression message but no close message, and no
    // new load follows. The game has to call loadSplash for the next one.
    ads.methods["showSplash"] = {"A", [this](const JavaArgs&) {
                                     if (splash != Ad::Ready) return kVoid;
                                     splash = Ad::None;
                                     double at = after(now(), timing.open);
                                     callback(at, "SPLASH_IMPRESSION");
                                     sendImpression(at, "splash", "");
                                     return kVoid;
                                 }};
    ads.methods["showBanner"] = {"AZ", [this](const JavaArgs&) {
                                     if (!initialised || bannerShown) return kVoid;
                                     // Set at the call, not when the banner appears, so repeated
                                     // calls during the load do not schedule more messages.
                                     bannerShown = true;
                                     double at = after(now(), timing.bannerLoad);
                                     if (behaviour.noFill) {
                                         // Cleared once the failure goes out, so the game can try
                                         // the banner again.
                                         callback(at, "BANNER_FAILED", [this](double) { bannerShown = false; });
                                     } else {
                                         callback(at, "BANNER_IMPRESSION");
                                         sendImpression(at, "banner", "");
                                     }
                                     return kVoid;
                                 }};
    // Sends no message; clearing the flag lets the next showBanner run through its load again.
    ads.methods["hideBanner"] = {"", [this](const JavaArgs&) {
                                     bannerShown = false;
                                     return kVoid;
                                 }};
    // True from the loaded message until the ad is shown.
    ads.methods["hasInterstitial"] = {"A", [this](const JavaArgs&) -> JavaValue { return interstitial == Ad::Ready; }};
    ads.methods["showInterstitial"] = {"AS", [this](const JavaArgs& a) {
                                           // Argument 0 is the activity and argument 1 the scenes
                                           // text. mismatch has already checked the count, so the
                                           // index is within range. The next load starts when the
                                           // ad closes.
                                           showAd(interstitial, "interstitial", a[1], "INTERSTITIAL_OPEN",
                                                  timing.interstitialLength, "INTERSTITIAL_CLOSE",
                                                  [this](double t) { requestInterstitial(t); });
                                           return kVoid;
                                       }};
    ads.methods["hasRewardVideo"] = {"A", [this](const JavaArgs&) -> JavaValue { return reward == Ad::Ready; }};
    ads.methods["showRewardVideo"] = {
        "AS", [this](const JavaArgs& a) {
            // "REWARD_CLOSE" means the video was closed before its end.
            bool early = behaviour.rewardClosedEarly;
            // With the default 5000 ms, a video shown at 10 s opens at 10.2 s and completes at
            // 15.2 s; closed early it lasts 2500 ms and ends at 12.7 s. The next video is
            // requested in both cases, and the end message is what tells the game whether a reward
            // is due.
            showAd(reward, "reward", a[1], "REWARD_OPEN", early ? timing.rewardLength / 2 : timing.rewardLength,
                   early ? "REWARD_CLOSE" : "REWARD_COMPLETE", [this](double t) { requestReward(t); });
            return kVoid;
        }};
    // Ignored until the SDK is initialised. After that requestAd drops it unless no interstitial
    // is loading or ready, which is mainly useful after a failed load.
    ads.methods["loadInterstitialAd"] = {"A", [this](const JavaArgs&) {
                                             if (initialised) requestInterstitial(now());
                                             return kVoid;
                                         }};
    ads.methods["loadRewardedAd"] = {"A", [this](const JavaArgs&) {
                                         if (initialised) requestReward(now());
                                         return kVoid;
                                     }};
    // The simulated network has no static interstitials.
    ads.methods["hasIntersPage"] = {"A", [](const JavaArgs&) -> JavaValue { return false; }};
    ads.methods["showIntersPage"] = {"AS", nothing()};
    // Follows the same states as requestAd but is written out here because native ads have no
    // message for the request itself. The two doubles are checked for type and otherwise unused.
    ads.methods["loadNativeAd"] = {"ADD", [this](const JavaArgs&) {
                                       if (!initialised || native != Ad::None) return kVoid;
                                       native = Ad::Loading;
                                       double at = after(now(), timing.nativeLoad);
                                       if (behaviour.noFill)
                                           callback(at, "NATIVE_FAILED", [this](double) { native = Ad::None; });
                                       else
                                           callback(at, "NATIVE_LOADED", [this](double) { native = Ad::Ready; });
                                       return kVoid;
                                   }};
    ads.methods["hasNative"] = {"", [this](const JavaArgs&) -> JavaValue { return native == Ad::Ready; }};
    // The ad stays Ready while it is on screen, so hasNative keeps answering true; nativeShown is
    // what stops a second show from sending another open message and impression.
    ads.methods["showNativeAd"] = {"ADD", [this](const JavaArgs&) {
                                       if (native != Ad::Ready || nativeShown) return kVoid;
                                       nativeShown = true;
                                       double at = after(now(), timing.open);
                                       callback(at, "NATIVE_OPEN");
                                       sendImpression(at, "native", "");
                                       return kVoid;
                                   }};
    // Hiding uses up the ad. No new load follows by itself, so the game has to call loadNativeAd
    // before the next show. Without a shown ad the call sends nothing.
    ads.methods["hideNative"] = {"", [this](const JavaArgs&) {
                                     if (!nativeShown) return kVoid;
                                     nativeShown = false;
                                     native = Ad::None;
                                     // Due at once, but still sent by the next poll and not from
                                     // inside this call.
                                     callback(now(), "NATIVE_CLOSE");
                                     return kVoid;
                                 }};
    ads.methods["getRealCountry"] = {"", text("CN")};
    ads.methods["getGDPRStatus"] = {"", [](const JavaArgs&) -> JavaValue { return false; }};
    // The consent and setup calls from here on are checked and recorded but change nothing in how
    // the simulated ads behave.
    ads.methods["agreeGDPR"] = {"Z", nothing()};
    ads.methods["agreeCOPPA"] = {"Z", nothing()};
    ads.methods["setAdSoundEnable"] = {"Z", nothing()};
    ads.methods["setChannel"] = {"S", nothing()};
    ads.methods["setSubChannel"] = {"S", nothing()};
    ads.methods["showAppDialog"] = {"Z", nothing()};

    // ---- the analytics class ----
    auto& an = classes[names.analyticsClass];
    an.statics["instance"] = singleton(names.analyticsClass);
    // These methods all take a single string, so one signature serves the whole list.
    for (const char* m :
         {"logAdjustEvent", "setTrackingEvent", "setThinkingDataVisitorID", "setThinkingDataUserID",
          "setThinkingDataUserSuperProperty", "unSetThinkingDataUserSuperProperty", "logThinkingDataTimeEvent",
          "setThinkingDataUserProperty", "setThinkingDataUserOnce", "setThinkingDataUserAdd", "setAdjustNetwork"})
        an.methods[m] = {"S", nothing()};
    an.methods["logAdjustRevenueEvent"] = {"SDS", nothing()};
    // The answer goes to the object and operation named in the arguments, not to the configured
    // receiver.
    an.methods["uploadAdjustUserDataToServer"] = {"SS", [this](const JavaArgs& a) {
                                                      auto object = a[0].asOptionalString();
                                                      auto method = a[1].asOptionalString();
                                                      // Either name may be null, since 'S' accepts null;
                                                      // the call is then recorded but gets no answer.
                                                      if (object && method)
                                                          send(after(now(), timing.answer), *object, *method,
                                                               "{\"network\":\"Organic\",\"campaign\":\"\"}");
                                                      return kVoid;
                                                  }};
    an.methods["setReYunEvent"] = {"SS", nothing()};
    an.methods["logReYunRevenue"] = {"SSSD", nothing()};
    an.methods["initThinkingData"] = {"CS", nothing()};
    an.methods["logThinkingDataEvent"] = {"SS", nothing()};
    // The same text as the tracker's getDistinctId, so both classes report one identity.
    an.methods["getThinkingDataDistinctId"] = {"", text("sim-distinct-0001")};
    an.methods["setThinkingDataLogout"] = {"", nothing()};
    an.methods["deleteThinkingDataUser"] = {"", nothing()};

    // ---- the event tracker ----
    auto& tm = classes[names.trackerClass];
    tm.statics["instance"] = singleton(names.trackerClass);
    tm.methods["initThinkingData"] = {"CSSS", nothing()};
    tm.methods["logLaunchEventWithType"] = {"SSS", nothing()};
    tm.methods["logPageViewBeginEventWithPage"] = {"SS", nothing()};
    tm.methods["logPageViewEndEventWithPage"] = {"SS", nothing()};
    tm.methods["logClickEventWithPage"] = {"SSSS", nothing()};
    // The boolean comes fourth, between the strings; a caller that passes them in another order is
    // refused with the position of the first wrong argument.
    tm.methods["logTaskEventWithPage"] = {"SSSZS", nothing()};
    tm.methods["logTaskEventWithPageAds"] = {"SSSZS", nothing()};
    tm.methods["logShowEventWithPage"] = {"SSSS", nothing()};
    tm.methods["setUserProperty"] = {"SZ", nothing()};
    tm.methods["addUserProperty"] = {"S", nothing()};
    // Names are looked up exactly as written, including the first letter:
    // "IncreaseRewardShowCount" begins with a capital, "increaseInterstitialShowCount" does not.
    // Tidying the spelling here would make the game's calls fail.
    for (const char* m :
         {"updateUserProperty", "resetSession", "IncreaseRewardShowCount", "increaseInterstitialShowCount",
          "IncreaseNativeShowCount", "IncreaseBannerShowCount", "IncreaseSplashShowCount"})
        tm.methods[m] = {"", nothing()};
    tm.methods["updateTrackerNetwork"] = {"SSSS", nothing()};
    tm.methods["getDistinctId"] = {"", text("sim-distinct-0001")};

    // ---- the device utilities (static) ----
    auto& cu = classes[names.utilsClass];
    // Sharing and saving answer the named scene object's operation later.
    auto answering = [this](std::string params) {
        // Every signature given to this helper has to begin with "SS", because the handler reads
        // the first two arguments as the object and operation to answer. The remaining arguments
        // are only checked. With the default delay "success" is due 300 ms after the call, and
        // there is no failing answer.
        return Method{params, [this](const JavaArgs& a) {
                          auto object = a[0].asOptionalString();
                          auto method = a[1].asOptionalString();
                          if (object && method) send(after(now(), timing.answer), *object, *method, "success");
                          return kVoid;
                      }};
    };
    // Registered as statics, so the game calls these on the class handle itself; this class has no
    // "instance" to ask for.
    cu.statics["shareInstagram"] = answering("SSCS");
    cu.statics["shareNative"] = answering("SSCSS");
    cu.statics["saveToAlbum"] = answering("SSCSI");
    cu.statics["copyStringToClipboard"] = {"CS", nothing()};
    cu.statics["vibrator"] = {"CJ", nothing()};
    // Answers true for a permission in the granted set, which requestPermission adds to; a null
    // name answers false.
    cu.statics["checkPermission"] = {"CS", [this](const JavaArgs& a) -> JavaValue {
                                         auto p = a[1].asOptionalString();
                                         return p && grantedPermissions.count(*p) > 0;
                                     }};
    // Grants at once, with no prompt and no message back, so the game learns the outcome by
    // calling checkPermission, which answers true from then on.
    cu.statics["requestPermission"] = {"AS", [this](const JavaArgs& a) {
                                           if (auto p = a[1].asOptionalString()) grantedPermissions.insert(*p);
                                           return kVoid;
                                       }};
    cu.statics["copyFile"] = {"CSS", nothing()};
    // No app counts as installed, so the game takes its path for a missing app.
    cu.statics["isAppInstall"] = {"AS", [](const JavaArgs&) -> JavaValue { return false; }};
    // No channel is configured on the desktop: the Java side answers null.
    cu.statics["getChannelName"] = {"AS", [](const JavaArgs&) { return kVoid; }};
    cu.statics["getVerName"] = {"C", text("1.0.0")};
    cu.statics["getVersionCode"] = {"C", [](const JavaArgs&) -> JavaValue { return 1; }};
    cu.statics["registerDownloadApk"] = {"A", nothing()};
    cu.statics["downloadApk"] = {"S", nothing()};
    cu.statics["openChinaShop"] = {"CSS", nothing()};
    // Shows nothing on the desktop; the recorded call is the only trace of the text.
    cu.statics["showToast"] = {"AS", nothing()};
    // A class the game did not name is no class.
    classes.erase("");
}

} // namespace tw
