// The radius and the diameter without every eccentricity: searches chosen by the bounds
// settle only the vertices that can still change them. Let D be the largest lower bound
// and R the smallest upper bound of all vertices: d >= D and r <= R. A vertex can still
// raise the diameter while its upper bound exceeds D, and lower the radius while its
// lower bound is below R; every other vertex is left as it is, however loose its bounds.
// Once no vertex can do either, d = D and r = R. The center (periphery) asks for more:
// every vertex must show lower > R or upper = R (upper < D or lower = D), so the
// vertices whose bounds straddle R (D) are settled too.
//
// Sources are chosen as the bounds direct, in turn the vertex with the largest upper
// bound (the rim; the farthest vertex of the last search first, when it still matters)
// and the one with the smallest lower bound (near the centre), ties to the higher
// degree, then the smaller id; a turn that nothing is left for gives way to the other.
// Each search bounds every vertex still in question by the triangle rule the other
// methods use (narrow_by_source, refine_step.h). On a small world (the first landmark's
// farthest distance at most pass_max_farthest), once a search takes fewer than
// pass_min_yield vertices out of question, the next rounds measure up to max_batch
// vertices at once in one bit-parallel pass, which bounds the others from all of them
// as well. Where even the passes would leave most of a small world in question, the
// rest goes to the method's every-vertex way (Graph::compute_ecc; not for the
// bound-driven method, which has none better), and r, d and the lists are read from
// the eccentricities.
//
// The same machinery settles a chosen set of vertices: then only they are in question,
// whatever their bounds say of the extremes. A few of them, or any number of a small
// world, are better measured outright by searches of their own, without the landmark
// phase (measure_each).
//
// Every round's sources are chosen from the bounds alone, so the searches made and
// every result are the same whatever the number of threads: the plain searches of a
// round go one a lane, a pass's levels spread over the threads, and the vertices in
// question are bounded in slices. After a hand-over the every-vertex way's searches may
// differ with the threads, as they do there; the results never do. Storage: a few ints
// a vertex, and for a pass two bytes per source and vertex in question, 64 MB at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "graph/graph.h"

namespace ecc {

class extremes_refinement {
public:
    struct question {
        bool center = false;
        bool periphery = false;
    };
    // Takes the graph after its landmark phase, every vertex bounded above (the
    // components no landmark reaches bounded, Graph::set_unreached_bounded_only, or settled).
    // The graph runs alone: one shared over processes (Graph::set_distribution) is refused
    // (see share_hand_over).
    extremes_refinement(Graph& graph, question asked);
    // Only the listed vertices (repeats allowed) are in question: run() settles each.
    extremes_refinement(Graph& graph, std::span<const int> wanted);

    // The processes a hand-over's every-vertex way is shared over (null: none); the
    // rounds themselves run alike on every process, from the same state.
    void share_hand_over(distribution* group) { hand_over_group_ = group; }

    // Searches until nothing is left in question.
    void run();

    int radius() const { return radius_upper_; }
    int diameter() const { return diameter_lower_; }
    // After run(), when asked for: the vertices of eccentricity r (d), ascending.
    std::vector<int> center() const;
    std::vector<int> periphery() const;

    // Measures each listed vertex (repeats allowed) by a search of its own, on a small
    // world up to max_batch of them lying in one component in one bit-parallel pass,
    // without the landmark phase; the graph's bounds need not have been touched.
    static void measure_each(Graph& graph, std::span<const int> wanted);
    // Measures v by a search of its own, before anything else is done to the graph;
    // true where its eccentricity marks a small world (pass_max_farthest or less), whose
    // vertices passes measure many at once.
    static bool measure_first(Graph& graph, int v);

    // Whether the rest went to the method's every-vertex way (Graph::compute_ecc), whose
    // searches, unlike the rounds', may differ with the threads (the results never do).
    bool handed_over() const { return handed_over_; }

    // For tests: called after every round, with the graph's bounds as they then stand.
    using round_observer = std::function<void(const Graph&)>;
    void observe(round_observer observer) { observer_ = std::move(observer); }

private:
    // A search that took fewer vertices out of question than this, for each of its
    // sources, hands the next rounds to the passes (on a small world).
    static constexpr std::size_t pass_min_yield = 16;
    // Where a pass takes fewer than hand_over_yield candidates out of question for
    // each of its sources, and leaves hand_over_min or more, one in hand_over_share of
    // the vertices at least, the rest is settled as the method settles every vertex,
    // whose groups and sweeps measure such vertices for less. The 100,000-vertex
    // Barabasi-Albert graph, one thread: 1.53 s (20,367 searches) without, 1.22 s
    // with; the union's largest component (27,000 vertices) drops thousands a pass
    // and keeps them (0.023 s, 380 searches).
    static constexpr std::size_t hand_over_min = 4096;
    static constexpr std::size_t hand_over_share = 5;
    static constexpr std::size_t hand_over_yield = 2;
    // The center or the periphery asked for leave most candidates in question to the
    // end: where the passes would begin with half the vertices in question or more,
    // they are handed over at once. The union's largest component: 0.34 s (11,566
    // searches) passing to the end, 0.15 s handed over after the extremes were found,
    // 0.075 s (4,036) at once; facebook_combined begins with 45 % in question and
    // takes 0.0023 s kept, 0.0041 s handed over; dblp 9 %, 0.10 s kept, 1.16 s handed over.
    static constexpr std::size_t lists_hand_over_min = 256;
    static constexpr std::size_t lists_hand_over_share = 2;
    // The distances a pass records for the vertices in question are capped at this
    // many bytes, the pass's sources cut down to fit.
    static constexpr std::size_t pass_max_bytes = std::size_t{64} << 20;

    // What the method does before its rounds (the default method: the trees).
    void first_steps();
    void take_candidates();
    bool in_question(int v) const;
    // Drops what left the question, and notes what the next round needs: whether each
    // turn has anything left, and the bounds' extremes among those still in question.
    void refresh();
    bool ranks_before(int a, int b, bool upper) const;
    // The round's sources into round_: count of them, turn about while both turns have some.
    void choose_round(std::size_t count);
    // The best `count` candidates by a turn's order, not already chosen, into chosen_.
    void best_of_turn(bool upper, std::size_t count);
    void search_plain_round();
    void search_pass_round();
    // Applies the distances of the round's sources first .. first + sources
    // (distance_of(i, candidate place)) to every candidate; the sources' own
    // eccentricities are in eccentricity_.
    template <typename DistanceOf>
    void apply_round(std::size_t first, std::size_t sources, DistanceOf distance_of);
    void fold(int lower, int upper);
    void find_components();
    // Whether the rest goes to the method's every-vertex way (Graph::compute_ecc).
    // lists_at_start: the passes are about to begin and the lists are asked for;
    // otherwise a pass has just yielded little.
    bool hand_over(bool lists_at_start) const;
    void report() const;

    Graph& graph_;
    question asked_;
    bool chosen_only_ = false;
    std::vector<char> wanted_;  // chosen_only_: the vertices in question
    std::vector<int> candidates_;
    int diameter_lower_ = 0;  // D
    int radius_upper_ = 0;    // R
    // Among the candidates, as the last refresh left them.
    int candidate_lower_ = 0;
    int candidate_upper_ = 0;
    bool rim_open_ = false;
    bool centre_open_ = false;
    bool upper_turn_ = true;
    int far_ = -1;
    bool small_world_ = false;
    bool passes_ = false;
    bool handed_over_ = false;
    distribution* hand_over_group_ = nullptr;
    std::vector<int> round_;
    std::vector<int> eccentricity_;
    std::vector<std::size_t> reached_;
    std::vector<char> chosen_;  // marks a round's sources while it is chosen
    std::vector<int> best_;
    // For passes: each vertex's component label, the components' vertices ascending and
    // their adjacency entries; a candidate's place among the pass's recorded vertices.
    std::vector<int> component_of_;
    std::vector<std::size_t> component_start_;
    std::vector<int> component_vertices_;
    std::vector<std::int64_t> component_edges_;
    std::vector<int> slot_;
    std::vector<int> slotted_;
    std::vector<std::uint16_t> distances_;
    round_observer observer_;
};

}  // namespace ecc
