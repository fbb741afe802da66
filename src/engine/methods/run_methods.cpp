// The Graph members that hand work to the methods: compute_ecc, which runs the chosen
// method over what the landmark phase left unmatched, and settle_unreached, which the
// landmark phase ends with. graph.h declares them with the rest of the Graph; they are
// defined here, a layer above it, because they make the methods' objects, so that no
// file of the graph layer includes a method.
//
// Unreached components (unreached.cpp measures their vertices): measuring every vertex
// costs a search per vertex of a component, which is quadratic: a road network of
// 300,000 vertices that no landmark reaches would take 300,000 searches, half an hour,
// where the bound-driven ones need a few thousand. So a component of a thousand vertices
// or more is settled as the method settles the rest of the graph, the first search's
// bounds to start from: by the default method's bound-driven searches and measuring
// passes where they pay (combined_refinement.h), or by the bound-driven searches alone
// (bound_refinement.h). A lattice, a tree or a path then takes a few hundred searches at
// most. The groups, which belong to the landmarks, measure every vertex.
#include <algorithm>
#include <memory>

#include "graph/graph.h"
#include "graph/refine_step.h"
#include "methods/bound_refinement.h"
#include "methods/combined_refinement.h"
#include "methods/group_refinement.h"

namespace ecc {

namespace {

constexpr std::size_t min_component_for_bounds = 1024;
constexpr int vertices_between_reports = 1 << 16;

}  // namespace

void Graph::compute_ecc(int group) { group_refinement(*this).settle(group); }

void Graph::compute_ecc() {
    if (method_ == ecc_method::bounds) bound_refinement(*this).run();
    if (method_ == ecc_method::automatic) {
        settle_landmark_trees();
        // Where every component was a tree nothing is left, and the method's storage, a few
        // arrays of every vertex, would be made for nothing.
        if (!std::all_of(vertices.begin(), vertices.end(), is_settled)) {
            bound_by_farthest_layers();
            combined_refinement(*this).run();
        }
    }
    group_refinement refinement(*this);
    for (int g = 0; g < landmark_num; ++g) refinement.settle(g);
}

// What settles the large components: the default method, or the bound-driven one,
// each made for the first component it settles (some 40 bytes a vertex of the graph).
struct Graph::component_methods {
    std::unique_ptr<combined_refinement> combined;
    std::unique_ptr<bound_refinement> bounds;
};

void Graph::settle_unreached() {
    std::vector<bool> done(static_cast<std::size_t>(vertex_num), false);
    component_methods methods;
    for (int i = 0; i < vertex_num; ++i) {
        // Told every so many vertices too: millions of isolated ones take no search to tell.
        if (i % vertices_between_reports == vertices_between_reports - 1) report_refinement(0);
        if (done[static_cast<std::size_t>(i)] || reached_by_landmark(i)) continue;
        if (mode_ == refine_mode::plain) {
            settle_alone(i);
            continue;
        }
        settle_component(i, methods);
        for (const int v : passes_.component) done[static_cast<std::size_t>(v)] = true;
    }
}

void Graph::settle_component(int first, component_methods& methods) {
    // The first vertex's search finds the component, and its own eccentricity.
    const std::size_t size = search_from(first);
    const int farthest = space_.queue[size - 1];
    const int first_ecc = space_.dist[static_cast<std::size_t>(farthest)];
    std::vector<int>& component = passes_.component;
    component.assign(space_.queue.begin(), space_.queue.begin() + static_cast<std::ptrdiff_t>(size));
    const bool like_the_rest =
        method_ != ecc_method::groups && mode_ == refine_mode::batched && size >= min_component_for_bounds;
    if (like_the_rest)
        for (const int v : component) {
            Vertex& record = vertices[static_cast<std::size_t>(v)];
            const int d = space_.dist[static_cast<std::size_t>(v)];
            record.ecc_lower = std::max({record.ecc_lower, d, first_ecc - d});
            record.ecc_upper = std::min(record.ecc_upper, first_ecc + d);
        }
    clear_search(size);
    settle_measured(first, first_ecc);
    ++stats_.unreached_searches;
    if (!like_the_rest) {
        measure_component(first_ecc);
        return;
    }
    // Counted as this phase's searches, not as the refinement's.
    const engine_stats before = stats_;
    if (method_ == ecc_method::automatic) {
        if (!methods.combined)
            methods.combined = std::make_unique<combined_refinement>(*this, bound_refinement::component_scope{});
        methods.combined->take_component(component, farthest);
        methods.combined->run();
    } else {
        if (!methods.bounds) methods.bounds = std::make_unique<bound_refinement>(*this, bound_refinement::component_scope{});
        methods.bounds->take_component(component, farthest);
        methods.bounds->run();
    }
    stats_.unreached_searches += stats_.searches - before.searches;
    stats_.bound_searches = before.bound_searches;
    stats_.measured_sources = before.measured_sources;
}

}  // namespace ecc
