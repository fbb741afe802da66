// ECC_TEST_UNDER_ASAN is defined when the tests are built with AddressSanitizer, which
// reserves terabytes of shadow memory, so that no address-space limit can hold it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ECC_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ECC_TEST_UNDER_ASAN 1
#endif
#endif
