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
          columns(columns_read) {}
    // A weighted graph, held beside an empty hop graph.
    explicit impl(std::unique_ptr<weighted_input> made)
        : graph(build(edge_list{})),
          relabelled(false),
          vertices(made->graph.vertex_num),
          edges(made->edges),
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
    const int columns;
    std::unique_ptr<weighted_input> weighted;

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
    }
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

// Settles every vertex of graph and reads the results; ids maps them back when graph is
// a component.
result settle(Graph& graph, const compute_options& options, const std::vector<int>& ids) {
    graph.set_method(engine_method(options.method));
    graph.set_threads(threads_for(options));
    graph.set_progress_listener(engine_listener(options));
    // One process of a group runs exactly as alone: no exchange is made.
    process_group* const shared = options.group != nullptr && options.group->size() > 1 ? options.group : nullptr;
    if (shared != nullptr) require_the_same_graph(graph, *shared);
    struct alone_afterwards {
        Graph& graph;
        ~alone_afterwards() { graph.set_distribution(nullptr); }
    } afterwards{graph};
    graph.set_distribution(shared);
    if (graph.vertex_num > 0) {
        graph.create_landmark(std::min(landmarks_wanted, graph.vertex_num));
        graph.compute_ecc();
    }
    graph.set_distribution(nullptr);
    graph.set_progress_listener({});
    const component_facts components = components_of(graph);
    // The landmark tables go before the result is taken, so that it adds nothing to the peak.
    std::vector<std::vector<int>>().swap(graph.landmark_dist);
    std::vector<std::vector<Val>>().swap(graph.landmark_order);
    std::vector<std::vector<int>>().swap(graph.groups);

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
    const engine_stats& s = graph.stats();
    r.work.searches = s.searches;
    r.work.landmark_searches = s.landmark_searches;
    r.work.bound_searches = s.bound_searches;
    r.work.measured_sources = s.measured_sources;
    r.work.unreached_searches = s.unreached_searches;
    r.work.refinement_iterations = s.refinement_iterations;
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

// Narrows a computation of every vertex to what options ask for.
void answer_as_asked(result& r, const compute_options& options) {
    r.largest_component = options.largest_component;
    if (options.center) r.center = ids_at(r, r.radius);
    if (options.periphery) r.periphery = ids_at(r, r.diameter);
    if (options.answer == answer::extremes) {
        std::vector<int>().swap(r.eccentricity);
        std::vector<std::int64_t>().swap(r.vertex_ids);
    }
}

// Where vertex id's eccentricity stands in r.
std::size_t place_of(const result& r, std::int64_t id, bool component_only) {
    if (!component_only && !r.vertex_ids.empty()) {
        // Labels: only those named are vertices.
        const auto at = std::lower_bound(r.vertex_ids.begin(), r.vertex_ids.end(), id);
        if (at == r.vertex_ids.end() || *at != id)
            throw input_error("vertex " + std::to_string(id) + " is not in the graph (no pair names it)");
        return static_cast<std::size_t>(at - r.vertex_ids.begin());
    }
    if (!component_only) {
        if (id < 0 || id >= r.vertex_count)
            throw input_error("vertex " + std::to_string(id) + " is not in the graph (ids 0 to " +
                              std::to_string(r.vertex_count - 1) + ")");
        return static_cast<std::size_t>(id);
    }
    const auto at = std::lower_bound(r.vertex_ids.begin(), r.vertex_ids.end(), id);
    if (at == r.vertex_ids.end() || *at != id)
        throw input_error("vertex " + std::to_string(id) + " is not in the largest component");
    return static_cast<std::size_t>(at - r.vertex_ids.begin());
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
    if (options.relabel) {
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
    in_callers_ids(computed, graph.impl_->old_id, graph.impl_->labels);
    answer_as_asked(computed, options);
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
    in_callers_ids(computed, old_id, labels);
    answer_as_asked(computed, options);
    return computed;
}

result compute(const input_graph& graph, std::span<const std::int64_t> vertices, const compute_options& options) {
    if (graph.impl_ && graph.impl_->weighted) {
        stop_if_asked(options);
        return compute_weighted(*graph.impl_->weighted, vertices, options);
    }
    compute_options every = options;
    every.answer = answer::every_vertex;
    every.center = every.periphery = false;
    result all = compute(graph, every);
    result chosen;
    chosen.eccentricity.reserve(vertices.size());
    for (const std::int64_t v : vertices)
        chosen.eccentricity.push_back(all.eccentricity[place_of(all, v, options.largest_component)]);
    chosen.radius = chosen.diameter = -1;
    chosen.vertex_count = all.vertex_count;
    chosen.edge_count = all.edge_count;
    chosen.work = all.work;
    return chosen;
}

}  // namespace ecc
