/*
 * Builds the neighbour ranges by a counting sort: one pass over the pairs sizes them, a second
 * drops both directions of a pair into place. A final sweep sorts each range, squeezes out repeats
 * and rewrites the offsets to match. Memory is checked before the first array is allocated.
 */
#include "weighted/weighted_csr.h"

#include <algorithm>

#include "input/memory_budget.h"

namespace ecc {

weighted_csr build_weighted_csr(std::span<const std::pair<int, int>> pairs, std::span<const std::int64_t> weights,
                                int vertex_num) {
    const auto n = static_cast<std::size_t>(vertex_num);
    // Both sides of every pair, as (neighbour, weight) while they are sorted.
    require_memory(bytes_plus(bytes_for(n + 1, sizeof(std::size_t)),
                              bytes_for(pairs.size(), 2 * (sizeof(int) + 2 * sizeof(std::int64_t)))));
    weighted_csr g;
    g.vertex_num = vertex_num;
    g.offset.assign(n + 1, 0);
    // Counts sit one slot up so that the running sum turns them into range starts: pairs (0,1),
    // (0,2) on three vertices give 0, 2, 1, 1, then 0, 2, 3, 4.
    for (const auto& [u, v] : pairs) {
        if (u == v) continue;
        ++g.offset[static_cast<std::size_t>(u) + 1];
        ++g.offset[static_cast<std::size_t>(v) + 1];
    }
    for (std::size_t v = 0; v < n; ++v) g.offset[v + 1] += g.offset[v];
    std::vector<std::pair<int, std::int64_t>> arcs(g.offset[n]);
    {
        std::vector<std::size_t> next(g.offset.begin(), g.offset.end() - 1);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto [u, v] = pairs[i];
            // Skipped as in the count, or writes would overrun the ranges.
            if (u == v) continue;
            arcs[next[static_cast<std::size_t>(u)]++] = {v, weights[i]};
            arcs[next[static_cast<std::size_t>(v)]++] = {u, weights[i]};
        }
    }
    // Each range sorted by neighbour, then weight: the first of a run of repeats is the
    // lightest, and it alone is kept.
    g.target.reserve(arcs.size());
    g.weight.reserve(arcs.size());
    std::size_t kept = 0;
    for (std::size_t v = 0; v < n; ++v) {
        const auto first = arcs.begin() + static_cast<std::ptrdiff_t>(g.offset[v]);
        const auto last = arcs.begin() + static_cast<std::ptrdiff_t>(g.offset[v + 1]);
        std::sort(first, last);
        // Only slot v changes: the next vertex still reads the old offset[v + 1] as its start.
        g.offset[v] = kept;
        for (auto a = first; a != last; ++a) {
            if (a != first && a->first == (a - 1)->first) continue;
            g.target.push_back(a->first);
            g.weight.push_back(a->second);
            ++kept;
        }
    }
    g.offset[n] = kept;
    return g;
}

}  // namespace ecc
