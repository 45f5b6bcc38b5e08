#pragma once

// SK_ADDRESS_SANITIZER is 1 in a build under AddressSanitizer, with either compiler: g++ defines
// __SANITIZE_ADDRESS__, clang (16 at least) answers only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define SK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SK_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef SK_ADDRESS_SANITIZER
#define SK_ADDRESS_SANITIZER 0
#endif
