// Graph families for randomized tests: each makes an edge list from a seed.
//
// A list looks like one the parser gives: pairs in some order, either orientation, and
// vertex_num = largest id + 1 >= 1, that id always named by a pair (a self-pair when
// nothing else names it). Sizes run from 1 to about 2000 vertices: a seed that is a
// multiple of 25 gives 1000 or more, any other at most 250 and mostly at most 30, so
// that 25 seeds of a family cost a known amount under a naive search from every vertex. The random draws are our own
// over std::mt19937_64 (whose output the standard fixes), so a family and seed give the
// same graph with every standard library: a failure report is enough to rebuild it.
//
// The families: isolated_vertices (self-pairs only), one_vertex, path, star, cycle,
// cut_grid, random_tree, sparse_random (Erdos-Renyi-like, repeats possible),
// small_world (Watts-Strogatz-like), preferential_attachment (Barabasi-Albert-like),
// union (several of those, relabelled together, with unnamed ids, repeated pairs and
// self-pairs) and union_one_landmark_component (a union whose preferential-attachment
// part holds every vertex of degree above 3, so the highest-degree vertices all lie in
// that one component and the others get no landmark).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/edge_list.h"

namespace ecc::testing {

struct family {
    std::string name;
    edge_list (*make)(std::uint64_t seed);
};

const std::vector<family>& all_families();

// The family called name; throws std::out_of_range when there is none.
const family& family_named(const std::string& name);

// Two components of half vertices each, large enough (half >= 50,000) for the graph to be
// renumbered in search order, which starts from its highest-degree vertex: a path on ids
// 0 .. half - 1 and, on the ids above, a path of half - 1 vertices with a leaf whose
// vertex of degree 3 numbers its component first. Ids are shuffled within each
// component and the pairs among them. Ties between the two go to the first, the one
// holding the smallest id: r = half / 2, d = half - 1 (half even).
edge_list tied_components(int half, std::uint64_t seed);

// The preferential_attachment family's graph at a chosen size: n vertices, each new one
// joining `links` distinct earlier ones drawn by degree, ids and pairs shuffled.
edge_list preferential_graph(int n, int links, std::uint64_t seed);

}  // namespace ecc::testing
