// Batched group refinement (bit-parallel searches): placeholder that runs the plain path.
#include "graph.h"

namespace ecc {

void Graph::refine_group_batched(int group, std::vector<int>& pending) { refine_group_plain(group, pending); }

}  // namespace ecc
