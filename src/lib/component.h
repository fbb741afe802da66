// The largest connected component of a loaded graph, taken out as an edge list of its
// own, so that only it is computed. Ties go to the component that
// holds the smallest id. Its vertices are numbered 0 .. size - 1 in the order of their
// ids in the file, so that results map back by ids[i] and come out in id order.
// Cost: one pass over the graph, and the component's pairs once more in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graph/graph.h"
#include "input/edge_list.h"

namespace ecc {

struct component_graph {
    std::vector<int> ids;    // the file's id of each vertex of the component, ascending
    edge_list list;          // its pairs on the new numbering, vertex_num = ids.size()
    std::int64_t edges = 0;  // pairs joining two different vertices, repeats included
};

// every_so_often is called after every few thousand vertices searched; it may throw to
// end the search (a stop requested). shown_id, when not empty, is the file's id of each
// vertex of a renumbered graph: ties then go to the component holding the smallest of
// those, as they would on the file's numbering, and ids are the engine's.
component_graph largest_component(const Graph& graph, const std::function<void()>& every_so_often = {},
                                  const std::vector<int>& shown_id = {});

}  // namespace ecc
