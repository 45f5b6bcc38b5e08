// Defaults for the sanitizer runtime in the JNI test binary; ASAN_OPTIONS still overrides them.
#include "platform/core/Sanitizers.h"

#if SK_ADDRESS_SANITIZER
// HotSpot takes SIGSEGV on purpose (safepoint polls, implicit null checks) and handles it itself:
// AddressSanitizer must leave that signal to it.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
// The VM is never shut down (it cannot be restarted in one process), so what it and the JDK's
// native libraries hold at exit is not a leak of ours. The proxies are: the tests wait for Java
// to release every one.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libzip.so\nleak:libz.so\n"; }
#endif
