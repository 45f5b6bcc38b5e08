// Defaults for the sanitizer runtime in the test binary; ASAN_OPTIONS still overrides them.
#include "platform/core/Sanitizers.h"

#if SK_ADDRESS_SANITIZER
// The runtime of clang 16 (and of g++ 12) can take a thread-local block of the GL driver for the
// layout of a glibc older than 2.25 and read a length from the bytes before it: LeakSanitizer's
// pass at exit then crashes ("Tracer caught signal 11") after a window test has passed. Without
// the __tls_get_addr interception those blocks are not scanned; the driver's are not ours anyway.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
