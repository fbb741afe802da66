// The weighted graphs behind the public interface. Renumbering in search order is taken
// where the hop graphs take it (renumbering_pays): on the Bay Area road network it made
// the radix heap's searches about 3 % faster and the binary heap's 15 %, for about a
// search's time once; the results are put back in the caller's ids before they are
// returned. The largest component is taken out as a neighbour array of its own, its
// vertices numbered in the caller's id order.
#include "weighted.h"

#include <algorithm>

#include "input/memory_budget.h"
#include "input/renumber.h"
#include "weighted/weighted_eccentricities.h"
#include "weighted/weights.h"

namespace ecc {

namespace {

// The list is taken by value because renumbering rewrites its ids. The exact units are worked out
// first and matched to the pairs by position, so nothing between here and the building of the
// graph may reorder or drop a pair.
template <typename Weight>
std::unique_ptr<weighted_input> made(edge_list list, std::span<const Weight> weights) {
    // Weight k belongs to pair k, so unequal lengths leave no way to match them.
    if (weights.size() != list.edges.size())
        throw input_error("the arrays of ends and weights differ in length: " + std::to_string(list.edges.size()) +
                          " and " + std::to_string(weights.size()));
    exact_weights exact;
    if constexpr (std::is_same_v<Weight, double>)
        exact = exact_decimal_weights(list.edges, weights, list.vertex_num);
    else
        exact = exact_integer_weights(list.edges, weights, list.vertex_num);
    auto input = std::make_unique<weighted_input>();
    input->decimals = exact.decimals;
    // From here on the list holds engine ids, and both the graph and pairs_at must be built from
    // it in that state. When the ids are left alone old_id stays empty, which callers_id and the
    // compute functions read as no change.
    if (renumbering_pays(list.vertex_num, list.edges)) input->old_id = renumber_by_search(list);
    // A pair joining a vertex to itself is not counted, while a repeat is: (0,1), (1,0), (2,2)
    // give 2.
    for (const auto& [u, v] : list.edges) input->edges += u != v;
    input->graph = build_weighted_csr(list.edges, exact.units, list.vertex_num);
    // Each joining pair counted at its smaller end, so that a component's count, repeats
    // included, is a sum over its vertices.
    input->pairs_at.assign(static_cast<std::size_t>(list.vertex_num), 0);
    // The pairs (0,1), (1,0), (1,2) give the counts 2, 1, 0. Over the whole graph the counts sum
    // to edges, since both loops skip the same pairs.
    for (const auto& [u, v] : list.edges)
        if (u != v) ++input->pairs_at[static_cast<std::size_t>(std::min(u, v))];
    return input;
}

// A computation's graph: the whole one, or its largest component with the caller's id of
// each of its vertices.
struct computed_graph {
    const weighted_csr* graph = nullptr;
    weighted_csr part;
    // Empty for the whole graph, and the code below tests this to tell the two cases apart. The
    // ascending order is what lets compute_weighted look an id up by binary search.
    std::vector<int> ids;  // with the component: the caller's ids, ascending
    std::int64_t edges = 0;
};

int callers_id(const weighted_input& input, int v) {
    return input.old_id.empty() ? v : input.old_id[static_cast<std::size_t>(v)];
}

// Labels the components by breadth-first search, keeping the best so far, then copies the winner's
// rows under new numbers. Equal sizes are settled by the smallest caller's id, so that the choice
// does not depend on whether the input was renumbered.
computed_graph largest_component(const weighted_input& input, const compute_options& options) {
    const weighted_csr& g = input.graph;
    const auto n = static_cast<std::size_t>(g.vertex_num);
    // One int per vertex for label and one for queue, which holds a whole component at a time;
    // asked for before either is allocated.
    require_memory(bytes_for(n, 2 * sizeof(int)));
    std::vector<int> label(n, -1);
    std::vector<int> queue;
    int best = -1;
    std::size_t best_size = 0;
    int best_least_id = 0;
    int labels = 0;
    for (int s = 0; s < g.vertex_num; ++s) {
        if (label[static_cast<std::size_t>(s)] >= 0) continue;
        // The stop request is looked at once per component, not within a component's search.
        if (options.stop.stop_requested()) throw cancelled();
        queue.assign(1, s);
        label[static_cast<std::size_t>(s)] = labels;
        int least_id = callers_id(input, s);
        for (std::size_t head = 0; head < queue.size(); ++head)
            for (const int t : g.neighbours(queue[head]))
                if (label[static_cast<std::size_t>(t)] < 0) {
                    // Labelled when queued rather than when taken out, so a vertex enters the
                    // queue once and the queue's final length is the component's size.
                    label[static_cast<std::size_t>(t)] = labels;
                    least_id = std::min(least_id, callers_id(input, t));
                    queue.push_back(t);
                }
        // With components {0,5} and {2,3}, both of size 2, the one holding 0 wins whichever is met
        // first. The first component found beats the starting size of 0.
        if (queue.size() > best_size || (queue.size() == best_size && least_id < best_least_id)) {
            best = labels;
            best_size = queue.size();
            best_least_id = least_id;
        }
        ++labels;
    }
    computed_graph c;
    c.graph = &c.part;
    std::vector<std::pair<int, int>> members;  // (caller's id, engine id)
    for (int v = 0; v < g.vertex_num; ++v)
        if (label[static_cast<std::size_t>(v)] == best) members.emplace_back(callers_id(input, v), v);
    std::sort(members.begin(), members.end());
    // The labels have been read for the last time once members is filled. Entries of vertices
    // outside the component keep their old labels, which does no harm: a member's neighbours are
    // all members, so no other entry is read.
    std::vector<int>& place = label;  // reused: each member's new number
    // Members with the caller's ids 2, 5, 9 become 0, 1, 2.
    for (std::size_t i = 0; i < members.size(); ++i) place[static_cast<std::size_t>(members[i].second)] = static_cast<int>(i);
    weighted_csr& p = c.part;
    p.vertex_num = static_cast<int>(members.size());
    p.offset.assign(members.size() + 1, 0);
    std::vector<std::pair<int, std::int64_t>> arcs;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const int v = members[i].second;
        const auto targets = g.neighbours(v);
        const auto weights = g.weights(v);
        arcs.clear();
        for (std::size_t k = 0; k < targets.size(); ++k)
            arcs.emplace_back(place[static_cast<std::size_t>(targets[k])], weights[k]);
        // The new numbers follow the caller's ids, not the engine's, so a row copied as it stands
        // could come out of order. Sorting pairs keeps each weight with its target.
        std::sort(arcs.begin(), arcs.end());
        for (const auto& [t, w] : arcs) {
            p.target.push_back(t);
            p.weight.push_back(w);
        }
        // Row i ends where row i + 1 begins; the rows must therefore be appended in the order of
        // the new numbers.
        p.offset[i + 1] = p.target.size();
        c.ids.push_back(members[i].first);
        // Indexed by the engine id v, not by i. Both ends of a pair lie in the same component, so
        // each pair is counted exactly once.
        c.edges += input.pairs_at[static_cast<std::size_t>(v)];
    }
    return c;
}

// Borrows the input's graph without copying it, so the input must outlive the result; ids stays
// empty.
computed_graph whole(const weighted_input& input) {
    computed_graph c;
    c.graph = &input.graph;
    c.edges = input.edges;
    return c;
}

weighted_outcome settled(const computed_graph& c, weighted_request request, const compute_options& options) {
    request.threads = options.threads == 0 ? available_cores() : options.threads;
    // With nobody to report to and no stop possible, the engine gets no callback. The stop is
    // checked before the progress report, and throwing from the callback is how a run is ended
    // early.
    if (options.on_progress || options.stop.stop_possible()) {
        request.on_round = [&options](bool landmarks, std::uint64_t done, std::uint64_t total, std::int64_t searches) {
            if (options.stop.stop_requested()) throw cancelled();
            if (!options.on_progress) return;
            progress p;
            p.what = landmarks ? progress::stage::landmarks : progress::stage::settling;
            p.done = done;
            p.total = total;
            p.searches = searches;
            options.on_progress(p);
        };
    }
    return weighted_eccentricities(*c.graph, request);
}

// The components of what was computed and where r and d lie in them, from the settled
// vertices (every vertex whose eccentricity is r or d is settled when this is asked).
component_facts facts_of(const weighted_csr& g, const weighted_outcome& out) {
    // Here a label marks a vertex as visited and no more, so 0 serves every component. A vertex
    // without neighbours counts as a component of size 1.
    component_facts facts;
    std::vector<int> label(static_cast<std::size_t>(g.vertex_num), -1);
    std::vector<int> queue;
    for (int s = 0; s < g.vertex_num; ++s) {
        if (label[static_cast<std::size_t>(s)] >= 0) continue;
        queue.assign(1, s);
        label[static_cast<std::size_t>(s)] = 0;
        bool radius_here = false, diameter_here = false;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const auto v = static_cast<std::size_t>(queue[head]);
            // An eccentricity is compared where the vertex is settled; elsewhere its entry is not
            // taken as an answer.
            radius_here = radius_here || (out.settled[v] && out.eccentricity[v] == out.radius);
            diameter_here = diameter_here || (out.settled[v] && out.eccentricity[v] == out.diameter);
            for (const int t : g.neighbours(queue[head]))
                if (label[static_cast<std::size_t>(t)] < 0) {
                    label[static_cast<std::size_t>(t)] = 0;
                    queue.push_back(t);
                }
        }
        const auto size = static_cast<std::int64_t>(queue.size());
        ++facts.count;
        facts.largest = std::max(facts.largest, size);
        // Where r is reached in components of 2 and of 7 vertices, this ends as 7.
        if (radius_here) facts.radius_within = std::max(facts.radius_within, size);
        if (diameter_here) facts.diameter_within = std::max(facts.diameter_within, size);
    }
    return facts;
}

result weighted_result(const weighted_input& input, const computed_graph& c, const weighted_outcome& out) {
    result r;
    r.weighted = true;
    r.decimals = input.decimals;
    // The hop fields are set to -1, as a weighted run's answers go in the distance fields.
    r.radius = r.diameter = -1;
    r.vertex_count = c.graph->vertex_num;
    r.edge_count = c.edges;
    r.vertex_ids.assign(c.ids.begin(), c.ids.end());
    r.work.searches = out.searches;
    r.work.landmark_searches = out.landmark_searches;
    r.work.bound_searches = out.bound_searches;
    return r;
}

// The caller's ids of the settled vertices whose eccentricity is value, ascending.
std::vector<std::int64_t> ids_at(const weighted_input& input, const computed_graph& c, const weighted_outcome& out,
                                 std::int64_t value) {
    std::vector<std::int64_t> ids;
    for (int v = 0; v < c.graph->vertex_num; ++v) {
        const auto i = static_cast<std::size_t>(v);
        if (out.settled[i] && out.eccentricity[i] == value)
            ids.push_back(c.ids.empty() ? callers_id(input, v) : c.ids[i]);
    }
    // On a renumbered whole graph the loop meets the vertices in engine order, which need not be
    // the caller's.
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

std::vector<std::pair<int, int>> weighted_pairs(const weighted_input& input) {
    std::vector<std::pair<int, int>> listed;
    const weighted_csr& g = input.graph;
    for (int u = 0; u < g.vertex_num; ++u)
        for (const int w : g.neighbours(u)) {
            // An edge stands in the rows of both its ends, and this keeps one of the two. The test
            // is on engine ids, whose order may differ from the caller's: engine 3 and 8 standing
            // for 20 and 4 are listed as (4, 20).
            if (w <= u) continue;
            const int a = callers_id(input, u), b = callers_id(input, w);
            listed.emplace_back(std::min(a, b), std::max(a, b));
        }
    std::sort(listed.begin(), listed.end());
    return listed;
}

std::unique_ptr<weighted_input> make_weighted_input(edge_list list, std::span<const std::int64_t> weights) {
    return made(std::move(list), weights);
}

std::unique_ptr<weighted_input> make_weighted_input(edge_list list, std::span<const double> weights) {
    return made(std::move(list), weights);
}

result compute_weighted(const weighted_input& input, const compute_options& options) {
    const computed_graph c = options.largest_component ? largest_component(input, options) : whole(input);
    weighted_request request;
    request.what = options.answer == answer::extremes ? weighted_request::kind::extremes
                                                      : weighted_request::kind::every_vertex;
    // Every vertex whose eccentricity is r or d settled, for the components' facts.
    request.center = request.periphery = true;
    const weighted_outcome out = settled(c, request, options);
    result r = weighted_result(input, c, out);
    r.components = facts_of(*c.graph, out);
    r.largest_component = options.largest_component;
    r.distance_radius = out.radius;
    r.distance_diameter = out.diameter;
    if (options.center) r.center = ids_at(input, c, out, out.radius);
    if (options.periphery) r.periphery = ids_at(input, c, out, out.diameter);
    if (options.answer == answer::extremes) {
        // This answer has no value per vertex, so a component's ids would have nothing to stand
        // beside.
        r.vertex_ids.clear();
    } else if (c.ids.empty() && !input.old_id.empty()) {
        // The engine's order is put back into the caller's. The other case needs no such step: a
        // component's values already run parallel to vertex_ids, and without renumbering the
        // position is the caller's id.
        r.distance_eccentricity = in_old_numbering(out.eccentricity, input.old_id);
    } else {
        r.distance_eccentricity = out.eccentricity;
    }
    return r;
}

result compute_weighted(const weighted_input& input, std::span<const std::int64_t> vertices,
                        const compute_options& options) {
    const computed_graph c = options.largest_component ? largest_component(input, options) : whole(input);
    weighted_request request;
    request.what = weighted_request::kind::chosen;
    // The caller's ids on the computed graph's numbering.
    std::vector<int> engine_id;
    // Inverts old_id: 2, 0, 1 gives engine_id 1, 2, 0. A component needs no inverse, as its sorted
    // ids are searched directly.
    if (c.ids.empty() && !input.old_id.empty()) {
        engine_id.resize(input.old_id.size());
        for (std::size_t v = 0; v < input.old_id.size(); ++v) engine_id[static_cast<std::size_t>(input.old_id[v])] = static_cast<int>(v);
    }
    for (const std::int64_t id : vertices) {
        if (!c.ids.empty()) {
            // Among the ids 2, 5, 9, asking for 5 gives position 1, while asking for 7 lands on 9
            // and is refused. The bad ids are all refused before any search starts.
            const auto at = std::lower_bound(c.ids.begin(), c.ids.end(), id);
            if (at == c.ids.end() || *at != id)
                throw input_error("vertex " + std::to_string(id) + " is not in the largest component");
            request.chosen.push_back(static_cast<int>(at - c.ids.begin()));
            continue;
        }
        // Checked at 64 bits, before the cast to int below could change the value.
        if (id < 0 || id >= c.graph->vertex_num)
            throw input_error("vertex " + std::to_string(id) + " is not in the graph (ids 0 to " +
                              std::to_string(c.graph->vertex_num - 1) + ")");
        request.chosen.push_back(engine_id.empty() ? static_cast<int>(id) : engine_id[static_cast<std::size_t>(id)]);
    }
    const weighted_outcome out = settled(c, request, options);
    result r = weighted_result(input, c, out);
    r.vertex_ids.clear();
    // Just the chosen vertices were asked for, so r and d are given as -1 and the components'
    // facts, which need those settled, are not gathered.
    r.distance_radius = r.distance_diameter = -1;
    // One value per id asked, in the order asked, a repeated id getting its value again.
    for (const int v : request.chosen) r.distance_eccentricity.push_back(out.eccentricity[static_cast<std::size_t>(v)]);
    return r;
}

}  // namespace ecc
