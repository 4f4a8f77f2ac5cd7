package com.velmor.tools;

import android.app.Activity;
import android.app.Application;
import java.util.HashSet;
import java.util.Set;
import tiltwise.standin.Recorder;

/** Stand-in of the native device utilities (static methods): records each call. */
public final class CommonUtils {
    private static final String NAME = "com.velmor.tools.CommonUtils";
    private static final Set<String> granted = new HashSet<>();

    private CommonUtils() {}

    /** No permission granted. */
    public static void reset() { granted.clear(); }

    private static void call(String method, Object... args) { Recorder.call(NAME, method, true, args); }

    public static void shareInstagram(String object, String method, Application context, String path) {
        call("shareInstagram", object, method, context, path);
    }
    public static void shareNative(String object, String method, Application context, String path, String title) {
        call("shareNative", object, method, context, path, title);
    }
    public static void saveToAlbum(String object, String method, Application context, String path, int type) {
        call("saveToAlbum", object, method, context, path, type);
    }
    public static void copyStringToClipboard(Application context, String text) {
        call("copyStringToClipboard", context, text);
    }
    public static void vibrator(Application context, long milliseconds) { call("vibrator", context, milliseconds); }
    public static boolean checkPermission(Application context, String permission) {
        call("checkPermission", context, permission);
        return granted.contains(permission);
    }
    public static void requestPermission(Activity activity, String permission) {
        call("requestPermission", activity, permission);
        granted.add(permission);
    }
    public static void copyFile(Application context, String from, String to) { call("copyFile", context, from, to); }
    public static boolean isAppInstall(Activity activity, String name) {
        call("isAppInstall", activity, name);
        return false;
    }
    /** No channel is configured: null, as on a device without one. */
    public static String getChannelName(Activity activity, String key) {
        call("getChannelName", activity, key);
        return null;
    }
    public static String getVerName(Application context) { call("getVerName", context); return "1.0.0"; }
    public static int getVersionCode(Application context) { call("getVersionCode", context); return 1; }
    public static void registerDownloadApk(Activity activity) { call("registerDownloadApk", activity); }
    public static void downloadApk(String url) { call("downloadApk", url); }
    public static void openChinaShop(Application context, String bundleId, String url) {
        call("openChinaShop", context, bundleId, url);
    }
    public static void showToast(Activity activity, String message) { call("showToast", activity, message); }
}
