package com.velmor.analytics;

import android.app.Application;
import com.tiltwise.NativeMessages;
import tiltwise.standin.Recorder;

/** Stand-in of the native analytics class: records each call. */
public final class Analytics {
    private static final String NAME = "com.velmor.analytics.Analytics";
    private static final Analytics INSTANCE = new Analytics();

    public static Analytics instance() { return INSTANCE; }

    private static void call(String method, Object... args) { Recorder.call(NAME, method, false, args); }

    public void logAdjustEvent(String token) { call("logAdjustEvent", token); }
    public void logAdjustRevenueEvent(String token, double price, String currency) {
        call("logAdjustRevenueEvent", token, price, currency);
    }
    public void uploadAdjustUserDataToServer(String object, String method) {
        call("uploadAdjustUserDataToServer", object, method);
        if (object != null && method != null) NativeMessages.send(object, method, "{\"network\":\"Organic\"}");
    }
    public void setTrackingEvent(String token) { call("setTrackingEvent", token); }
    public void setReYunEvent(String name, String revenue) { call("setReYunEvent", name, revenue); }
    public void logReYunRevenue(String id, String payType, String currency, double price) {
        call("logReYunRevenue", id, payType, currency, price);
    }
    public void initThinkingData(Application context, String appId) { call("initThinkingData", context, appId); }
    public void logThinkingDataEvent(String name, String json) { call("logThinkingDataEvent", name, json); }
    public String getThinkingDataDistinctId() { call("getThinkingDataDistinctId"); return "sim-distinct-0001"; }
    public void setThinkingDataVisitorID(String id) { call("setThinkingDataVisitorID", id); }
    public void setThinkingDataUserID(String id) { call("setThinkingDataUserID", id); }
    public void setThinkingDataLogout() { call("setThinkingDataLogout"); }
    public void setThinkingDataUserSuperProperty(String json) { call("setThinkingDataUserSuperProperty", json); }
    public void unSetThinkingDataUserSuperProperty(String name) { call("unSetThinkingDataUserSuperProperty", name); }
    public void logThinkingDataTimeEvent(String name) { call("logThinkingDataTimeEvent", name); }
    public void setThinkingDataUserProperty(String json) { call("setThinkingDataUserProperty", json); }
    public void setThinkingDataUserOnce(String json) { call("setThinkingDataUserOnce", json); }
    public void setThinkingDataUserAdd(String json) { call("setThinkingDataUserAdd", json); }
    public void deleteThinkingDataUser() { call("deleteThinkingDataUser"); }
    public void setAdjustNetwork(String network) { call("setAdjustNetwork", network); }
}
