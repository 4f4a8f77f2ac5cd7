// The sanitizer settings of the jni test program only (the sanitizers read these hooks at start; options in
// the environment still come on top). The JVM handles SIGSEGV itself, on purpose: implicit null checks,
// safepoint polls and stack banging all fault by design, so AddressSanitizer must leave that signal and its
// handler to the VM. The VM is never destroyed (JNI cannot create a second one in a process), so what
// libjvm and the JDK's native libraries hold at exit is not a leak of ours.

extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }

extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm\nleak:libjava\nleak:libjli\n"; }
