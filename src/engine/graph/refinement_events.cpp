// What the refinement tells the progress listener, and how many of a group's members
// are still unmatched.
#include "graph/graph.h"

namespace ecc {

int Graph::get_unmch(int group) const {
    int count = 0;
    for (const int m : groups[static_cast<std::size_t>(group)]) {
        const Vertex& v = vertices[static_cast<std::size_t>(m)];
        count += v.ecc_lower != v.ecc_upper ? 1 : 0;
    }
    return count;
}

void Graph::report_refinement(int group) {
    if (listener_)
        listener_({progress_event::phase::refinement, settled_, static_cast<std::uint64_t>(vertex_num), group,
                   landmark_num, stats_.searches});
}

void Graph::report_bound_search() {
    if (listener_)
        listener_({progress_event::phase::refinement, settled_, static_cast<std::uint64_t>(vertex_num), 0, 0,
                   stats_.searches});
}

}  // namespace ecc
