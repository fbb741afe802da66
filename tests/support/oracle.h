// The naive reference: a plain breadth-first search from every vertex, written without
// any of the engine's code. Test support only; never on the shipped path.
#pragma once

#include <utility>
#include <vector>

namespace ecc::testing {

// Eccentricity of every vertex 0 .. vertex_num - 1 of the undirected graph given by the
// pairs (self-pairs and repeats allowed): the largest hop distance to any vertex it
// reaches, 0 for a vertex without neighbours.
std::vector<int> naive_eccentricities(int vertex_num, const std::vector<std::pair<int, int>>& pairs);

}  // namespace ecc::testing
