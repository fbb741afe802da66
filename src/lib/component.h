// The components of a graph. largest_component takes the largest out as an edge list of
// its own, so that only it is computed. Ties go to the component that holds the
// smallest id. Its vertices are numbered 0 .. size - 1 in the order of their ids in the
// file, so that results map back by ids[i] and come out in id order. Cost: one pass over
// the graph, and the component's pairs once more in memory.
//
// components_of tells, once every vertex is settled, how many components there are and
// where r and d lie, from the searches the landmark phase already made.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <ecc/ecc.h>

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

// The component facts of a graph whose every vertex is settled, read before its
// landmark tables are freed. A landmark's row of distances marks its whole component,
// so only the vertices no landmark reaches are searched again: those lie in the
// components the engine searched one by one anyway (small ones, as a rule). Cost: a scan
// of the row of each landmark in a component of its own, and one search over the
// vertices no landmark reaches.
component_facts components_of(const Graph& settled);

}  // namespace ecc
