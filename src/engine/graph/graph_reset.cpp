// Computing a loaded graph again: only what loading made is carried over, so that no
// state of an earlier computation (finished or ended by an exception half-way) can
// reach the next one; every other member starts as a new Graph's does.
#include <utility>

#include "graph/graph.h"

namespace ecc {

Graph Graph::as_loaded(Graph&& used) {
    Graph fresh;
    fresh.vertex_num = used.vertex_num;
    fresh.edges = std::move(used.edges);
    // Moving the array keeps its storage, so the records' views into it stay valid.
    fresh.adjacency_ = std::move(used.adjacency_);
    fresh.offsets_ = std::move(used.offsets_);
    fresh.slots_ = std::move(used.slots_);
    fresh.vertices = std::move(used.vertices);
    for (Vertex& v : fresh.vertices) {
        v.ecc_lower = 0;
        v.ecc_upper = unbounded;
    }
    fresh.method_ = used.method_;
    fresh.threads_ = used.threads_;
    fresh.mode_ = used.mode_;
    fresh.max_batch_ = used.max_batch_;
    fresh.members_forced_ = used.members_forced_;
    fresh.spread_limits_ = used.spread_limits_;
    used.vertex_num = 0;
    used.vertices.clear();
    return fresh;
}

}  // namespace ecc
