#include "renumber.h"

#include <algorithm>
#include <cstddef>

#include "csr.h"

namespace ecc {

// The Bay Area road network (321,270 vertices) searched 1.2 to 1.5 times faster
// renumbered; graphs of some tens of thousands of vertices fit the caches either way.
bool renumbering_pays(std::int64_t vertices, std::int64_t pairs) {
    constexpr std::int64_t min_vertices = 100000;
    return vertices >= min_vertices && pairs > 0;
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
