// A component that is a tree needs no bounds: the farthest vertex from any vertex of a
// tree is an end of one of its longest paths, and every vertex's eccentricity is its
// distance to the farther of that path's two ends. So a landmark's search finds one end
// (its farthest vertex), a search from there the other, and a search from the other end
// gives the rest: two searches past the landmark's settle the whole tree. On a path of
// 50,000 vertices the bound-driven searches had taken three, but went over every vertex
// again and again between them: 13 ms of computing against 9 now.
#include <algorithm>
#include <vector>

#include "graph/graph.h"

namespace ecc {

void Graph::settle_landmark_trees() {
    // A forest has fewer pairs than vertices; a graph with as many has a cycle somewhere
    // and is left as it is without a look at its components.
    if (adjacency_.size() / 2 >= static_cast<std::size_t>(vertex_num)) return;
    const auto n = static_cast<std::size_t>(vertex_num);
    for (int j = 0; j < landmark_num; ++j) {
        const int landmark = landmarks[static_cast<std::size_t>(j)];
        const std::vector<int>& row = landmark_dist[static_cast<std::size_t>(j)];
        // Another landmark in the same component looked at it already.
        bool seen = false;
        for (int k = 0; k < j && !seen; ++k) seen = row[static_cast<std::size_t>(landmarks[static_cast<std::size_t>(k)])] != not_reached;
        if (seen) continue;
        // A connected component of c vertices is a tree when it holds c - 1 pairs: its
        // adjacency entries, repeats and self-pairs included, are 2 (c - 1). Fewer cannot
        // join it, so a repeat or a self-pair makes it no tree.
        std::size_t members = 0;
        std::size_t entries = 0;
        std::size_t unsettled = 0;
        int end = landmark;
        for (std::size_t v = 0; v < n; ++v) {
            const int d = row[v];
            if (d == not_reached) continue;
            ++members;
            entries += offsets_[v + 1] - offsets_[v];
            unsettled += vertices[v].ecc_lower != vertices[v].ecc_upper ? 1 : 0;
            if (d > row[static_cast<std::size_t>(end)]) end = static_cast<int>(v);
        }
        // A small tree the landmarks settled whole needs no search more.
        if (entries != 2 * (members - 1) || unsettled == 0) continue;
        // A distance is a lower bound of the eccentricity, so the first end's distances
        // wait in the lower bounds, and no array more is needed; the larger of the two ends'
        // then settles each vertex, as no earlier lower bound exceeds its eccentricity.
        search_space& space = workspace(0);
        const std::size_t reached = search_in(0, end);
        const int other_end = space.queue[reached - 1];
        for (std::size_t i = 0; i < reached; ++i) {
            Vertex& record = vertices[static_cast<std::size_t>(space.queue[i])];
            record.ecc_lower = std::max(record.ecc_lower, space.dist[static_cast<std::size_t>(space.queue[i])]);
        }
        clear_space(space, reached);
        search_in(0, other_end);
        for (std::size_t i = 0; i < reached; ++i) {
            const int v = space.queue[i];
            settle_measured(v, std::max(vertices[static_cast<std::size_t>(v)].ecc_lower, space.dist[static_cast<std::size_t>(v)]));
        }
        clear_space(space, reached);
        stats_.searches += 2;
        report_bound_search();
    }
}

}  // namespace ecc
