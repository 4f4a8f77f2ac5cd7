# The Android build of the game (arm64 phones, Android 7.0 and later): the NDK's own toolchain, with every
# library of Dependencies.cmake built for Android and installed under TILTWISE_ANDROID_PREFIX. It makes
# libmain.so, which SDL's Java activity loads; README "Building the APK" has the steps around it.
if(NOT DEFINED ENV{ANDROID_NDK_HOME})
  message(FATAL_ERROR "Set ANDROID_NDK_HOME to the Android NDK (r26 or later)")
endif()
set(ANDROID_ABI arm64-v8a CACHE STRING "Android ABI")
set(ANDROID_PLATFORM android-24 CACHE STRING "Lowest Android API level")
set(ANDROID_STL c++_shared CACHE STRING "The NDK's libc++, shared with SDL")
include($ENV{ANDROID_NDK_HOME}/build/cmake/android.toolchain.cmake)

set(TILTWISE_ANDROID_PREFIX "" CACHE PATH "The game's dependencies, built for Android")
if(NOT TILTWISE_ANDROID_PREFIX)
  message(FATAL_ERROR "Set TILTWISE_ANDROID_PREFIX to the dependencies built for ${ANDROID_ABI}")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TILTWISE_ANDROID_PREFIX})
# pkg-config looks in the prefix only, never at the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${TILTWISE_ANDROID_PREFIX}/lib/pkgconfig:${TILTWISE_ANDROID_PREFIX}/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
