// The host activity that device calls, the ad component and the analytics wrappers pass to the native side.
#pragma once

#include "platform/native/JavaBridge.h"

class AndroidManager {
public:
    // Read from the host once, on first use; empty without a native side.
    static tw::JavaObject GetCurrentlyActivity();
    // The activity's "getApplicationContext"(); empty without an activity.
    static tw::JavaObject GetContext();
};
