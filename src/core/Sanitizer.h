#pragma once

// ARENA_ASAN is 1 in a build with AddressSanitizer, 0 otherwise: GCC and clang tell it
// differently, and code that marks memory for the sanitizer itself needs one answer.
#if defined(__SANITIZE_ADDRESS__)
#define ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARENA_ASAN 1
#endif
#endif
#ifndef ARENA_ASAN
#define ARENA_ASAN 0
#endif
