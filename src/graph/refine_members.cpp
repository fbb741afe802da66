// Refinement from the members' side. A source that is already settled contributes
// nothing but its distances to the pending members: its own bounds stay as they are.
// Distance is symmetric, so one bit-parallel pass from a set of members yields their
// distances to a whole run of such sources at once. Where sources lie far apart (grids,
// long paths) a pass from the sources costs nearly one search per source, while a pass
// from a few hundred pending members serves thousands of sources.
//
// The result is that of the sources applied one at a time: each member's bounds depend
// only on its own distances from the sources, in order, and a settled source is changed
// by nothing, so each member can run through the sources by itself. The group stops
// after the source that settled its last pending member, exactly where the plain path
// stops.
#include <algorithm>

#include "graph.h"
#include "refine_step.h"

namespace ecc {

// A pass costs about as many plain searches as the distinct distances at which it
// reaches a vertex, which is the spread of its sources' distances: members taken in id
// order may span a whole region of a grid, members taken nearest first from one of them
// span a small ball.
void Graph::gather_nearby(std::vector<int>& pending) {
    std::vector<int>& slot = batch_.slot;
    std::vector<int>& arranged = batch_.previous;
    arranged.clear();
    for (std::size_t i = 0; i < pending.size(); ++i) slot[static_cast<std::size_t>(pending[i])] = static_cast<int>(i);
    for (const int seed : pending) {
        if (slot[static_cast<std::size_t>(seed)] < 0) continue;
        const std::size_t wanted = std::min(max_batch_, pending.size() - arranged.size());
        const std::size_t reached = explore(seed, slot.data(), wanted);
        for (std::size_t i = 0; i < reached; ++i) {
            const auto v = static_cast<std::size_t>(space_.queue[i]);
            if (slot[v] < 0) continue;
            arranged.push_back(static_cast<int>(v));
            slot[v] = -1;
        }
        clear_search(reached);
    }
    pending.swap(arranged);
}

std::size_t Graph::refine_by_members(int group, std::size_t k, std::size_t count, std::vector<int>& pending,
                                     std::int64_t component_edges, member_costs& costs) {
    const std::vector<Val>& order = landmark_order[static_cast<std::size_t>(group)];
    const std::vector<int>& landmark_distance = landmark_dist[static_cast<std::size_t>(group)];
    const adjacency_view graph{adjacency_.data(), offsets_.data()};
    std::vector<int>& slot = batch_.slot;
    batch_.search.reserve(static_cast<std::size_t>(vertex_num), (max_batch_ + 63) / 64);

    // Eccentricities first: every source is at its own by its turn, so the members'
    // replay below needs them, and the searches from the members cannot give them.
    std::vector<int>& unsettled = batch_.unsettled;
    unsettled.clear();
    for (std::size_t j = 0; j < count; ++j) {
        const int s = order[k + j].id;
        if (!is_settled(vertices[static_cast<std::size_t>(s)])) unsettled.push_back(s);
    }
    gather_nearby(unsettled);
    std::vector<int>& farthest = batch_.farthest;
    farthest.assign(unsettled.size(), 0);
    for (std::size_t first = 0; first < unsettled.size(); first += max_batch_) {
        const std::size_t width = std::min(max_batch_, unsettled.size() - first);
        costs.ecc_work += batch_.search.run(graph, std::span<const int>(unsettled.data() + first, width),
                                            batch_.component, component_edges, slot.data(), 0, nullptr,
                                            farthest.data() + first);
        ++costs.ecc_passes;
    }
    stats_.searches += static_cast<std::int64_t>(unsettled.size());
    stats_.member_measured_sources += static_cast<std::int64_t>(unsettled.size());
    gather_nearby(pending);

    for (std::size_t j = 0; j < count; ++j) slot[static_cast<std::size_t>(order[k + j].id)] = static_cast<int>(j);
    std::vector<int>& source_ecc = batch_.source_ecc;
    source_ecc.resize(count);
    for (std::size_t j = 0; j < count; ++j) source_ecc[j] = vertices[static_cast<std::size_t>(order[k + j].id)].ecc_lower;
    for (std::size_t i = 0; i < unsettled.size(); ++i)
        source_ecc[static_cast<std::size_t>(slot[static_cast<std::size_t>(unsettled[i])])] = farthest[i];

    const std::size_t pending_count = pending.size();
    std::size_t needed = 0;  // sources up to the one that settles the last member
    bool all_settled = true;
    std::uint64_t members_settled = 0;
    for (std::size_t first = 0; first < pending_count; first += max_batch_) {
        const std::size_t width = std::min(max_batch_, pending_count - first);
        const std::span<const int> members(pending.data() + first, width);
        farthest.assign(width, 0);
        batch_.distances.assign(width * count, multi_search::unreached);
        costs.member_work += batch_.search.run(graph, members, batch_.component, component_edges, slot.data(), count,
                                               batch_.distances.data(), farthest.data(), count);
        costs.member_work += static_cast<std::int64_t>(width * count);
        stats_.member_searches += static_cast<std::int64_t>(width);
        for (std::size_t i = 0; i < width; ++i) {
            const auto m = static_cast<std::size_t>(members[i]);
            const std::uint16_t* const row = batch_.distances.data() + i * count;
            const int reach = landmark_distance[m];
            // A member that is itself one of the sources takes its eccentricity then.
            const std::size_t own = slot[m] >= 0 ? static_cast<std::size_t>(slot[m]) : count;
            int lower = vertices[m].ecc_lower;
            int upper = vertices[m].ecc_upper;
            std::size_t j = 0;
            for (; j < count && lower != upper; ++j) {
                if (j == own) {
                    lower = upper = source_ecc[j];
                    continue;
                }
                const int t = row[j] == multi_search::unreached ? not_reached : row[j];
                tighten_bounds(lower, upper, t, order[k + j].value, reach);
            }
            vertices[m].ecc_lower = lower;
            vertices[m].ecc_upper = upper;
            if (lower == upper) {
                needed = std::max(needed, j);
                ++members_settled;
            } else {
                all_settled = false;
            }
        }
    }
    const std::size_t applied = all_settled ? needed : count;
    // The sources' own bounds: members among them were set above, at their turn; the
    // others are changed by nothing else in this group, so their turn can come now.
    for (std::size_t j = 0; j < applied; ++j)
        settled_ += static_cast<std::uint64_t>(settle_source(vertices[static_cast<std::size_t>(order[k + j].id)], source_ecc[j]));
    settled_ += members_settled;
    for (std::size_t j = 0; j < count; ++j) slot[static_cast<std::size_t>(order[k + j].id)] = -1;

    stats_.refinement_iterations += static_cast<std::int64_t>(applied);
    stats_.iterations_per_group[static_cast<std::size_t>(group)] += static_cast<std::int64_t>(applied);
    stats_.member_served_sources += static_cast<std::int64_t>(applied);
    stats_.discarded_sources += static_cast<std::int64_t>(count - applied);
    std::erase_if(pending, [this](int m) { return is_settled(vertices[static_cast<std::size_t>(m)]); });
    report_refinement(group);
    return applied;
}

}  // namespace ecc
