// The graph and its eccentricity engine.
//
// A Graph is loaded from an edge-list file and then, through create_landmark and
// compute_ecc, gives every vertex its exact eccentricity: the largest hop distance to
// any vertex it reaches. A vertex without neighbours has eccentricity 0; on a graph of
// several components each vertex is measured within its own component.
//
// Storage is compact: the adjacency lists are views into one flat, sorted neighbour
// array. Distances use -1 for "not reached". The library prints nothing but the
// loader's counts line, on the stream the constructor is given.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "input/csr.h"
#include "input/edge_list.h"
#include "parallel/distribution.h"
#include "parallel/thread_pool.h"
#include "search/hop_distance.h"
#include "search/multi_search.h"
#include "search/slot_adjacency.h"

namespace ecc {

inline constexpr int unbounded = std::numeric_limits<int>::max();

// A vertex id with the value it is ranked by. Ranking order: larger value first, then
// smaller id.
struct Val {
    int id;
    int value;
    Val(int id_, int value_) : id(id_), value(value_) {}
    bool operator<(const Val& other) const {
        return value != other.value ? value > other.value : id < other.id;
    }
};

struct Vertex {
    std::span<const int> adj;  // neighbours, ascending, one entry per joining pair
    int ecc_lower = 0;
    int ecc_upper = 0;
    int degree = 0;
};

// How group refinement runs its searches. Both give the same bounds, state for state.
enum class refine_mode {
    batched,  // many sources per pass over the graph, one bit per source
    plain,    // one breadth-first search per source
};

// How compute_ecc settles what the landmark phase leaves unmatched.
enum class ecc_method {
    automatic,  // bound-driven searches, measuring passes and the groups, by their yield
    groups,     // the groups alone, in landmark order, farthest source first
    bounds,     // bound-driven searches to the end
};

inline const char* method_name(ecc_method method) {
    switch (method) {
        case ecc_method::groups: return "groups";
        case ecc_method::bounds: return "bounds";
        case ecc_method::automatic: break;
    }
    return "auto";
}

// Counts of work done, for tests and benchmarks.
struct engine_stats {
    std::int64_t searches = 0;                     // every breadth-first search, batched ones counted per source
    std::int64_t landmark_searches = 0;            // from the landmarks themselves
    std::int64_t unreached_searches = 0;           // settling vertices that no landmark reaches
    std::int64_t refinement_iterations = 0;        // sources whose updates were applied
    std::int64_t discarded_sources = 0;            // searched in a batch past the stopping point
    std::int64_t bound_searches = 0;               // chosen by the bounds, one source each
    std::int64_t measured_sources = 0;             // unsettled vertices measured in passes of their own
    std::int64_t member_searches = 0;              // from pending members, serving runs of sources
    std::int64_t member_served_sources = 0;        // iterations whose distances came from those
    std::int64_t member_measured_sources = 0;      // of those, sources unsettled until their turn
    std::vector<std::int64_t> iterations_per_group;
};

// What the engine is busy with, for a progress display. Reported often; a listener
// that draws must throttle itself.
struct progress_event {
    enum class phase { loading, landmarks, refinement, extremes };
    phase what = phase::loading;
    std::uint64_t done = 0;   // bytes read, landmark searches done, or vertices settled (extremes:
                              // vertices that can no longer change the answer)
    std::uint64_t total = 0;  // file size (0: unknown, a pipe), landmarks asked for, or vertex_num
    int group = 0;            // refinement: the group being settled
    int groups = 0;           // 0 while no group is being settled
    std::int64_t searches = 0;
    // extremes: the radius and the diameter lie within these, as the bounds now stand
    int radius_lower = 0;
    int radius_upper = 0;
    int diameter_lower = 0;
    int diameter_upper = 0;
};
using progress_listener = std::function<void(const progress_event&)>;

// Bit-parallel passes from sources spread over a component pay where the first
// landmark's farthest distance is at most this: a small world, whose sources lie close
// together, so that a pass reaches each vertex at few distinct distances. On a path, a
// grid or a road network it reaches most vertices at as many distances as there are
// sources, and costs more than the plain searches. Ten landmarks, plain against one
// pass: dblp 106 ms against 28, a 100,000-vertex Barabasi-Albert graph 68 against 12, a
// Watts-Strogatz one 65 against 21, facebook_combined 1.8 against 0.5; the 50,000-vertex
// path 2.5 against 6.0, the 100 x 100 grid 0.70 against 1.45, minnesota 0.32 against 0.54.
inline constexpr int pass_max_farthest = 30;

// Two words of source bits per vertex measured fastest: wider batches reach each
// vertex at more distinct distances and discard more sources when a group stops.
inline constexpr std::size_t default_max_batch = 128;

// Below this many vertices and edges together, more threads cost wall-clock rather than
// save it: a run takes a few hundred milliseconds at most, its rounds are too small to
// share, and the one-thread order of searches is the cheapest. Measured on 8 threads
// against 1, with 2 of 4 cores kept busy by other processes: facebook_combined (92,273)
// 0.018 s against 0.012, a 20,000-vertex Barabasi-Albert graph (119,985) 0.34 against
// 0.28, p2p-Gnutella08 (27,078) 0.052 against 0.044; a 100,000-vertex one (599,985)
// 2.7 s against 5.6 with 4 of 8 cores busy.
inline constexpr std::int64_t default_min_parallel_size = 200000;

class Graph {
public:
    // Loads the edge list at path and writes the counts line to report. Throws
    // input_error when the file cannot be read, is not an edge list, or names more
    // vertices than memory holds.
    explicit Graph(std::string path, std::ostream& report, const progress_listener& listener = {});
    explicit Graph(std::string path);

    // Builds the graph from pairs already in memory (tests, benchmarks, fuzzing).
    static Graph from_edges(edge_list list, std::ostream& report);
    // The check the build makes before it takes anything: memory_error, naming the largest
    // id unless the ids were relabelled, when a graph of this size would not fit. Returns
    // the bytes it counts on.
    static std::uint64_t require_room_for(int vertex_count, std::size_t pair_count, bool relabelled = false);
    // The graph used was loaded with, every bound back at its start and everything its
    // computation made (landmark tables, counts, working arrays, threads) left in used
    // to be freed with it: the landmark phase may run again, to the same results.
    static Graph as_loaded(Graph&& used);

    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    Graph(Graph&&) = default;
    Graph& operator=(Graph&&) = default;
    ~Graph() = default;

    // Hop distances from source into dist (at least vertex_num entries): every vertex the
    // source reaches gets its distance; every other entry keeps what the caller put there.
    void BFS(int source, std::vector<int>& dist);

    // The count vertices of highest degree, ties to the smaller id: the landmarks first.
    std::vector<int> highest_degree(std::size_t count) const;
    void select_landmark();
    void distance_landmark();
    void update_bound();
    void assign_group();
    // Every vertex by its distance from the landmark, farthest first, ties by id, the
    // unreached last; made on first use, after the landmark phase.
    const std::vector<Val>& ranking(int landmark);
    // The whole landmark phase with k landmarks, 1 <= k <= vertex_num; once per Graph.
    void create_landmark(int k);
    // After it, on a small world: every vertex bounded by its distances from the hubs'
    // farthest layers (farthest_layers.cpp), the default method's first step.
    void bound_by_farthest_layers();

    // What the landmark phase does with the components that no landmark reaches:
    // settles them (the default), or with true, only bounds each by one search from its
    // first vertex, for a method that settles no more than its question needs
    // (extremes_refinement.h). Set before create_landmark.
    void set_unreached_bounded_only(bool only) { unreached_bounded_only_ = only; }
    // Where the first landmark's farthest distance is over pass_max_farthest (no small
    // world), only the first count landmarks are searched; 0, the default: all of them.
    // Set before create_landmark.
    void set_large_world_landmarks(int count) { large_world_landmarks_ = count; }

    // Defined with the methods they run (methods/run_methods.cpp).
    void compute_ecc(int group);
    void compute_ecc();
    int get_unmch(int group) const;

    void set_method(ecc_method method) { method_ = method; }
    ecc_method get_method() const { return method_; }
    // Threads the engine may use (1 or more); results never depend on it. A graph of
    // fewer vertices and edges together than set_min_parallel_size runs on one thread
    // whatever is asked.
    void set_threads(unsigned threads) {
        threads_asked_ = std::max(1u, threads);
        choose_threads();
    }
    // The threads the engine uses: those asked for, or one on a small graph.
    unsigned get_threads() const { return threads_; }
    // Tests lower it to 0 to run the threads on small graphs.
    void set_min_parallel_size(std::int64_t size) {
        min_parallel_size_ = size;
        choose_threads();
    }
    void set_refine_mode(refine_mode mode) { mode_ = mode; }
    // Most sources a batch may search together (1 .. 256); tests use it to reach every
    // width of the bit-parallel search.
    void set_max_batch(std::size_t sources) { max_batch_ = std::clamp<std::size_t>(sources, 1, multi_search::max_sources); }
    // Batched refinement serves every run of sources it can from the pending members'
    // side, whatever it costs; tests use it to reach that path on any graph.
    void force_member_runs(bool forced) { members_forced_ = forced; }
    // When a pass's levels are spread over the threads; tests lower the limits to
    // spread the levels of small graphs.
    void set_spread_limits(multi_search::spread_limits limits) { spread_limits_ = limits; }
    refine_mode get_refine_mode() const { return mode_; }
    // Other processes that share this run's rounds (distribution.h); null, the default,
    // for a run alone. Every process must set the same method, threads and limits.
    void set_distribution(distribution* shared) { distribution_ = shared; }
    void set_progress_listener(progress_listener listener) { listener_ = std::move(listener); }
    const engine_stats& stats() const { return stats_; }
    std::int64_t edge_count() const { return static_cast<std::int64_t>(adjacency_.size() / 2); }

    std::vector<Vertex> vertices;
    int vertex_num = 0;
    std::vector<std::pair<int, int>> edges;
    int landmark_num = 0;
    std::vector<int> landmarks;
    std::vector<std::vector<int>> landmark_dist;
    std::vector<std::vector<Val>> landmark_order;
    std::vector<std::vector<int>> groups;

private:
    friend class bound_refinement;
    friend class combined_refinement;
    friend class extremes_refinement;
    friend class group_refinement;
    Graph() = default;
    Graph(edge_list list, std::ostream& report);
    void build_adjacency(std::vector<std::pair<int, int>> pairs, int vertex_count);

    // Reusable working storage of single-source searches: dist is not_reached everywhere
    // between searches, queue lists the vertices of the last search in visiting order.
    struct search_space {
        std::vector<int> dist;
        std::vector<int> queue;
        std::int64_t entries = 0;  // adjacency entries the last search read
    };
    search_space& workspace();
    // Work spread over threads_ lanes: lane l takes items l, l + lanes, ... in order,
    // with a search space and a bit-parallel search of its own (lane 0's are space_ and
    // passes_.search). Which items a lane takes, and so what its searches have learnt
    // of the graph, never depends on timing, only on the number of threads.
    template <typename Task>
    void for_each_in_lanes(std::size_t items, Task&& task) {
        const std::size_t lanes = std::min<std::size_t>(threads_, items);
        if (lanes <= 1) {
            for (std::size_t i = 0; i < items; ++i) task(i, 0u);
            return;
        }
        pool().run(lanes, [&](std::size_t lane, unsigned) {
            for (std::size_t i = lane; i < items; i += lanes) task(i, static_cast<unsigned>(lane));
        });
    }
    // The pieces of a step shared over the processes of a distributed run: this process
    // takes pieces rank, rank + size, ... over its lanes, task(piece, lane), the lanes
    // as for_each_in_lanes gives them out for its own pieces in order.
    std::size_t processes() const { return distribution_ != nullptr ? static_cast<std::size_t>(distribution_->size()) : 1; }
    bool holds_piece(std::size_t piece) const { return distribution_ == nullptr || holds(*distribution_, piece); }
    // The lane that ran piece of a round of `items` pieces.
    unsigned lane_of_piece(std::size_t piece, std::size_t items) const {
        const std::size_t n = processes();
        const std::size_t held = (items + n - 1 - piece % n) / n;
        return static_cast<unsigned>((piece / n) % std::max<std::size_t>(1, std::min<std::size_t>(threads_, held)));
    }
    // How many pieces a round may take to keep every lane of every process busy.
    std::size_t round_lanes() const { return threads_ * processes(); }
    // This process's rank (0 alone), and how many of a round's pieces it takes.
    std::size_t process_rank() const { return distribution_ != nullptr ? static_cast<std::size_t>(distribution_->rank()) : 0; }
    std::size_t pieces_held(std::size_t items) const {
        const std::size_t me = process_rank();
        return items > me ? (items - me + processes() - 1) / processes() : 0;
    }
    template <typename Task>
    void for_each_share(std::size_t items, Task&& task) {
        if (distribution_ == nullptr) {
            for_each_in_lanes(items, task);
            return;
        }
        if (piece_searches_.size() != threads_) piece_searches_.resize(threads_);
        const std::size_t n = processes();
        const std::size_t me = process_rank();
        for_each_in_lanes(pieces_held(items), [&](std::size_t i, unsigned lane) { task(me + i * n, lane); });
    }
    // The bit-parallel passes of a step shared over the processes as for_each_share
    // shares its pieces, but handed to this process's threads as they come free: the
    // passes of a step differ in cost (on the 1,000,000-vertex Barabasi-Albert graph,
    // 8 at once took 0.15 to 0.55 s), and a lane given its share in advance kept the
    // others waiting for a fifth of the step. task(piece, worker) runs its pass on
    // piece_search(worker). What a search has learnt is the only state a pass depends
    // on, so each pass starts from what the searches held at the start of the step, and
    // after it every search holds what the step's last pass learnt: the passes read,
    // count and record the same whichever thread runs them.
    template <typename Task>
    void for_each_pass(std::size_t items, Task&& task) {
        const std::size_t n = processes();
        const std::size_t me = process_rank();
        const std::size_t held = pieces_held(items);
        if (threads_ == 1 || held <= threads_) {
            for_each_share(items, task);
            return;
        }
        if (distribution_ != nullptr && piece_searches_.size() != threads_) piece_searches_.resize(threads_);
        thread_pool& workers = pool();
        const double learnt = piece_search(0).learnt_share();
        std::vector<double> learnt_by(held);
        workers.run(held, [&](std::size_t i, unsigned worker) {
            multi_search& search = piece_search(worker);
            search.learn_share(learnt);
            task(me + i * n, worker);
            learnt_by[i] = search.learnt_share();
        });
        for (unsigned lane = 0; lane < threads_; ++lane) piece_search(lane).learn_share(learnt_by.back());
    }
    // The bit-parallel search for a piece of for_each_share in the lane. A search learns
    // from the passes it ran which way to take its levels, so over several processes
    // the pieces, which each process takes its own of, run on searches of their own, and
    // the passes that every process runs alike find their search in the same state
    // everywhere: otherwise their work counts, which steer the method, differ.
    multi_search& piece_search(unsigned lane);
    thread_pool& pool();
    search_space& workspace(unsigned lane);
    multi_search& bit_search(unsigned lane);
    // A search from source in the lane's space, not counted: the caller counts the
    // searches of a round once it is over.
    std::size_t search_in(unsigned lane, int source);
    // The same into dist (not_reached wherever the search does not reach), with the
    // lane's queue: the lane's own distances are left as they are.
    std::size_t search_into(unsigned lane, int source, std::vector<int>& dist);
    // The bit-parallel search, with room for max_batch_ sources over every vertex.
    multi_search& bit_search();
    // The same search, its wide levels spread over the threads when there are several:
    // for the passes that must run one after another.
    multi_search& spread_bit_search();
    // Runs a search from source into the workspace and returns how many vertices it
    // reached; the farthest is the last of them in the queue.
    std::size_t search_from(int source);
    // The same search, ended as soon as targets vertices with slot[v] >= 0 are reached
    // (targets 0: never); the vertices not yet reached then keep not_reached.
    std::size_t search_until(int source, const int* slot, std::size_t targets);
    // The whole search from source, on the four-slot layout where the graph has one:
    // distances into dist, visiting order into queue (vertex_num + 1 entries).
    std::size_t plain_search(int source, int* dist, int* queue, std::int64_t& entries) const;
    // The same, not counted as a search: for arranging work, not for distances.
    std::size_t explore(int source, const int* slot, std::size_t targets);
    void clear_search(std::size_t reached);
    // The components the vertices of from lie in, labelled 0, 1, ... as first met: of[v]
    // the label of v (-1 outside them), component c's vertices in id order at
    // in_order[start[c] .. start[c + 1]), edges[c] the adjacency entries they hold.
    void label_components(std::span<const int> from, std::vector<int>& of, std::vector<std::size_t>& start,
                          std::vector<std::int64_t>& edges, std::vector<int>& in_order);
    // Puts not_reached back into the entries of the reached vertices of space's last search.
    static void clear_space(search_space& space, std::size_t reached);

    // Scratch of the bit-parallel passes, shared by the phases that run them one at a
    // time: lane 0's search; a mark per vertex, -1 between uses (the group being refined
    // holds its pending members' places in the pending list there between steps); the
    // component the passes run over, ascending ids; and the lists of the passes that
    // settle the components no landmark reaches.
    struct pass_space {
        multi_search search;
        std::vector<int> slot;
        std::vector<int> component;
        std::vector<int> arranged;   // gather_nearby's list, as it builds it
        std::vector<int> unsettled;  // vertices whose eccentricities a batch of passes measures
        std::vector<int> farthest;
        std::vector<std::int64_t> pass_work;  // of each pass of a batch
    };

    // The landmarks past the first in one bit-parallel pass, into their rows, when that
    // is cheaper than a search each; false, having written nothing, when it is not.
    bool distance_rest_in_one_pass();
    // After the first landmark's search: drops the landmarks past large_world_landmarks_
    // where the graph is no small world; true when it did.
    bool keep_fewer_landmarks();
    // Landmark b's farthest distance (0 before the landmark phase).
    int landmark_farthest(std::size_t b) const;
    // Each landmark's distances, by landmark.
    std::vector<const int*> landmark_rows() const;
    // take(start, count) for each slice of the vertices that update_bound and
    // assign_group take at a time, telling the listener between them now and then.
    template <typename Take>
    void for_each_slice(Take take);
    // The vertices dist reaches, ascending, into reached; returns their adjacency entries.
    std::int64_t reached_in(const std::vector<int>& dist, std::vector<int>& reached) const {
        return reached_in(std::span<const int>(dist), not_reached, reached);
    }
    template <typename Distance>
    std::int64_t reached_in(std::span<const Distance> dist, Distance unreached, std::vector<int>& reached) const {
        reached.clear();
        std::int64_t entries = 0;
        for (std::size_t v = 0; v < dist.size(); ++v)
            if (dist[v] != unreached) {
                reached.push_back(static_cast<int>(v));
                entries += static_cast<std::int64_t>(offsets_[v + 1] - offsets_[v]);
            }
        return entries;
    }
    // The landmark phase's last step: every component no landmark reaches, settled by the
    // methods (run_methods.cpp) or measured (unreached.cpp).
    void settle_unreached();
    // Every component that holds a landmark and is a tree, by two searches
    // (tree_components.cpp).
    void settle_landmark_trees();
    bool reached_by_landmark(int v) const;
    void settle_measured(int v, int eccentricity);
    // Measures v's eccentricity by a search of its own.
    void settle_alone(int v);
    // The same for every vertex of list, on the threads when there are several.
    void settle_each_alone(std::span<const int> list);
    // Settles every vertex of first's component, which no landmark reaches; leaves the
    // component's vertices in passes_.component. methods holds what settles the large ones.
    struct component_methods;
    void settle_component(int first, component_methods& methods);
    // Bounds every vertex of first's component, which no landmark reaches, by a search
    // from first, and settles first; leaves the component's vertices in passes_.component.
    void bound_component(int first);
    // Measures every vertex of passes_.component but the first, whose eccentricity is
    // first_ecc.
    void measure_component(int first_ecc);
    // Reorders vertices into runs of max_batch_ that lie close together.
    void gather_nearby(std::vector<int>& list);
    void report_refinement(int group);
    // Outside the groups: the event names no group (groups 0).
    void report_bound_search();
    void report_landmark_phase();

    // Neighbours of v are adjacency_[offsets_[v] .. offsets_[v + 1]): the searches read
    // these rather than the Vertex records, which are four times wider.
    std::span<const int> neighbours(int v) const {
        const auto i = static_cast<std::size_t>(v);
        return {adjacency_.data() + offsets_[i], offsets_[i + 1] - offsets_[i]};
    }
    adjacency_view graph_view() const { return {adjacency_.data(), offsets_.data()}; }

    neighbour_array adjacency_;
    std::vector<std::size_t> offsets_;
    slot_adjacency slots_;  // empty where the graph is not sparse enough for it
    search_space space_;
    pass_space passes_;
    std::unique_ptr<thread_pool> pool_;
    std::vector<search_space> lane_spaces_;  // lanes 1 .. threads_ - 1
    std::vector<multi_search> lane_searches_;
    std::vector<multi_search> piece_searches_;  // a lane each, over several processes only
    refine_mode mode_ = refine_mode::batched;
    ecc_method method_ = ecc_method::automatic;
    unsigned threads_ = 1;
    unsigned threads_asked_ = 1;
    std::int64_t min_parallel_size_ = default_min_parallel_size;
    void choose_threads() { threads_ = vertex_num + edge_count() >= min_parallel_size_ ? threads_asked_ : 1; }
    std::size_t max_batch_ = default_max_batch;
    bool members_forced_ = false;
    bool spread_memory_checked_ = false;
    multi_search::spread_limits spread_limits_;
    engine_stats stats_;
    progress_listener listener_;
    distribution* distribution_ = nullptr;
    std::uint64_t settled_ = 0;  // vertices settled so far, for progress only
    bool landmarks_done_ = false;
    bool unreached_bounded_only_ = false;
    int large_world_landmarks_ = 0;
};

}  // namespace ecc
