// Ids as labels: the ids a wide reading named (any of 0 .. 2^63 - 1, as many as a
// graph may have vertices) become the vertices 0 .. k - 1 in ascending label order, so
// that results in vertex order are in label order too, whatever the order of the pairs.
// Only the ids named are vertices; a pair keeps its place in the list.
//
// What it takes is checked before it is taken (memory_budget.h): the sorted labels and
// the pairs on the new numbering, beside the wide pairs, which are given back before it
// returns. Cost: a sort of the 2m ends, and a binary search for each.
#pragma once

#include <cstdint>
#include <vector>

#include "input/edge_list.h"

namespace ecc {

struct relabelled_edges {
    edge_list list;                   // on the new numbering, vertex_num = labels.size()
    std::vector<std::int64_t> labels;  // the label of each vertex, ascending
};

// Throws input_error when the labels are more than a graph may have vertices, and
// memory_error when the tables would not fit.
relabelled_edges relabel(wide_edge_list wide);

}  // namespace ecc
