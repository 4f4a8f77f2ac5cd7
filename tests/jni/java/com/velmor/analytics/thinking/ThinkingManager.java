package com.velmor.analytics.thinking;

import android.app.Application;
import tiltwise.standin.Recorder;

/** Stand-in of the native analytics manager: records each event. */
public final class ThinkingManager {
    private static final String NAME = "com.velmor.analytics.thinking.ThinkingManager";
    private static final ThinkingManager INSTANCE = new ThinkingManager();

    public static ThinkingManager instance() { return INSTANCE; }

    private static void call(String method, Object... args) { Recorder.call(NAME, method, false, args); }

    public void initThinkingData(Application context, String appName, String appId, String url) {
        call("initThinkingData", context, appName, appId, url);
    }
    public void logLaunchEventWithType(String type, String reason, String args) {
        call("logLaunchEventWithType", type, reason, args);
    }
    public void logPageViewBeginEventWithPage(String page, String args) {
        call("logPageViewBeginEventWithPage", page, args);
    }
    public void logPageViewEndEventWithPage(String page, String args) { call("logPageViewEndEventWithPage", page, args); }
    public void logClickEventWithPage(String page, String container, String action, String args) {
        call("logClickEventWithPage", page, container, action, args);
    }
    public void logTaskEventWithPage(String page, String container, String action, boolean status, String args) {
        call("logTaskEventWithPage", page, container, action, status, args);
    }
    public void logTaskEventWithPageAds(String page, String container, String action, boolean status, String args) {
        call("logTaskEventWithPageAds", page, container, action, status, args);
    }
    public void logShowEventWithPage(String page, String container, String action, String args) {
        call("logShowEventWithPage", page, container, action, args);
    }
    public void setUserProperty(String property, boolean once) { call("setUserProperty", property, once); }
    public void addUserProperty(String property) { call("addUserProperty", property); }
    public void updateUserProperty() { call("updateUserProperty"); }
    public void resetSession() { call("resetSession"); }
    public void IncreaseRewardShowCount() { call("IncreaseRewardShowCount"); }
    public void increaseInterstitialShowCount() { call("increaseInterstitialShowCount"); }
    public void IncreaseNativeShowCount() { call("IncreaseNativeShowCount"); }
    public void IncreaseBannerShowCount() { call("IncreaseBannerShowCount"); }
    public void IncreaseSplashShowCount() { call("IncreaseSplashShowCount"); }
    public void updateTrackerNetwork(String network, String campaign, String adGroup, String creative) {
        call("updateTrackerNetwork", network, campaign, adGroup, creative);
    }
    public String getDistinctId() { call("getDistinctId"); return "sim-distinct-0001"; }
}
