// Vertices that no landmark reaches lie in components without a landmark, where no
// bound says anything: each needs its eccentricity measured, a search over its
// component. The plain path runs those searches one by one. The batched path measures
// a component's vertices in bit-parallel passes over small balls of them, which on a
// component of a small world costs a few searches per pass of 128; it goes on one by
// one where the first pass shows no gain (long paths) and on components too small to
// be worth a pass.
#include <algorithm>

#include "graph.h"
#include "refine_step.h"

namespace ecc {

namespace {

// Progress is reported after this many vertices measured one by one.
constexpr std::int64_t searches_between_reports = 256;
constexpr std::size_t min_component_for_passes = 64;

}  // namespace

bool Graph::reached_by_landmark(int v) const {
    for (int j = 0; j < landmark_num; ++j)
        if (landmark_dist[static_cast<std::size_t>(j)][static_cast<std::size_t>(v)] != not_reached) return true;
    return false;
}

void Graph::settle_measured(int v, int eccentricity) {
    settled_ += static_cast<std::uint64_t>(settle_source(vertices[static_cast<std::size_t>(v)], eccentricity));
}

void Graph::settle_alone(int v) {
    const std::size_t count = search_from(v);
    settle_measured(v, space_.dist[static_cast<std::size_t>(space_.queue[count - 1])]);
    clear_search(count);
    if (++stats_.unreached_searches % searches_between_reports == 0) report_refinement(0);
}

void Graph::settle_unreached() {
    std::vector<bool> done(static_cast<std::size_t>(vertex_num), false);
    for (int i = 0; i < vertex_num; ++i) {
        if (done[static_cast<std::size_t>(i)] || reached_by_landmark(i)) continue;
        if (mode_ == refine_mode::plain) {
            settle_alone(i);
            continue;
        }
        settle_component(i);
        for (const int v : batch_.component) done[static_cast<std::size_t>(v)] = true;
    }
}

void Graph::settle_component(int first) {
    // The first vertex's search finds the component, and its own eccentricity.
    const std::size_t size = search_from(first);
    const int first_ecc = space_.dist[static_cast<std::size_t>(space_.queue[size - 1])];
    std::vector<int>& component = batch_.component;
    component.assign(space_.queue.begin(), space_.queue.begin() + static_cast<std::ptrdiff_t>(size));
    clear_search(size);
    settle_measured(first, first_ecc);
    ++stats_.unreached_searches;

    std::vector<int>& rest = batch_.unsettled;
    rest.assign(component.begin() + 1, component.end());
    // No distance in the component exceeds twice the first vertex's eccentricity.
    if (rest.size() < min_component_for_passes || 2 * static_cast<std::int64_t>(first_ecc) > multi_search::max_distance) {
        for (const int v : rest) settle_alone(v);
        return;
    }
    std::sort(component.begin(), component.end());
    std::int64_t component_edges = 0;
    for (const int v : component) component_edges += vertices[static_cast<std::size_t>(v)].degree;
    batch_.slot.resize(static_cast<std::size_t>(vertex_num), -1);
    gather_nearby(rest);
    std::vector<int>& farthest = batch_.farthest;
    for (std::size_t begin = 0; begin < rest.size(); begin += max_batch_) {
        const std::size_t width = std::min(max_batch_, rest.size() - begin);
        const std::span<const int> ball(rest.data() + begin, width);
        farthest.assign(width, 0);
        const std::int64_t work = spread_bit_search().run(graph_view(), ball, component, component_edges, nullptr, 0,
                                                          nullptr, farthest.data());
        for (std::size_t i = 0; i < width; ++i) settle_measured(ball[i], farthest[i]);
        stats_.searches += static_cast<std::int64_t>(width);
        stats_.unreached_searches += static_cast<std::int64_t>(width);
        report_refinement(0);
        // A pass that reads as much as its searches one by one would is not repeated.
        if (4 * work >= 3 * static_cast<std::int64_t>(width) * component_edges) {
            for (std::size_t i = begin + width; i < rest.size(); ++i) settle_alone(rest[i]);
            return;
        }
    }
}

}  // namespace ecc
