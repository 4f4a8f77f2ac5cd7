// The JNI backend of the Java bridge, for any host that has a Java VM: the Android app (AndroidJni.h gives
// it SDL's VM and activity) and, on the desktop, a VM created by the jni tests. Needs <jni.h>, so only the
// Android build and the jni test target compile it.
#pragma once

#include "platform/native/JavaBridge.h"

#include <jni.h>
#include <memory>

namespace tw {

// `activity` is the host activity (any local or global reference; the backend keeps its own); classes load
// through its getClassLoader(), which sees the app's classes from any thread. The backend also binds
// com.tiltwise.NativeMessages.send to NativeMessages::Post, so that messages arrive whether or not the VM
// finds the exported symbol by itself. Calls run on threads attached to `vm`.
std::unique_ptr<JavaBackend> MakeJniBackend(JavaVM* vm, jobject activity);

} // namespace tw
