// Bound-driven refinement. Every search from a source s measures s's eccentricity e and
// its distance d to every vertex v, and by the triangle rule bounds v on both sides:
// max(d, e - d) <= ecc(v) <= e + d. The next source is chosen by the bounds themselves,
// among the unsettled vertices, alternating the largest upper bound (a vertex near the
// rim, whose search gives far vertices their exact lower bound) and the smallest lower
// bound (a vertex near the centre, whose search gives upper bounds that hold tight),
// ties to the higher degree, then the smaller id. A rim turn first takes the farthest
// vertex of the last search, settled or not, when it has not been searched: the far
// ends of a graph are the farthest vertices of most others, and on a tree both ends of a
// longest path give every vertex its exact lower bound. On graphs that look like
// lattices, trees or road networks a few dozen to a few thousand searches settle
// everything, where the groups need about one search per two vertices.
//
// A vertex with a single neighbour, itself joined to another vertex, is exactly one
// farther from everything than its neighbour: its eccentricity is its neighbour's plus
// one. Such vertices are never searched from; they settle with their neighbour, and a
// search from a neighbour with pendants bounds every other vertex below by its distance
// plus one, the distance to the pendant.
//
// The phase works on the bounds in the Graph's records and on nothing else of its
// state, so that the groups can settle whatever it leaves, and so that it can settle,
// one at a time, the components that no landmark reaches (run_methods.cpp); the default
// method (combined_refinement.h) decides step by step whether it goes on. Its own storage is
// about 40 bytes a vertex (candidates, marks, pendants, components, starting gaps; 4 more
// over several threads or processes, for keeping a round's sources apart), and
// nothing per edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "search/multi_search.h"

#include "graph/graph.h"

namespace ecc {

class bound_refinement {
public:
    // Takes the graph after its landmark phase.
    explicit bound_refinement(Graph& graph);
    // For the components that no landmark reaches, within the landmark phase: no
    // candidates until take_component.
    struct component_scope {};
    bound_refinement(Graph& graph, component_scope);
    // Makes the unsettled vertices of one such component the candidates, once a search
    // from one of its vertices has bounded all of them; farthest is that search's
    // farthest vertex. run() then settles the component.
    void take_component(std::span<const int> component, int farthest);

    // Searches until every vertex is settled.
    void run();
    // One round: a search from the source the bounds choose (on several threads, one
    // per thread, chosen together); returns the adjacency entries (and candidates) it
    // read.
    std::int64_t search_step();
    // Measures up to `sources` unsettled vertices lying close together in one
    // bit-parallel pass; returns what it read. False from can_measure when the
    // graph's distances may not fit the pass's 16 bits.
    bool can_measure() const { return measurable_ && !candidates_.empty(); }
    struct measure_result {
        std::int64_t work = 0;  // all it read
        std::int64_t pass_work = 0;
        std::size_t sources = 0;
        std::int64_t one_by_one = 0;  // what a search from each source would read, about
    };
    // With several threads, the last few candidates are measured in as many small balls
    // as there are threads when spread_last is set (where a pass costs nearly a search
    // per source, as on lattices, so that small balls cost about what one wide one
    // does), and otherwise in one ball whose pass is spread over the threads.
    // Several lanes take balls_per_lane balls each, one after another as they come free.
    measure_result measure_step(std::size_t sources, bool spread_last = false, std::size_t balls_per_lane = 1);
    // What the next measuring pass would cost and yield, as potential (see below),
    // without searching from it; the ball it finds is the next pass's.
    struct measure_forecast {
        std::int64_t work = 0;       // read to find the ball
        std::int64_t pass_work = 0;  // the pass, about
        double progress = 0;
        std::size_t sources = 0;
        std::int64_t one_by_one = 0;
    };
    measure_forecast forecast_measure(std::size_t sources);
    // Neighbours' eccentricities differ by one at most: each candidate's bounds are
    // tightened by its neighbours' (a lower bound less one, an upper bound plus one), all
    // from the bounds as they stood, so that the result never depends on the threads.
    // Returns the adjacency entries read.
    std::int64_t sweep_neighbours();
    // Drops what other searches settled since the last step.
    void refresh();
    bool done() const { return candidates_.empty(); }
    std::size_t remaining() const { return candidates_.size(); }
    // How far the unsettled vertices are from settled: each counts
    // log(1 + gap) / log(1 + its gap when the phase began), 1 at the start and 0 once
    // settled, so that narrowing many gaps counts as progress before any of them
    // closes. Drops what others settled first. Right after a round of one process, the
    // sum that round made on its way: so a caller that moves bounds itself (the groups)
    // asks for the potential after each round, before doing so.
    double potential();

    // For tests: called after every round of searches (every search, on one thread),
    // with the graph's bounds as they then stand.
    using search_observer = std::function<void(const Graph&)>;
    void observe(search_observer observer) { observer_ = std::move(observer); }


private:
    void take_storage();
    // Marks the candidates and notes their starting gaps and whether passes can measure them.
    void take_candidates();
    void find_pendants();
    // Whether a comes before b on the rim turn (upper) or the centre turn: by the bound,
    // then higher degree, then smaller id.
    bool ranks_before(int a, int b, bool upper) const;
    int choose_source();
    // Each turn's best listed unsearched candidates, in its order, into best_.
    void list_best_candidates(std::size_t listed);
    // The first source of a round of several, as choose_source takes it, from best_;
    // then best_ without it, listed long.
    int choose_first_of_round(std::size_t listed);
    // The rest of a round of wanted sources, upper_wanted of them from the rim turn.
    void choose_more_sources(std::size_t wanted, std::size_t upper_wanted);
    // Marks the vertices near a source of the round, which its other sources avoid.
    void keep_round_clear_of(int source);
    // After a round of several sources: what each turn's sources narrowed.
    void record_turn_yields(std::size_t lanes);
    // How many of a round of wanted sources the rim turn would take, judged by what
    // each turn has lately yielded: one each way at least.
    std::size_t upper_share(std::size_t wanted) const;
    // How many of this round's sources the rim turn takes, its share carried over
    // between rounds.
    std::size_t rim_sources_of_round(std::size_t wanted);
    // The round whose shares the turns take, on one thread too.
    static constexpr std::size_t virtual_round = 8;
    // A round's sources keep this far apart where they can, each turn's best few being
    // listed this many times over to leave room for the ones passed over; and the vertices
    // kept clear of a source are at most so many, its nearest, so that on a small world,
    // where a few steps reach everything, marking them costs a small part of a search. On
    // the 1,000,000-vertex cut grid the best vertices by each turn lie side by side, and a
    // round of 8 had settled what two or three one-thread searches do: apart by 8, 8
    // threads made 632 bound-driven searches where 1 thread makes 536 and they had made
    // 1,032 (4, 648; 16, 640 listed 32 times over; 32, 880).
    static constexpr int round_spacing = 8;
    static constexpr std::size_t listed_per_source = 16;
    static constexpr std::size_t spacing_ball_max = 1024;

    // One search from source, its eccentricity and the bounds it gives; returns how
    // many vertices it settled.
    // Applies the round's searches, source i's lying in lane i's search space, in their
    // order, and clears the spaces; returns what it read.
    std::int64_t apply_round();
    // Over several processes: every candidate's bounds, the largest lower and the
    // smallest upper bound of all of them. True where only the changes were exchanged:
    // then gathered_ names every candidate whose bounds moved.
    bool join_candidate_bounds();
    // Drops the settled candidates among those gathered_ names, keeping the order.
    void drop_settled_of_gathered();
    // The candidates each slice kept (slice_kept_, at the slice's start), one after
    // another in slice order, and the vertices they settled counted.
    void join_kept_slices(std::size_t lanes, std::size_t total);
    // How many slices the candidates are cut into for work over all of them, one a
    // thread: a slice of a few thousand at least.
    std::size_t candidate_slices() const;
    static constexpr std::size_t candidates_per_slice = 4096;
    void settle_pendants_of_settled();
    void find_components();
    std::int64_t gather_ball(std::size_t sources);
    std::size_t settle_followers(int anchor);
    // A settled candidate leaves: unmarked, its pendants settled with it; returns how many.
    std::size_t release(int v);
    bool is_unsettled(int v) const;
    int gap_of(int v) const;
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
    std::vector<int> round_;  // the sources of a round, and what each reached
    std::vector<std::size_t> reached_;
    std::vector<int> eccentricity_;
    std::vector<int> beyond_;
    std::vector<const int*> dists_;  // null for a source another process searched
    std::vector<std::int64_t> found_;
    std::vector<int> joined_;
    // Over several processes: what a round's own sources changed, by slice, as
    // (candidate's place, lower, upper), and every process's changes together.
    std::vector<std::vector<int>> slice_changes_;
    std::vector<int> changes_;
    std::vector<int> gathered_;
    std::vector<char> touched_;  // by candidate's place: named in gathered_
    std::vector<int> swept_;  // a sweep's new bounds, two per candidate
    std::vector<int> source_turn_;  // a round's source's place in it, -1 elsewhere
    std::vector<std::size_t> slice_kept_;
    std::vector<std::uint64_t> slice_settled_;
    std::vector<std::int64_t> slice_potential_;
    // The potential, in fixed point, as the last round of one process left it; -1 once
    // anything else may have moved a bound.
    std::int64_t round_potential_ = -1;
    // A candidate's share of the potential, in fixed point.
    std::int64_t potential_share(int v) const;
    // What a round's sources narrowed (potential), by slice and source, and what each
    // turn has lately yielded a source: past rounds count less and less.
    std::vector<double> gained_by_;
    std::vector<std::int64_t> turn_gains_;
    std::vector<int> round_turn_;  // 0: the rim turn, 1: the centre turn
    std::vector<int> best_[2];  // a round's best candidates by each turn's order
    std::vector<std::vector<int>> piece_best_;  // by slice, turn after turn
    std::vector<int> listed_mine_;
    std::vector<int> listed_all_;
    std::vector<std::uint32_t> near_round_;  // round_mark_ near a source of this round
    std::uint32_t round_mark_ = 0;
    struct turn_yield {
        double gained = 0;
        double sources = 0;
    };
    static constexpr double turn_memory = 0.75;
    turn_yield turn_yield_[2];
    double credit_ = 0;  // the rim turn's, in sources
    int far_ = -1;  // the farthest vertex of the last search, or its anchor
    bool upper_turn_ = true;
    // For measuring passes: mark_[v] >= 0 for unsettled candidates, and each vertex's
    // component, by label, as an ascending list with its adjacency entries.
    std::vector<float> initial_log_gap_;  // 1 / log(1 + gap) when the phase began
    std::vector<int> mark_;
    bool measurable_ = false;
    std::vector<int> component_of_;
    std::vector<std::size_t> component_start_;
    std::vector<int> component_vertices_;
    std::vector<std::int64_t> component_edges_;
    std::vector<int> ball_;
    std::vector<int> balls_;  // the balls of a measuring round, one after another
    std::vector<std::size_t> ball_start_;
    std::vector<std::int64_t> pass_work_;
    int ball_radius_ = 0;
    bool ball_ready_ = false;
    std::vector<int> farthest_;
    search_observer observer_;
};

}  // namespace ecc
