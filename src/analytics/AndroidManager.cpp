/*
 * Caches the host activity on first use and asks it for the application context afresh on every
 * GetContext call.
 */
#include "analytics/AndroidManager.h"

#include "platform/native/SafeJava.h"

namespace {
tw::CachedJavaObject currentlyActivity([] { return tw::JavaBridge::HostActivity(); });
}

tw::JavaObject AndroidManager::GetCurrentlyActivity() { return currentlyActivity.get(); }

tw::JavaObject AndroidManager::GetContext() {
    tw::JavaObject activity = GetCurrentlyActivity();
    if (!activity) return {};
    return tw::SafeJava::Object(activity, "getApplicationContext");
}
