#include "input/renumber.h"

#include <algorithm>
#include <cstddef>

#include "input/csr.h"

namespace ecc {

// Plain searches renumbered against file order (best of 9, interleaved): the Bay Area
// road network 1.41 times faster, a 100,000-vertex Barabasi-Albert graph 1.36, the
// 1000 x 1000 cut grid 1.25, dblp 1.15; but a 100,000-vertex Watts-Strogatz graph, 90% of
// whose pairs join ids at most 8 apart, 0.88 (the others: 61%, 0.05%, 50%, 58%).
bool renumbering_pays(int vertex_num, std::span<const std::pair<int, int>> pairs) {
    constexpr int min_vertices = 100000;
    constexpr int near = 8;
    constexpr double max_near_share = 0.8;
    if (vertex_num < min_vertices || pairs.empty()) return false;
    std::size_t near_pairs = 0;
    for (const auto& [a, b] : pairs) near_pairs += a - b <= near && b - a <= near ? 1 : 0;
    return static_cast<double>(near_pairs) < max_near_share * static_cast<double>(pairs.size());
}

std::vector<int> renumber_by_search(edge_list& list) {
    const auto n = static_cast<std::size_t>(list.vertex_num);
    std::vector<int> new_id(n, -1);
    std::vector<int> old_id(n);
    {
        const csr_layout graph = build_csr(list.edges, n);
        auto degree = [&graph](std::size_t v) { return graph.offset[v + 1] - graph.offset[v]; };
        std::size_t start = 0;
        for (std::size_t v = 1; v < n; ++v)
            if (degree(v) > degree(start)) start = v;
        // old_id doubles as the queue: the vertices in the order they are numbered.
        std::size_t numbered = 0;
        auto search_from = [&](std::size_t source) {
            std::size_t head = numbered;
            new_id[source] = static_cast<int>(numbered);
            old_id[numbered++] = static_cast<int>(source);
            while (head < numbered) {
                const auto v = static_cast<std::size_t>(old_id[head++]);
                for (std::size_t e = graph.offset[v]; e < graph.offset[v + 1]; ++e) {
                    const auto u = static_cast<std::size_t>(graph.adjacency[e]);
                    if (new_id[u] >= 0) continue;
                    new_id[u] = static_cast<int>(numbered);
                    old_id[numbered++] = static_cast<int>(u);
                }
            }
        };
        if (n > 0) search_from(start);
        for (std::size_t v = 0; v < n; ++v)
            if (new_id[v] < 0) search_from(v);
    }
    for (auto& [a, b] : list.edges) {
        a = new_id[static_cast<std::size_t>(a)];
        b = new_id[static_cast<std::size_t>(b)];
    }
    return old_id;
}

}  // namespace ecc
