// Whether the allocator is the address sanitizer's, whose heap keeps figures of its own, so
// that tests of the C library's heap figures know to stand aside.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizedAllocator = true;
#else
constexpr bool sanitizedAllocator = false;
#endif
#else
constexpr bool sanitizedAllocator = false;
#endif
