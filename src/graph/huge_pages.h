// Asks the kernel to back a large array with 2 MiB pages where it can. Arrays filled
// at random places (the neighbour array, its cursors) otherwise miss the address
// translation caches on nearly every access, and under virtualisation each such miss
// walks two sets of page tables. Only the whole 2 MiB stretches inside the array are
// marked, so nothing outside it is ever touched; where the kernel declines, nothing
// changes.
#pragma once

#include <cstddef>

namespace ecc {

void advise_huge_pages(const void* data, std::size_t bytes);

}  // namespace ecc
