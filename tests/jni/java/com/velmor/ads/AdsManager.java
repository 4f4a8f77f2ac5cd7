package com.velmor.ads;

import android.app.Activity;
import com.tiltwise.NativeMessages;
import tiltwise.standin.Recorder;

/** Stand-in of the native ad manager: records each call; after initAds every kind of ad is ready at once. */
public final class AdsManager {
    private static final String NAME = "com.velmor.ads.AdsManager";
    private static final AdsManager INSTANCE = new AdsManager();
    /** The advertising id it reports: non-ASCII on purpose, so that the text crossing back is checked. */
    public static final String ADVERTISING_ID = "id-\u00e9\u4e2d\ud83d\ude00";

    private boolean ready;
    /** The thread that plays the last rewarded video; its messages come from there, as a network's do. */
    private Thread player;

    public static AdsManager instance() { return INSTANCE; }

    /** Nothing loaded, as before initAds. */
    public static void reset() { INSTANCE.ready = false; }

    private static void call(String method, Object... args) { Recorder.call(NAME, method, false, args); }

    public void initAds(Activity activity) {
        call("initAds", activity);
        ready = true;
        NativeMessages.send("AdsManager", "Callback", "INIT_SUCCEED");
        NativeMessages.send("AdsManager", "GetIDCallback", ADVERTISING_ID);
    }
    public void loadSplash(Activity activity, boolean isTop) { call("loadSplash", activity, isTop); }
    public void showSplash(Activity activity) { call("showSplash", activity); }
    public void showBanner(Activity activity, boolean isTop) { call("showBanner", activity, isTop); }
    public void hideBanner() { call("hideBanner"); }
    public boolean hasInterstitial(Activity activity) { call("hasInterstitial", activity); return ready; }
    public void showInterstitial(Activity activity, String scenes) { call("showInterstitial", activity, scenes); }
    public boolean hasIntersPage(Activity activity) { call("hasIntersPage", activity); return false; }
    public void showIntersPage(Activity activity, String scenes) { call("showIntersPage", activity, scenes); }
    public boolean hasRewardVideo(Activity activity) { call("hasRewardVideo", activity); return ready; }
    public void showRewardVideo(Activity activity, String scenes) {
        call("showRewardVideo", activity, scenes);
        player = new Thread(() -> {
            NativeMessages.send("AdsManager", "Callback", "REWARD_OPEN");
            NativeMessages.send("AdsManager", "Callback", "REWARD_COMPLETE");
        });
        player.start();
    }

    /** Waits until the last rewarded video has sent its messages. */
    public static void awaitPlayer() throws InterruptedException {
        if (INSTANCE.player != null) INSTANCE.player.join();
    }
    public void loadInterstitialAd(Activity activity) { call("loadInterstitialAd", activity); }
    public void loadRewardedAd(Activity activity) { call("loadRewardedAd", activity); }
    public void loadNativeAd(Activity activity, double w, double h) { call("loadNativeAd", activity, w, h); }
    public boolean hasNative() { call("hasNative"); return false; }
    public void showNativeAd(Activity activity, double x, double y) { call("showNativeAd", activity, x, y); }
    public void hideNative() { call("hideNative"); }
    public String getRealCountry() { call("getRealCountry"); return "CN"; }
    public boolean getGDPRStatus() { call("getGDPRStatus"); return false; }
    public void agreeGDPR(boolean isAuthorization) { call("agreeGDPR", isAuthorization); }
    public void agreeCOPPA(boolean state) { call("agreeCOPPA", state); }
    public void setAdSoundEnable(boolean isEnable) { call("setAdSoundEnable", isEnable); }
    public void setChannel(String channel) { call("setChannel", channel); }
    public void setSubChannel(String channel) { call("setSubChannel", channel); }
    public void showAppDialog(boolean isShow) { call("showAppDialog", isShow); }
}
