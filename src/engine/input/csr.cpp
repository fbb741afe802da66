// Counting degrees, prefix sums, filling in pair order and sorting each list. Loading a
// big graph is mostly waiting for memory here: each pair writes two entries, and bumps
// two cursors, at random places of arrays far larger than the caches.
#include "input/csr.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "input/huge_pages.h"

namespace ecc {

namespace {

template <typename Cursor>
using cursor_table = std::vector<Cursor, uninitialised_allocator<Cursor>>;

// Every access lands at a random place of a large array, so the counters, cursors and
// slots are fetched a few pairs ahead; that halves the time of these loops on graphs
// larger than the caches.
constexpr std::size_t cursor_lead = 32;
constexpr std::size_t slot_lead = 16;

template <typename Cursor>
void count_degrees(std::span<const std::pair<int, int>> pairs, cursor_table<Cursor>& next) {
    const std::size_t pair_count = pairs.size();
    for (std::size_t i = 0; i < pair_count; ++i) {
        if (i + cursor_lead < pair_count) {
            const auto& [a, b] = pairs[i + cursor_lead];
            __builtin_prefetch(&next[static_cast<std::size_t>(a) + 1], 1);
            __builtin_prefetch(&next[static_cast<std::size_t>(b) + 1], 1);
        }
        const auto& [u, v] = pairs[i];
        if (u == v) continue;  // a self-pair names a vertex but joins nothing
        ++next[static_cast<std::size_t>(u) + 1];
        ++next[static_cast<std::size_t>(v) + 1];
    }
}

template <typename Cursor>
void place_entries(std::span<const std::pair<int, int>> pairs, cursor_table<Cursor>& next, int* adjacency) {
    const std::size_t pair_count = pairs.size();
    for (std::size_t i = 0; i < pair_count; ++i) {
        if (i + cursor_lead < pair_count) {
            const auto& [a, b] = pairs[i + cursor_lead];
            __builtin_prefetch(&next[static_cast<std::size_t>(a)], 1);
            __builtin_prefetch(&next[static_cast<std::size_t>(b)], 1);
        }
        if (i + slot_lead < pair_count) {
            const auto& [a, b] = pairs[i + slot_lead];
            __builtin_prefetch(adjacency + next[static_cast<std::size_t>(a)], 1);
            __builtin_prefetch(adjacency + next[static_cast<std::size_t>(b)], 1);
        }
        const auto& [u, v] = pairs[i];
        if (u == v) continue;
        adjacency[next[static_cast<std::size_t>(u)]++] = v;
        adjacency[next[static_cast<std::size_t>(v)]++] = u;
    }
}

// Lists mostly come out of the fill in order or nearly so (files tend to list pairs
// sorted by their first id), and insertion sort finishes those in about one pass; a list
// that needs more than a few moves per entry is left to std::sort.
void sort_neighbours(int* first, int* last) {
    constexpr std::ptrdiff_t moves_per_entry = 4;
    constexpr std::ptrdiff_t free_moves = 64;
    std::ptrdiff_t moves_left = moves_per_entry * (last - first) + free_moves;
    for (int* p = first + 1; p < last; ++p) {
        const int value = *p;
        // An entry already in place is not written back: the array has left the caches
        // by now, and rewriting it would send the whole of it to memory again.
        if (*(p - 1) <= value) continue;
        int* q = p;
        for (; q != first && *(q - 1) > value; --q) *q = *(q - 1);
        *q = value;
        moves_left -= p - q;
        if (moves_left < 0) {
            std::sort(first, last);
            return;
        }
    }
}

// Cursor is the narrowest type that holds every offset: the scattered increments and
// writes land in a table of vertex_count cursors, and half the width keeps twice as much
// of it in cache.
template <typename Cursor>
csr_layout build_with(std::span<const std::pair<int, int>> pairs, std::size_t vertex_count) {
    cursor_table<Cursor> next(vertex_count + 1);
    advise_huge_pages(next.data(), next.size() * sizeof(Cursor));
    std::fill(next.begin(), next.end(), Cursor{0});
    count_degrees(pairs, next);
    for (std::size_t i = 1; i <= vertex_count; ++i) next[i] += next[i - 1];
    csr_layout out;
    out.offset.assign(next.begin(), next.end());
    out.adjacency.resize(out.offset.back());
    advise_huge_pages(out.adjacency.data(), out.adjacency.size() * sizeof(int));
    place_entries(pairs, next, out.adjacency.data());
    for (std::size_t i = 0; i < vertex_count; ++i)
        sort_neighbours(out.adjacency.data() + out.offset[i], out.adjacency.data() + out.offset[i + 1]);
    return out;
}

}  // namespace

csr_layout build_csr(std::span<const std::pair<int, int>> pairs, std::size_t vertex_count) {
    // Two entries per pair bound the array's size.
    if (2 * pairs.size() < std::numeric_limits<std::uint32_t>::max()) return build_with<std::uint32_t>(pairs, vertex_count);
    return build_with<std::size_t>(pairs, vertex_count);
}

}  // namespace ecc
