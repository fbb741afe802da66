// Masks of W words, one bit a source, shared by the serial and the parallel levels of
// the bit-parallel search.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace ecc::multi_search_masks {

// A top-down entry (a scattered read and a scattered write) costs about this many
// bottom-up entries (a read of a neighbour's bits).
inline constexpr double top_down_weight = 3.0;

template <std::size_t W>
using mask = std::array<std::uint64_t, W>;

template <std::size_t W>
inline mask<W> load(const std::uint64_t* masks, int v) {
    mask<W> m;
    std::copy_n(masks + static_cast<std::size_t>(v) * W, W, m.begin());
    return m;
}

template <std::size_t W>
inline void store(std::uint64_t* masks, int v, const mask<W>& m) {
    std::copy_n(m.begin(), W, masks + static_cast<std::size_t>(v) * W);
}

template <std::size_t W>
inline mask<W> full_mask(std::size_t sources) {
    mask<W> m{};
    for (std::size_t w = 0; w < W; ++w) {
        const std::size_t bits = sources > 64 * w ? std::min<std::size_t>(64, sources - 64 * w) : 0;
        m[w] = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    }
    return m;
}

}  // namespace ecc::multi_search_masks
