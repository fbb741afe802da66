// The naive reference: a plain breadth-first search from every vertex, written without
// any of the engine's code. Test support only; never on the shipped path.
//
// Every function takes the graph as the loader would see it: vertex_num ids and the
// pairs as read, self-pairs and repeats allowed (a self-pair joins nothing). Distances
// are hop counts, -1 where the source does not reach. Cost: one search is
// O(vertex_num + pairs); naive_eccentricities does one per vertex.
#pragma once

#include <utility>
#include <vector>

namespace ecc::testing {

using pair_list = std::vector<std::pair<int, int>>;

// Hop distance from source to every vertex, -1 for the vertices it does not reach.
std::vector<int> naive_distances(int vertex_num, const pair_list& pairs, int source);

// Eccentricity of every vertex 0 .. vertex_num - 1: the largest hop distance to any
// vertex it reaches, 0 for a vertex without neighbours.
std::vector<int> naive_eccentricities(int vertex_num, const pair_list& pairs);

// Number of pairs with u != v at each vertex (a repeated pair counts again).
std::vector<int> naive_degrees(int vertex_num, const pair_list& pairs);

}  // namespace ecc::testing
