// Whether the program runs under the sanitizers: the few cases whose cost is
// all in one large computation run in the optimised tree instead, where the
// same code is checked for what the optimiser changes.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SERIVOX_UNDER_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SERIVOX_UNDER_SANITIZERS 1
#endif
#endif

#ifdef SERIVOX_UNDER_SANITIZERS
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
