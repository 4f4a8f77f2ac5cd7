// The Java bridge's backend in the Android app: JNI with SDL's Java VM and activity.
#pragma once

#include "platform/native/JavaBridge.h"

#include <memory>

namespace tw {

// An empty-handed backend (every class missing) when SDL has no Java environment.
std::unique_ptr<JavaBackend> MakeAndroidJniBackend();

} // namespace tw
