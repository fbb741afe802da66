// Asks the kernel to back a large array with 2 MiB pages where it can. Arrays written
// at random places (the neighbour array, its cursors) otherwise miss the address
// translation caches on nearly every access, and under virtualisation each such miss
// walks two sets of page tables. Arrays written in order gain little and are left
// alone: a huge page costs more to clear when first touched. Only the whole 2 MiB
// stretches inside the array are marked; where the kernel declines, nothing changes.
#pragma once

#include <cstddef>

namespace ecc {

void advise_huge_pages(const void* data, std::size_t bytes);

}  // namespace ecc
