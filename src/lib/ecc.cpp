// The public interface over the engine. An input_graph holds the built engine Graph (its
// neighbour array and records), not a copy of the pairs; compute() runs the landmark
// phase and the refinement on it and then puts it back as loaded, so that the next call
// starts clean and the graph keeps only what loading made between calls.
//
// A large graph is renumbered in search order as it is built, where that pays, so that
// its searches read memory in order; results are put back in the caller's ids before
// they are returned, so nothing outside this file sees the engine's numbering.
//
// A weighted graph is held in weighted.h's form and computed there.
//
// A stop is checked at the engine's progress points, which come after every search or
// pass on the calling thread and never inside a round of the thread pool: throwing
// cancelled there unwinds the engine, whose working arrays and threads the Graph gives
// back as it is put back (or destroyed).
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

#include <ecc/ecc.h>

#include "component.h"
#include "edge_list.h"
#include "engine_method.h"
#include "graph.h"
#include "memory_budget.h"
#include "renumber.h"
#include "weighted.h"
#include "weights.h"

namespace ecc {

namespace {
Graph build(edge_list list);
}

struct input_graph::impl {
    impl(Graph built, std::vector<int> renumbered_from, int columns_read)
        : graph(std::move(built)),
          old_id(std::move(renumbered_from)),
          vertices(graph.vertex_num),
          edges(graph.edge_count()),
          columns(columns_read) {}
    // A weighted graph, held beside an empty hop graph.
    explicit impl(std::unique_ptr<weighted_input> made)
        : graph(build(edge_list{})),
          vertices(made->graph.vertex_num),
          edges(made->edges),
          columns(0),
          weighted(std::move(made)) {}
    std::mutex computing;  // one computation at a time on the graph
    Graph graph;
    std::vector<int> old_id;  // the caller's id of each engine vertex; empty: the same
    // Read without the lock while another thread may be computing on the graph.
    const std::int64_t vertices;
    const std::int64_t edges;
    const int columns;
    std::unique_ptr<weighted_input> weighted;

    // Builds the graph, renumbered where that pays.
    static std::unique_ptr<impl> from(edge_list list);
};

namespace {

constexpr int landmarks_wanted = 10;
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

// Back in the caller's ids: the whole graph's eccentricities in id order, or a
// component's vertex ids mapped and the two put in ascending id order.
void in_callers_ids(result& r, const std::vector<int>& old_id) {
    if (old_id.empty()) return;
    if (r.vertex_ids.empty()) {
        r.eccentricity = in_old_numbering(r.eccentricity, old_id);
        return;
    }
    std::vector<std::pair<int, int>> rows;  // (id, eccentricity)
    rows.reserve(r.vertex_ids.size());
    for (std::size_t i = 0; i < r.vertex_ids.size(); ++i)
        rows.emplace_back(old_id[static_cast<std::size_t>(r.vertex_ids[i])], r.eccentricity[i]);
    std::sort(rows.begin(), rows.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.vertex_ids[i] = rows[i].first;
        r.eccentricity[i] = rows[i].second;
    }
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

[[noreturn]] void id_out_of_range(std::size_t index, std::int64_t id) {
    throw input_error("pair at index " + std::to_string(index) + ": vertex id " + std::to_string(id) +
                      " is out of range (0 to " + std::to_string(largest_id) + ")");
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

template <typename End>
edge_list pairs_of_ends(std::span<const End> first, std::span<const End> second, std::optional<std::int64_t> vertex_count) {
    if (first.size() != second.size())
        throw input_error("the arrays of ends differ in length: " + std::to_string(first.size()) + " and " +
                          std::to_string(second.size()));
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

// Settles every vertex of graph and reads the results; ids maps them back when graph is
// a component.
result settle(Graph& graph, const compute_options& options, std::vector<int> ids) {
    graph.set_method(engine_method(options.method));
    graph.set_threads(options.threads == 0 ? available_cores() : options.threads);
    graph.set_progress_listener(engine_listener(options));
    if (graph.vertex_num > 0) {
        graph.create_landmark(std::min(landmarks_wanted, graph.vertex_num));
        graph.compute_ecc();
    }
    graph.set_progress_listener({});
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
    r.vertex_ids = std::move(ids);
    r.vertex_count = graph.vertex_num;
    r.edge_count = graph.edge_count();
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
    if (options.center) r.center = ids_at(r, r.radius);
    if (options.periphery) r.periphery = ids_at(r, r.diameter);
    if (options.answer == answer::extremes) {
        std::vector<int>().swap(r.eccentricity);
        std::vector<int>().swap(r.vertex_ids);
    }
}

// Where vertex id's eccentricity stands in r.
std::size_t place_of(const result& r, std::int64_t id, bool component_only) {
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
    return settle(component, options, std::move(part.ids));
}

}  // namespace

std::unique_ptr<input_graph::impl> input_graph::impl::from(edge_list list) {
    const int columns = list.columns;
    // Checked before renumbering takes anything, as the build itself would check.
    Graph::require_room_for(list.vertex_num, list.edges.size());
    std::vector<int> old_id;
    if (renumbering_pays(list.vertex_num, list.edges)) old_id = renumber_by_search(list);
    Graph graph = build(std::move(list));
    return std::make_unique<impl>(std::move(graph), std::move(old_id), columns);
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
    return input_graph(impl::from(std::move(list)));
}

input_graph input_graph::from_ends(std::span<const std::int64_t> first, std::span<const std::int64_t> second,
                                   std::optional<std::int64_t> vertex_count) {
    return input_graph(impl::from(pairs_of_ends(first, second, vertex_count)));
}

input_graph input_graph::from_ends(std::span<const std::int32_t> first, std::span<const std::int32_t> second,
                                   std::optional<std::int64_t> vertex_count) {
    return input_graph(impl::from(pairs_of_ends(first, second, vertex_count)));
}

input_graph input_graph::read(const std::string& path, const progress_callback& on_progress) {
    const read_progress on_read = bytes_listener(on_progress);
    edge_list list = path == "-" ? read_edge_list(STDIN_FILENO, "standard input", on_read) : read_edge_list(path, on_read);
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
    in_callers_ids(computed, graph.impl_->old_id);
    answer_as_asked(computed, options);
    return computed;
}

result compute(input_graph&& graph, const compute_options& options) {
    input_graph taken = std::move(graph);
    stop_if_asked(options);
    if (!taken.impl_) return {};
    if (taken.impl_->weighted) return compute_weighted(*taken.impl_->weighted, options);
    const std::vector<int> old_id = std::move(taken.impl_->old_id);
    result computed = options.largest_component
                          ? settle_largest_component(taken.impl_->graph, old_id, options,
                                                     [&taken] { taken = input_graph(); })
                          : settle(taken.impl_->graph, options, {});
    in_callers_ids(computed, old_id);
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
