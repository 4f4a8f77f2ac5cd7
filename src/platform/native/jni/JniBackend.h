// The Android backend of the Java bridge (built for Android only).
#pragma once

#ifdef __ANDROID__

#include "platform/native/JavaBridge.h"

#include <memory>

namespace tw {

std::unique_ptr<JavaBackend> MakeJniBackend();

} // namespace tw

#endif
