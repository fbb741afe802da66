// Masks of W words, one bit a source, shared by the serial and the parallel levels of
// the bit-parallel search.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <bit>
#include <cstdint>

#include "search/multi_search.h"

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

template <std::size_t W>
inline bool is_full(const mask<W>& m, const mask<W>& full) {
    for (std::size_t w = 0; w < W; ++w)
        if (m[w] != full[w]) return false;
    return true;
}

template <std::size_t W>
inline bool any_bit(const mask<W>& m) {
    for (std::size_t w = 0; w < W; ++w)
        if (m[w] != 0) return true;
    return false;
}

// A bottom-up step for v, which has seen the sources of had: the sources it newly sees
// through the neighbours that in_frontier admits (their masks in visit), the reading
// stopping once v has every source. Adds the neighbours read to read.
template <std::size_t W, typename InFrontier>
inline mask<W> gather_unseen(const adjacency_view& graph, int v, const mask<W>& had, const mask<W>& full,
                             const std::uint64_t* visit, InFrontier in_frontier, std::int64_t& read) {
    mask<W> gathered{};
    for (const int u : graph.neighbours(v)) {
        ++read;
        if (!in_frontier(u)) continue;
        const std::uint64_t* const bits = visit + static_cast<std::size_t>(u) * W;
        bool saturated = true;
        for (std::size_t w = 0; w < W; ++w) {
            gathered[w] |= bits[w];
            saturated &= (gathered[w] | had[w]) == full[w];
        }
        if (saturated) break;
    }
    for (std::size_t w = 0; w < W; ++w) gathered[w] &= ~had[w];
    return gathered;
}

// Writes level as the distance from every source of fresh to the slotted vertex s.
template <std::size_t W>
inline void record_distances(const mask<W>& fresh, int level, std::size_t s, std::size_t slot_count,
                             std::uint16_t* distances) {
    for (std::size_t w = 0; w < W; ++w)
        for (std::uint64_t bits = fresh[w]; bits != 0; bits &= bits - 1) {
            const std::size_t source = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
            distances[source * slot_count + s] = static_cast<std::uint16_t>(level);
        }
}

}  // namespace ecc::multi_search_masks
