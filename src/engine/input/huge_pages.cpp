/*
 * Rounds an array's ends inward to 2 MiB boundaries and gives madvise what lies between, ignoring
 * its result.
 */
#include "input/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace ecc {

void advise_huge_pages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t huge_page = std::uintptr_t{1} << 21;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t last = (begin + bytes) & ~(huge_page - 1);
    // An array covering no aligned stretch gives last <= first, and the subtraction would wrap.
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace ecc
