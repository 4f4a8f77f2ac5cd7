/*
 * Passes SDL's Java VM and activity to the JNI backend, which keeps its own global reference to
 * the activity, so the local one is dropped here.
 */
#include "platform/native/jni/AndroidJni.h"

#include "platform/native/jni/JniBackend.h"

#include <SDL.h>
#include <SDL_system.h>

namespace tw {

std::unique_ptr<JavaBackend> MakeAndroidJniBackend() {
    auto* e = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (e) e->GetJavaVM(&vm);
    auto activity = e ? static_cast<jobject>(SDL_AndroidGetActivity()) : nullptr;
    auto backend = MakeJniBackend(vm, activity);
    if (activity) e->DeleteLocalRef(activity);
    return backend;
}

} // namespace tw
