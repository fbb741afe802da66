// The public interface over the engine. An input_graph holds the built engine Graph (its
// neighbour array and records), not a copy of the pairs; compute() runs the landmark
// phase and the refinement on it and then puts it back as loaded, so that the next call
// starts clean and the graph keeps only what loading made between calls.
//
// A large graph is renumbered in search order as it is built, where that pays, so that
// its searches read memory in order; results are put back in the caller's ids before
// they are returned, so nothing outside this file sees the engine's numbering. A
// relabelled graph is built on the ranks of its labels (relabel.h) and keeps the labels,
// which results then carry as their vertex ids.
//
// A weighted graph is held in weighted.h's form and computed there.
//
// A stop is checked at the engine's progress points, which come after every search or
// pass on the calling thread and never inside a round of the thread pool: throwing
// cancelled there unwinds the engine, whose working arrays and threads the Graph gives
// back as it is put back (or destroyed).
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

#include <ecc/distributed.h>
#include <ecc/ecc.h>

#include "component.h"
#include "engine_method.h"
#include "graph/graph.h"
#include "methods/extremes_refinement.h"
#include "input/edge_list.h"
#include "input/memory_budget.h"
#include "input/relabel.h"
#include "input/renumber.h"
#include "weighted/weights.h"
#include "weighted.h"

namespace ecc {

namespace {
Graph build(edge_list list);
}

struct input_graph::impl {
    impl(Graph built, std::vector<int> renumbered_from, std::vector<std::int64_t> labels_read, bool relabelled_read,
         int columns_read)
        : graph(std::move(built)),
          old_id(std::move(renumbered_from)),
          labels(std::move(labels_read)),
          relabelled(relabelled_read),
          vertices(graph.vertex_num),
          edges(graph.edge_count()),
          isolated(count_isolated(graph)),
          columns(columns_read) {}
    // A weighted graph, held beside an empty hop graph.
    explicit impl(std::unique_ptr<weighted_input> made)
        : graph(build(edge_list{})),
          relabelled(false),
          vertices(made->graph.vertex_num),
          edges(made->edges),
          isolated(count_isolated(made->graph)),
          columns(0),
          weighted(std::move(made)) {}
    std::mutex computing;  // one computation at a time on the graph
    Graph graph;
    std::vector<int> old_id;  // the caller's id of each engine vertex; empty: the same
    std::vector<std::int64_t> labels;  // of each caller's id, ascending, when relabelled
    const bool relabelled;
    // Read without the lock while another thread may be computing on the graph.
    const std::int64_t vertices;
    const std::int64_t edges;
    const std::int64_t isolated;
    const int columns;
    std::unique_ptr<weighted_input> weighted;

    static std::int64_t count_isolated(const Graph& built) {
        return std::count_if(built.vertices.begin(), built.vertices.end(), [](const Vertex& v) { return v.degree == 0; });
    }
    static std::int64_t count_isolated(const weighted_csr& built) {
        std::int64_t none = 0;
        for (int v = 0; v < built.vertex_num; ++v) none += built.degree(v) == 0 ? 1 : 0;
        return none;
    }

    // Builds the graph, renumbered where that pays.
    static std::unique_ptr<impl> from(edge_list list, std::vector<std::int64_t> labels = {}, bool relabelled = false);
    static std::unique_ptr<impl> from(relabelled_edges relabelled);
    // Pairs in memory. When the caller gave the vertex count, the vertices no pair names
    // were asked for: a refusal then says nothing of relabelling.
    static std::unique_ptr<impl> from_memory(edge_list list, bool counted);
};

namespace {

constexpr int landmarks_wanted = 10;
static_assert(smallest_shared_graph == default_min_parallel_size);
constexpr std::int64_t largest_id = 2147483646;

// The engine writes the program's counts line; here nobody prints.
class null_buffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

Graph build(edge_list list) {
    null_buffer nothing;
    std::ostream counts(&nothing);
    return Graph::from_edges(std::move(list), counts);
}

// A component's ids, from the engine's numbering back to the caller's, put in ascending
// order with their eccentricities; the whole graph's eccentricities put in id order.
void in_unrenumbered_ids(result& r, const std::vector<int>& old_id) {
    if (r.vertex_ids.empty()) {
        r.eccentricity = in_old_numbering(r.eccentricity, old_id);
        return;
    }
    std::vector<std::pair<std::int64_t, int>> rows;  // (id, eccentricity)
    rows.reserve(r.vertex_ids.size());
    for (std::size_t i = 0; i < r.vertex_ids.size(); ++i)
        rows.emplace_back(old_id[static_cast<std::size_t>(r.vertex_ids[i])], r.eccentricity[i]);
    std::sort(rows.begin(), rows.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.vertex_ids[i] = rows[i].first;
        r.eccentricity[i] = rows[i].second;
    }
}

// Back in the caller's ids, and then, on a relabelled graph, in its labels, which keeps
// their order.
void in_callers_ids(result& r, const std::vector<int>& old_id, const std::vector<std::int64_t>& labels) {
    if (!old_id.empty()) in_unrenumbered_ids(r, old_id);
    if (labels.empty()) return;
    if (r.vertex_ids.empty()) {
        r.vertex_ids = labels;
        return;
    }
    for (std::int64_t& id : r.vertex_ids) id = labels[static_cast<std::size_t>(id)];
}

progress public_progress(const progress_event& e) {
    progress p;
    switch (e.what) {
        case progress_event::phase::loading: p.what = progress::stage::loading; break;
        case progress_event::phase::landmarks: p.what = progress::stage::landmarks; break;
        case progress_event::phase::refinement: p.what = progress::stage::settling; break;
        case progress_event::phase::extremes: p.what = progress::stage::extremes; break;
    }
    p.radius_lower = e.radius_lower;
    p.radius_upper = e.radius_upper;
    p.diameter_lower = e.diameter_lower;
    p.diameter_upper = e.diameter_upper;
    p.done = e.done;
    p.total = e.total;
    p.group = e.group;
    p.groups = e.groups;
    p.searches = e.searches;
    return p;
}

read_progress bytes_listener(const progress_callback& on_progress) {
    if (!on_progress) return {};
    return [&on_progress](std::uint64_t done, std::uint64_t total) {
        progress p;
        p.done = done;
        p.total = total;
        on_progress(p);
    };
}

void stop_if_asked(const compute_options& options) {
    if (options.stop.stop_requested()) throw cancelled();
}

// Empty when there is nothing to tell and no stop to watch, so that the engine does not
// even call it.
progress_listener engine_listener(const compute_options& options) {
    const bool stoppable = options.stop.stop_possible();
    if (!options.on_progress && !stoppable) return {};
    return [&options, stoppable](const progress_event& e) {
        if (stoppable) stop_if_asked(options);
        if (options.on_progress) options.on_progress(public_progress(e));
    };
}

[[noreturn]] void id_out_of_range(std::size_t index, std::int64_t id, std::int64_t largest = largest_id) {
    throw input_error("pair at index " + std::to_string(index) + ": vertex id " + std::to_string(id) +
                      " is out of range (0 to " + std::to_string(largest) + ")");
}

// The vertex count of a graph whose largest id is largest (-1: no pair), as asked.
int vertex_count_for(std::int64_t largest, std::optional<std::int64_t> asked) {
    if (!asked) return static_cast<int>(largest + 1);
    if (*asked < 0 || *asked > largest_id + 1)
        throw input_error("vertex_count " + std::to_string(*asked) + " is out of range (0 to " +
                          std::to_string(largest_id + 1) + ")");
    if (*asked <= largest)
        throw input_error("vertex_count " + std::to_string(*asked) + " is not above the largest id, " +
                          std::to_string(largest));
    return static_cast<int>(*asked);
}

// The pairs themselves are refused before they are copied, when even they would not fit.
std::vector<std::pair<int, int>> room_for_pairs(std::size_t count) {
    require_memory(bytes_for(count, sizeof(std::pair<int, int>)));
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(count);
    return pairs;
}

void check_lengths(std::size_t first, std::size_t second) {
    if (first != second)
        throw input_error("the arrays of ends differ in length: " + std::to_string(first) + " and " +
                          std::to_string(second));
}

template <typename End>
edge_list pairs_of_ends(std::span<const End> first, std::span<const End> second, std::optional<std::int64_t> vertex_count) {
    check_lengths(first.size(), second.size());
    edge_list list;
    list.edges = room_for_pairs(first.size());
    std::int64_t largest = -1;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto u = static_cast<std::int64_t>(first[i]);
        const auto v = static_cast<std::int64_t>(second[i]);
        if (u < 0 || u > largest_id) id_out_of_range(i, u);
        if (v < 0 || v > largest_id) id_out_of_range(i, v);
        largest = std::max({largest, u, v});
        list.edges.emplace_back(static_cast<int>(u), static_cast<int>(v));
    }
    list.vertex_num = vertex_count_for(largest, vertex_count);
    return list;
}

wide_edge_list labelled_pairs(std::span<const std::int64_t> first, std::span<const std::int64_t> second) {
    check_lengths(first.size(), second.size());
    require_memory(bytes_for(first.size(), sizeof(std::pair<std::int64_t, std::int64_t>)));
    wide_edge_list list;
    list.edges.reserve(first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::int64_t u = first[i];
        const std::int64_t v = second[i];
        if (u < 0) id_out_of_range(i, u, std::numeric_limits<std::int64_t>::max());
        if (v < 0) id_out_of_range(i, v, std::numeric_limits<std::int64_t>::max());
        list.edges.emplace_back(u, v);
    }
    return list;
}

// The threads every process of a group runs on alike, as the engine's choices depend on
// them: the fewest any of them asked for or may run on.
unsigned threads_for(const compute_options& options) {
    const unsigned asked = options.threads == 0 ? available_cores() : options.threads;
    if (options.group == nullptr) return asked;
    int fewest = -static_cast<int>(std::min<unsigned>(asked, 1U << 30));
    options.group->max_each(std::span<int>(&fewest, 1));
    return static_cast<unsigned>(-fewest);
}

// Processes that would not compute on the same graph would not make the same choices:
// caught before the first step, at every process alike.
void require_the_same_graph(const Graph& graph, process_group& group) {
    const bool same = group.same_everywhere(graph.vertex_num) && group.same_everywhere(graph.edge_count());
    if (!same) throw input_error("the processes of the group hold different graphs");
}

// The group the computation is shared over, checked; null alone. One process of a group
// runs exactly as alone: no exchange is made.
process_group* shared_group(const Graph& graph, const compute_options& options) {
    process_group* const shared = options.group != nullptr && options.group->size() > 1 ? options.group : nullptr;
    if (shared != nullptr) require_the_same_graph(graph, *shared);
    return shared;
}

// However the computation ends, the graph is left to run alone.
struct alone_afterwards {
    Graph& graph;
    ~alone_afterwards() { graph.set_distribution(nullptr); }
};

void prepare(Graph& graph, const compute_options& options) {
    graph.set_method(engine_method(options.method));
    graph.set_threads(threads_for(options));
    graph.set_progress_listener(engine_listener(options));
}

// The landmark tables go before the result is taken, so that it adds nothing to the peak.
void drop_landmark_tables(Graph& graph) {
    graph.set_progress_listener({});
    std::vector<std::vector<int>>().swap(graph.landmark_dist);
    std::vector<std::vector<Val>>().swap(graph.landmark_order);
    std::vector<std::vector<int>>().swap(graph.groups);
}

void take_work(result& r, const Graph& graph) {
    const engine_stats& s = graph.stats();
    r.work.searches = s.searches;
    r.work.landmark_searches = s.landmark_searches;
    r.work.bound_searches = s.bound_searches;
    r.work.measured_sources = s.measured_sources;
    r.work.unreached_searches = s.unreached_searches;
    r.work.refinement_iterations = s.refinement_iterations;
}

// A list of the computed graph's vertices as the caller numbers them (through ids when
// the graph is a component), ascending; in_callers_ids maps engine ids further.
std::vector<std::int64_t> listed_ids(const std::vector<int>& vertices, const std::vector<int>& ids) {
    std::vector<std::int64_t> listed;
    listed.reserve(vertices.size());
    for (const int v : vertices) listed.push_back(ids.empty() ? v : ids[static_cast<std::size_t>(v)]);
    return listed;
}

// Beyond small worlds the extremes take one landmark: its bounds are loose, the sweeps'
// sources are chosen better than by degree, and on a tree or a path it is all the trees'
// two searches need. One thread, compute seconds (searches), ten landmarks against one:
// the Bay Area 0.056 (25) against 0.048 (23), the 100,000-vertex random geometric graph
// 0.049 (21) against 0.023 (9), the 1,000,000-vertex cut grid 0.17 (17) against 0.12
// (8), the 50,000-vertex path 0.0031 (12) against 0.0018 (3); two or four landmarks
// fell between.
constexpr int extremes_large_world_landmarks = 1;

// r and d alone, with the center and the periphery when asked, settling only the
// vertices that can change them; result.eccentricity stays empty.
result settle_extremes(Graph& graph, const compute_options& options, const std::vector<int>& ids) {
    prepare(graph, options);
    process_group* const shared = shared_group(graph, options);
    alone_afterwards afterwards{graph};
    result r;
    if (graph.vertex_num > 0) {
        graph.set_unreached_bounded_only(true);
        graph.set_large_world_landmarks(extremes_large_world_landmarks);
        // The landmark phase shared over a group, as for every vertex; the rounds then run
        // alike on every process, each one's single search or pass not to be split, and a
        // hand-over to the every-vertex way is shared again.
        graph.set_distribution(shared);
        graph.create_landmark(std::min(landmarks_wanted, graph.vertex_num));
        graph.set_distribution(nullptr);
        extremes_refinement extremes(graph, {.center = options.center, .periphery = options.periphery});
        extremes.share_hand_over(shared);
        extremes.run();
        r.radius = extremes.radius();
        r.diameter = extremes.diameter();
        if (options.center) r.center = listed_ids(extremes.center(), ids);
        if (options.periphery) r.periphery = listed_ids(extremes.periphery(), ids);
    }
    drop_landmark_tables(graph);
    r.vertex_count = graph.vertex_num;
    r.edge_count = graph.edge_count();
    take_work(r, graph);
    return r;
}

// Settles every vertex of graph and reads the results; ids maps them back when graph is
// a component. With answer extremes, only r and d (settle_extremes).
result settle(Graph& graph, const compute_options& options, const std::vector<int>& ids) {
    if (options.answer == answer::extremes) return settle_extremes(graph, options, ids);
    prepare(graph, options);
    process_group* const shared = shared_group(graph, options);
    alone_afterwards afterwards{graph};
    graph.set_distribution(shared);
    if (graph.vertex_num > 0) {
        graph.create_landmark(std::min(landmarks_wanted, graph.vertex_num));
        graph.compute_ecc();
    }
    graph.set_distribution(nullptr);
    graph.set_progress_listener({});
    const component_facts components = components_of(graph);
    drop_landmark_tables(graph);

    result r;
    r.eccentricity.reserve(graph.vertices.size());
    int radius = unbounded;
    int diameter = 0;
    for (const Vertex& v : graph.vertices) {
        r.eccentricity.push_back(v.ecc_lower);
        radius = std::min(radius, v.ecc_lower);
        diameter = std::max(diameter, v.ecc_lower);
    }
    r.radius = graph.vertex_num > 0 ? radius : 0;
    r.diameter = diameter;
    r.vertex_ids.assign(ids.begin(), ids.end());
    r.vertex_count = graph.vertex_num;
    r.edge_count = graph.edge_count();
    r.components = components;
    take_work(r, graph);
    return r;
}

// The ids of r's vertices whose eccentricity is value, ascending.
std::vector<std::int64_t> ids_at(const result& r, int value) {
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < r.eccentricity.size(); ++i)
        if (r.eccentricity[i] == value)
            ids.push_back(r.vertex_ids.empty() ? static_cast<std::int64_t>(i) : r.vertex_ids[i]);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Puts what was computed in the caller's ids (labels when relabelled) and adds what
// options ask for: the center and the periphery of every vertex's eccentricities, or
// the extremes' lists in order.
void answer_as_asked(result& r, const compute_options& options, const std::vector<int>& old_id,
                     const std::vector<std::int64_t>& labels) {
    r.largest_component = options.largest_component;
    if (options.answer == answer::extremes) {
        for (std::vector<std::int64_t>* list : {&r.center, &r.periphery}) {
            if (!old_id.empty())
                for (std::int64_t& id : *list) id = old_id[static_cast<std::size_t>(id)];
            if (!labels.empty())
                for (std::int64_t& id : *list) id = labels[static_cast<std::size_t>(id)];
            std::sort(list->begin(), list->end());
        }
        return;
    }
    in_callers_ids(r, old_id, labels);
    if (options.center) r.center = ids_at(r, r.radius);
    if (options.periphery) r.periphery = ids_at(r, r.diameter);
}

[[noreturn]] void no_such_vertex(std::int64_t id, std::int64_t vertex_count, bool component_only, bool labelled) {
    if (component_only) throw input_error("vertex " + std::to_string(id) + " is not in the largest component");
    if (labelled) throw input_error("vertex " + std::to_string(id) + " is not in the graph (no pair names it)");
    throw input_error("vertex " + std::to_string(id) + " is not in the graph (ids 0 to " +
                      std::to_string(vertex_count - 1) + ")");
}

// Up to this many distinct vertices are measured by searches of their own, without the
// landmark phase, and on a small world any number of them, in passes of 128; more of a
// larger world, by the landmarks' bounds and searches the bounds choose until each is
// settled. One thread, compute seconds, own searches against the bounds: 100 vertices
// of the 100,000-vertex random geometric graph 0.19 against 0.18, 1,000 1.86 against
// 1.62, 10,000 17.4 against 11.8; of dblp, 100 0.059 against 0.081, 10,000 1.78
// against 2.45; of the 100,000-vertex Barabasi-Albert graph, 10,000 0.39 against 0.42.
constexpr std::size_t few_vertices = 256;

// The eccentricities of the listed vertices of graph (engine ids, repeats allowed), in
// their order, settling no others that need not be.
std::vector<int> settle_vertices(Graph& graph, const std::vector<int>& asked, const compute_options& options) {
    prepare(graph, options);
    std::vector<int> distinct = asked;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() <= few_vertices || extremes_refinement::measure_first(graph, distinct.front())) {
        extremes_refinement::measure_each(graph, distinct);
    } else {
        graph.set_unreached_bounded_only(true);
        graph.set_large_world_landmarks(extremes_large_world_landmarks);
        graph.create_landmark(std::min(landmarks_wanted, graph.vertex_num));
        extremes_refinement(graph, std::span<const int>(distinct)).run();
    }
    drop_landmark_tables(graph);
    std::vector<int> eccentricity;
    eccentricity.reserve(asked.size());
    for (const int v : asked) eccentricity.push_back(graph.vertices[static_cast<std::size_t>(v)].ecc_lower);
    return eccentricity;
}

result settle_largest_component(const Graph& whole, const std::vector<int>& old_id, const compute_options& options,
                                const std::function<void()>& free_whole) {
    component_graph part = largest_component(whole, [&options] { stop_if_asked(options); }, old_id);
    if (free_whole) free_whole();
    Graph component = build(std::move(part.list));
    return settle(component, options, part.ids);
}

}  // namespace

std::unique_ptr<input_graph::impl> input_graph::impl::from(edge_list list, std::vector<std::int64_t> labels,
                                                          bool relabelled) {
    const int columns = list.columns;
    // Checked before renumbering takes anything, as the build itself would check.
    Graph::require_room_for(list.vertex_num, list.edges.size(), list.relabelled);
    std::vector<int> old_id;
    if (renumbering_pays(list.vertex_num, list.edges)) old_id = renumber_by_search(list);
    Graph graph = build(std::move(list));
    return std::make_unique<impl>(std::move(graph), std::move(old_id), std::move(labels), relabelled, columns);
}

std::unique_ptr<input_graph::impl> input_graph::impl::from_memory(edge_list list, bool counted) {
    if (!counted) return from(std::move(list));
    try {
        return from(std::move(list));
    } catch (const memory_error& refusal) {
        if (!refusal.ids_unnamed()) throw;
        throw memory_error(refusal.what());
    }
}

std::unique_ptr<input_graph::impl> input_graph::impl::from(relabelled_edges relabelled) {
    return from(std::move(relabelled.list), std::move(relabelled.labels), true);
}

input_graph::input_graph() = default;
input_graph::input_graph(std::unique_ptr<impl> held) : impl_(std::move(held)) {}
input_graph::input_graph(input_graph&&) noexcept = default;
input_graph& input_graph::operator=(input_graph&&) noexcept = default;
input_graph::~input_graph() = default;

std::int64_t input_graph::vertex_count() const { return impl_ ? impl_->vertices : 0; }
std::int64_t input_graph::edge_count() const { return impl_ ? impl_->edges : 0; }
std::int64_t input_graph::isolated_count() const { return impl_ ? impl_->isolated : 0; }

input_graph input_graph::from_pairs(std::span<const std::pair<int, int>> pairs, std::optional<std::int64_t> vertex_count) {
    edge_list list;
    list.edges = room_for_pairs(pairs.size());
    std::int64_t largest = -1;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto [u, v] = pairs[i];
        if (u < 0 || u > largest_id) id_out_of_range(i, u);
        if (v < 0 || v > largest_id) id_out_of_range(i, v);
        largest = std::max<std::int64_t>({largest, u, v});
        list.edges.emplace_back(u, v);
    }
    list.vertex_num = vertex_count_for(largest, vertex_count);
    return input_graph(impl::from_memory(std::move(list), vertex_count.has_value()));
}

input_graph input_graph::from_ends(std::span<const std::int64_t> first, std::span<const std::int64_t> second,
                                   std::optional<std::int64_t> vertex_count) {
    return input_graph(impl::from_memory(pairs_of_ends(first, second, vertex_count), vertex_count.has_value()));
}

input_graph input_graph::from_ends(std::span<const std::int32_t> first, std::span<const std::int32_t> second,
                                   std::optional<std::int64_t> vertex_count) {
    return input_graph(impl::from_memory(pairs_of_ends(first, second, vertex_count), vertex_count.has_value()));
}

input_graph input_graph::from_labelled_ends(std::span<const std::int64_t> first, std::span<const std::int64_t> second) {
    return input_graph(impl::from(relabel(labelled_pairs(first, second))));
}

namespace {

edge_list read_list(const std::string& path, const progress_callback& on_progress) {
    const read_progress on_read = bytes_listener(on_progress);
    return path == "-" ? read_edge_list(STDIN_FILENO, "standard input", on_read) : read_edge_list(path, on_read);
}

edge_list read_weighted(const std::string& path, const progress_callback& on_progress) {
    const read_progress on_read = bytes_listener(on_progress);
    return path == "-" ? read_edge_list(STDIN_FILENO, "standard input", on_read, reading::weighted)
                       : read_edge_list(path, on_read, reading::weighted);
}

relabelled_edges read_relabelled(const std::string& path, const progress_callback& on_progress) {
    const read_progress on_read = bytes_listener(on_progress);
    return relabel(path == "-" ? read_wide_edge_list(STDIN_FILENO, "standard input", on_read)
                               : read_wide_edge_list(path, on_read));
}

}  // namespace

input_graph input_graph::read(const std::string& path, const progress_callback& on_progress) {
    return input_graph(impl::from(read_list(path, on_progress)));
}

input_graph input_graph::read(const std::string& path, const read_options& options) {
    if (options.weighted) {
        if (options.relabel) throw input_error("weights are not read with relabelling yet");
        return input_graph(std::make_unique<impl>(make_weighted_input(read_weighted(path, options.on_progress))));
    }
    if (options.relabel) return input_graph(impl::from(read_relabelled(path, options.on_progress)));
    return read(path, options.on_progress);
}

edge_pairs edge_pairs::read(const std::string& path, const progress_callback& on_progress) {
    read_options options;
    options.on_progress = on_progress;
    return read(path, options);
}

edge_pairs edge_pairs::read(const std::string& path, const read_options& options) {
    edge_pairs read;
    edge_list list;
    if (options.weighted) {
        if (options.relabel) throw input_error("weights are not read with relabelling yet");
        list = read_weighted(path, options.on_progress);
        read.weights = std::move(list.weights);
        read.decimals = list.decimals;
        read.weighted = true;
    } else if (options.relabel) {
        relabelled_edges relabelled = read_relabelled(path, options.on_progress);
        list = std::move(relabelled.list);
        read.labels = std::move(relabelled.labels);
        read.relabelled = true;
    } else {
        list = read_list(path, options.on_progress);
    }
    read.pairs = std::move(list.edges);
    read.vertex_count = list.vertex_num;
    read.columns = list.columns;
    return read;
}

input_graph input_graph::from_edge_pairs(edge_pairs&& read) {
    edge_pairs taken = std::move(read);
    edge_list list;
    std::int64_t largest = -1;
    for (std::size_t i = 0; i < taken.pairs.size(); ++i) {
        const auto [u, v] = taken.pairs[i];
        if (u < 0 || u > largest_id) id_out_of_range(i, u);
        if (v < 0 || v > largest_id) id_out_of_range(i, v);
        largest = std::max<std::int64_t>({largest, u, v});
    }
    list.columns = taken.columns;
    if (taken.weighted && taken.relabelled) throw input_error("weights are not read with relabelling yet");
    if (taken.relabelled) {
        // The pairs name the labels by rank: each label is a vertex, and no pair names more.
        const auto labelled = static_cast<std::int64_t>(taken.labels.size());
        if (taken.vertex_count != labelled || largest >= labelled)
            throw input_error("the pairs name " + std::to_string(std::max(largest + 1, taken.vertex_count)) +
                              " vertices but carry " + std::to_string(labelled) + " labels");
        list.vertex_num = static_cast<int>(labelled);
        list.edges = std::move(taken.pairs);
        list.relabelled = true;
        return input_graph(impl::from(std::move(list), std::move(taken.labels), true));
    }
    list.vertex_num = vertex_count_for(largest, taken.vertex_count);
    list.edges = std::move(taken.pairs);
    if (taken.weighted) {
        // The weights' length and values are checked as the graph is made.
        list.weights = std::move(taken.weights);
        list.decimals = taken.decimals;
        return input_graph(std::make_unique<impl>(make_weighted_input(std::move(list))));
    }
    return input_graph(impl::from(std::move(list)));
}

int input_graph::columns() const { return impl_ ? impl_->columns : 0; }
bool input_graph::weighted() const { return impl_ && impl_->weighted; }
int input_graph::decimals() const { return impl_ && impl_->weighted ? impl_->weighted->decimals : 0; }

input_graph input_graph::from_weighted_ends(std::span<const std::int64_t> first, std::span<const std::int64_t> second,
                                            std::span<const std::int64_t> weights,
                                            std::optional<std::int64_t> vertex_count) {
    return input_graph(std::make_unique<impl>(make_weighted_input(pairs_of_ends(first, second, vertex_count), weights)));
}

input_graph input_graph::from_weighted_ends(std::span<const std::int64_t> first, std::span<const std::int64_t> second,
                                            std::span<const double> weights, std::optional<std::int64_t> vertex_count) {
    return input_graph(std::make_unique<impl>(make_weighted_input(pairs_of_ends(first, second, vertex_count), weights)));
}

input_graph input_graph::from_weighted_ends(std::span<const std::int32_t> first, std::span<const std::int32_t> second,
                                            std::span<const std::int64_t> weights,
                                            std::optional<std::int64_t> vertex_count) {
    return input_graph(std::make_unique<impl>(make_weighted_input(pairs_of_ends(first, second, vertex_count), weights)));
}

input_graph input_graph::from_weighted_ends(std::span<const std::int32_t> first, std::span<const std::int32_t> second,
                                            std::span<const double> weights, std::optional<std::int64_t> vertex_count) {
    return input_graph(std::make_unique<impl>(make_weighted_input(pairs_of_ends(first, second, vertex_count), weights)));
}

double distance_value(std::int64_t distance, int decimals) { return distance_as_double(distance, decimals); }
std::string format_distance(std::int64_t distance, int decimals) { return distance_text(distance, decimals); }

std::vector<double> result::eccentricity_values() const {
    std::vector<double> values;
    values.reserve(distance_eccentricity.size());
    for (const std::int64_t e : distance_eccentricity) values.push_back(distance_value(e, decimals));
    return values;
}
double result::radius_value() const { return distance_value(distance_radius, decimals); }
double result::diameter_value() const { return distance_value(distance_diameter, decimals); }

bool input_graph::relabelled() const { return impl_ && impl_->relabelled; }
std::vector<std::int64_t> input_graph::labels() const { return impl_ ? impl_->labels : std::vector<std::int64_t>(); }

std::vector<std::pair<int, int>> input_graph::pairs() const {
    std::vector<std::pair<int, int>> listed;
    if (!impl_) return listed;
    if (impl_->weighted) return weighted_pairs(*impl_->weighted);
    std::lock_guard<std::mutex> one_at_a_time(impl_->computing);
    const Graph& graph = impl_->graph;
    const std::vector<int>& old_id = impl_->old_id;
    listed.reserve(static_cast<std::size_t>(impl_->edges));
    // Each pair is in the neighbour lists of both its ends, as often as it was given.
    for (std::size_t u = 0; u < graph.vertices.size(); ++u)
        for (const int w : graph.vertices[u].adj) {
            if (static_cast<std::size_t>(w) <= u) continue;
            if (old_id.empty()) {
                listed.emplace_back(static_cast<int>(u), w);
            } else {
                const int a = old_id[u];
                const int b = old_id[static_cast<std::size_t>(w)];
                listed.emplace_back(std::min(a, b), std::max(a, b));
            }
        }
    if (!old_id.empty()) std::sort(listed.begin(), listed.end());
    return listed;
}

result compute(const input_graph& graph, const compute_options& options) {
    stop_if_asked(options);
    if (!graph.impl_) return {};
    if (graph.impl_->weighted) return compute_weighted(*graph.impl_->weighted, options);
    std::lock_guard<std::mutex> one_at_a_time(graph.impl_->computing);
    Graph& held = graph.impl_->graph;
    result computed;
    if (options.largest_component) {
        computed = settle_largest_component(held, graph.impl_->old_id, options, {});
    } else {
        // Put back as loaded however the computation ends.
        struct put_back {
            Graph& graph;
            ~put_back() { graph = Graph::as_loaded(std::move(graph)); }
        } afterwards{held};
        computed = settle(held, options, {});
    }
    answer_as_asked(computed, options, graph.impl_->old_id, graph.impl_->labels);
    return computed;
}

result compute(input_graph&& graph, const compute_options& options) {
    input_graph taken = std::move(graph);
    stop_if_asked(options);
    if (!taken.impl_) return {};
    if (taken.impl_->weighted) return compute_weighted(*taken.impl_->weighted, options);
    const std::vector<int> old_id = std::move(taken.impl_->old_id);
    const std::vector<std::int64_t> labels = std::move(taken.impl_->labels);
    result computed = options.largest_component
                          ? settle_largest_component(taken.impl_->graph, old_id, options,
                                                     [&taken] { taken = input_graph(); })
                          : settle(taken.impl_->graph, options, {});
    answer_as_asked(computed, options, old_id, labels);
    return computed;
}

result compute(const input_graph& graph, std::span<const std::int64_t> vertices, const compute_options& options) {
    stop_if_asked(options);
    if (graph.impl_ && graph.impl_->weighted) return compute_weighted(*graph.impl_->weighted, vertices, options);
    result chosen;
    chosen.radius = chosen.diameter = -1;
    if (!graph.impl_) {
        if (!vertices.empty()) no_such_vertex(vertices.front(), 0, options.largest_component, false);
        return chosen;
    }
    std::lock_guard<std::mutex> one_at_a_time(graph.impl_->computing);
    Graph& held = graph.impl_->graph;
    const std::vector<int>& old_id = graph.impl_->old_id;
    const std::vector<std::int64_t>& labels = graph.impl_->labels;
    const bool labelled = !labels.empty();
    // The caller's id as the graph numbers it before renumbering: a label's rank.
    auto rank_of = [&](std::int64_t id, bool component_only) -> std::int64_t {
        if (!labelled) return id;
        const auto at = std::lower_bound(labels.begin(), labels.end(), id);
        if (at == labels.end() || *at != id) no_such_vertex(id, graph.impl_->vertices, component_only, true);
        return at - labels.begin();
    };
    if (options.largest_component) {
        component_graph part = largest_component(held, [&options] { stop_if_asked(options); }, old_id);
        // The caller's id (rank of a label) of each of the component's vertices, with its place, by id.
        std::vector<std::pair<std::int64_t, int>> shown(part.ids.size());
        for (std::size_t i = 0; i < part.ids.size(); ++i) {
            const auto engine = static_cast<std::size_t>(part.ids[i]);
            shown[i] = {old_id.empty() ? static_cast<std::int64_t>(engine) : old_id[engine], static_cast<int>(i)};
        }
        std::sort(shown.begin(), shown.end());
        std::vector<int> asked;
        asked.reserve(vertices.size());
        for (const std::int64_t id : vertices) {
            const std::int64_t rank = rank_of(id, true);
            const auto at = std::lower_bound(shown.begin(), shown.end(), std::pair<std::int64_t, int>(rank, -1));
            if (at == shown.end() || at->first != rank) no_such_vertex(id, graph.impl_->vertices, true, labelled);
            asked.push_back(at->second);
        }
        Graph component = build(std::move(part.list));
        chosen.eccentricity = settle_vertices(component, asked, options);
        chosen.vertex_count = component.vertex_num;
        chosen.edge_count = component.edge_count();
        chosen.largest_component = true;
        take_work(chosen, component);
        return chosen;
    }
    std::vector<int> engine_id;  // of each caller's id, where the graph is renumbered
    if (!old_id.empty()) {
        engine_id.resize(old_id.size());
        for (std::size_t v = 0; v < old_id.size(); ++v) engine_id[static_cast<std::size_t>(old_id[v])] = static_cast<int>(v);
    }
    std::vector<int> asked;
    asked.reserve(vertices.size());
    for (const std::int64_t id : vertices) {
        const std::int64_t rank = rank_of(id, false);
        if (rank < 0 || rank >= graph.impl_->vertices) no_such_vertex(id, graph.impl_->vertices, false, false);
        asked.push_back(engine_id.empty() ? static_cast<int>(rank) : engine_id[static_cast<std::size_t>(rank)]);
    }
    struct put_back {
        Graph& graph;
        ~put_back() { graph = Graph::as_loaded(std::move(graph)); }
    } afterwards{held};
    chosen.eccentricity = settle_vertices(held, asked, options);
    chosen.vertex_count = held.vertex_num;
    chosen.edge_count = held.edge_count();
    take_work(chosen, held);
    return chosen;
}

}  // namespace ecc
