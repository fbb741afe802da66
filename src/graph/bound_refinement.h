// Bound-driven refinement. Every search from a source s measures s's eccentricity e and
// its distance d to every vertex v, and by the triangle rule bounds v on both sides:
// max(d, e - d) <= ecc(v) <= e + d. The next source is chosen by the bounds themselves,
// among the unsettled vertices, alternating the largest upper bound (a vertex near the
// rim, whose search gives far vertices their exact lower bound) and the smallest lower
// bound (a vertex near the centre, whose search gives upper bounds that hold tight),
// ties to the higher degree, then the smaller id. On graphs that look like lattices or
// trees a handful of searches settles nearly everything, where the groups need about
// one search per vertex.
//
// A vertex with a single neighbour, itself joined to another vertex, is exactly one
// farther from everything than its neighbour: its eccentricity is its neighbour's plus
// one. Such vertices are never searched from; they settle with their neighbour.
//
// The phase works on the bounds in the Graph's records and on nothing else of its
// state, so that the groups can settle whatever it leaves, and it stops where its
// searches stop paying (see bound_refinement.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "graph.h"

namespace ecc {

class bound_refinement {
public:
    // Takes the graph after its landmark phase.
    explicit bound_refinement(Graph& graph);

    // Searches until every vertex is settled, or, with stop_when_unpaid, until its
    // searches settle too few vertices for what they cost (then the groups go on).
    void run(bool stop_when_unpaid);

    // For tests: called after every search, with the graph's bounds as they then stand.
    using search_observer = std::function<void(const Graph&)>;
    void observe(search_observer observer) { observer_ = std::move(observer); }

    std::int64_t searches() const { return searches_; }

private:
    void find_pendants();
    int choose_source();
    // One search from source, its eccentricity and the bounds it gives; returns how
    // many vertices it settled.
    std::size_t search_and_tighten(int source);
    std::size_t settle_followers(int anchor);
    bool is_unsettled(int v) const;
    bool has_followers(int v) const;
    int pendant_anchor(int v) const;  // -1 for a vertex that is no pendant
    int anchor_of(int v) const;       // v itself for a vertex that is no pendant

    Graph& graph_;
    std::vector<int> candidates_;  // unsettled, no pendant among them
    // Pendant vertices by the neighbour they hang on: follower_start_[v] ..
    // follower_start_[v + 1] in followers_.
    std::vector<std::size_t> follower_start_;
    std::vector<int> followers_;
    std::vector<char> searched_;
    int far_ = -1;  // the farthest vertex of the last search, or its anchor
    bool upper_turn_ = true;
    std::int64_t searches_ = 0;
    search_observer observer_;
};

}  // namespace ecc
