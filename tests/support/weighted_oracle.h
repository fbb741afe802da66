// The naive weighted reference: Dijkstra's search from every vertex over adjacency lists
// of its own, written without any of the engine's code; and weighted graph families for
// the randomized tests. Test support only; never on the shipped path.
//
// Graphs are taken as a caller gives them: vertex_num ids, the pairs and one integer
// weight per pair, self-pairs and repeats allowed (a self-pair joins nothing; of repeats
// the lightest counts, which a plain search finds by itself). Distances are exact sums,
// -1 where the source does not reach. Cost: one search is O(pairs log pairs);
// naive_weighted_eccentricities does one per vertex.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input/edge_list.h"

namespace ecc::testing {

std::vector<std::int64_t> naive_weighted_distances(int vertex_num, const std::vector<std::pair<int, int>>& pairs,
                                                   const std::vector<std::int64_t>& weights, int source);

// The largest distance from every vertex to a vertex it reaches, 0 without neighbours.
std::vector<std::int64_t> naive_weighted_eccentricities(int vertex_num, const std::vector<std::pair<int, int>>& pairs,
                                                        const std::vector<std::int64_t>& weights);

// How a family's pairs are weighted; each draws from the seed with std::mt19937_64.
enum class weighting {
    unit,          // every weight 1
    small,         // 1 to 9, many ties
    wide,          // 0 to 1,000,000, few ties
    zeros,         // 0 to 2, a third of them 0
    repeats,       // 1 to 99, and a third of the pairs repeated with another such weight
};

const std::vector<weighting>& all_weightings();
std::string weighting_name(weighting w);

struct weighted_list {
    edge_list list;
    std::vector<std::int64_t> weights;  // one per pair of list
};

// family's graph for seed (see families.h), weighted as asked.
weighted_list weighted_family(const std::string& family, std::uint64_t seed, weighting how);

}  // namespace ecc::testing
