// Labelling the components that a set of vertices lies in, for the bound-chosen methods
// that weigh and search each component apart. One search from the first unlabelled vertex
// of each; the cost is what those searches reach.
#include "graph/graph.h"

namespace ecc {

void Graph::label_components(std::span<const int> from, std::vector<int>& of, std::vector<std::size_t>& start,
                             std::vector<std::int64_t>& edges, std::vector<int>& in_order) {
    of.assign(static_cast<std::size_t>(vertex_num), -1);
    start.assign(1, 0);
    edges.clear();
    for (const int v : from) {
        if (of[static_cast<std::size_t>(v)] >= 0) continue;
        const std::size_t reached = explore(v, nullptr, 0);
        const auto label = static_cast<int>(edges.size());
        std::int64_t entries = 0;
        for (std::size_t i = 0; i < reached; ++i) {
            const int u = space_.queue[i];
            of[static_cast<std::size_t>(u)] = label;
            entries += vertices[static_cast<std::size_t>(u)].degree;
        }
        clear_search(reached);
        start.push_back(start.back() + reached);
        edges.push_back(entries);
    }
    // Each component's vertices in id order, by one pass over the ids: sorting each
    // search's queue took a tenth of the 100 x 100 grid's run.
    in_order.resize(start.back());
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (int u = 0; u < vertex_num; ++u) {
        const int label = of[static_cast<std::size_t>(u)];
        if (label >= 0) in_order[next[static_cast<std::size_t>(label)]++] = u;
    }
}

}  // namespace ecc
