// Renumbering an edge list in breadth-first order, so that vertices a search meets close
// together in time lie close together in memory. On a road network in file order a
// search's frontier touches a new cache line for nearly every vertex; renumbered, the
// frontier is a few runs of consecutive ids. The order starts from a vertex of highest
// degree (the lowest id of those), takes neighbours in ascending id order, and then
// every component not yet numbered from its lowest id; ids that no pair names keep a
// number too, so every id of the list is a vertex on both numberings.
// Cost: one pass to build the neighbour array, one search over the whole graph, and the
// pairs rewritten in place; memory for the neighbour array while it runs.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "input/edge_list.h"

namespace ecc {

// Whether renumbering is worth its cost: not on a graph small enough to sit in the
// processor's caches, whose order hardly matters, nor on one whose pairs nearly all join
// ids a few apart already (a ring or a chain in order), which search order would scatter.
bool renumbering_pays(int vertex_num, std::span<const std::pair<int, int>> pairs);

// Rewrites the pairs of list in place on the new numbering and returns the old id of
// each new one: old_id[new_id]. The pairs keep their order; vertex_num is unchanged.
std::vector<int> renumber_by_search(edge_list& list);

// The results of a graph renumbered by old_id, back in the old numbering: shown[old] =
// values[new].
template <typename T>
std::vector<T> in_old_numbering(const std::vector<T>& values, const std::vector<int>& old_id) {
    std::vector<T> shown(values.size());
    for (std::size_t v = 0; v < values.size(); ++v) shown[static_cast<std::size_t>(old_id[v])] = values[v];
    return shown;
}

}  // namespace ecc
