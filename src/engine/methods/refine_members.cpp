// Refinement from the members' side. A source changes a member's bounds only through
// their distance, the source's distance from the landmark and the member's own bounds,
// and distance is symmetric: one bit-parallel pass from a set of members yields their
// distances to a whole run of sources at once. Where sources lie far apart (grids,
// long paths) a pass from the sources costs nearly one search per source, while a pass
// from a few hundred pending members serves thousands of sources.
//
// The result is that of the sources applied one at a time: nothing in a group changes
// a source's bounds but its own turn, when it takes its eccentricity, so each member
// can run through the sources by itself, and the sources' eccentricities can be
// measured afterwards, for those actually applied. The group stops after the source
// that settled its last pending member, exactly where the plain path stops.
#include <algorithm>
#include <limits>

#include "graph/graph.h"
#include "graph/refine_step.h"
#include "methods/group_refinement.h"

namespace ecc {

namespace {

// Runs of sources served from the members' side: at least this long, and growing up
// to the largest as a group goes on, like the batches.
constexpr std::size_t min_member_run = 32;
constexpr std::size_t max_member_chunk = std::size_t{1} << 16;

}  // namespace

std::size_t group_refinement::try_member_run(int group, std::size_t k, std::size_t last, std::vector<int>& pending,
                                             std::int64_t component_edges, double source_cost,
                                             std::size_t member_budget, member_side& side, std::int64_t& work) {
    const std::vector<Val>& order = graph_.landmark_order[static_cast<std::size_t>(group)];
    const bool forced = graph_.members_forced_;
    const std::size_t passes = (pending.size() + graph_.max_batch_ - 1) / graph_.max_batch_;
    const std::size_t member_width = std::min(graph_.max_batch_, pending.size());
    const std::size_t count = std::min({std::max(side.chunk, 2 * pending.size()), last - k,
                                        std::max<std::size_t>(1, member_budget / member_width)});
    const double members_side = static_cast<double>(passes) * side.member_pass_cost;
    // The group may settle long before the run's end, and a run's passes from the
    // members are paid whole: weigh them against no more sources than the group has
    // used so far (a group that has gone k sources tends to need about as many more).
    const double sources_side = static_cast<double>(std::min(count, std::max(k, min_member_run))) * source_cost;
    // Weighing a run reads its sources' bounds: after a run turned down, the next one is
    // weighed only a quarter of a run later.
    side.retry_at = k + count / 4;
    if (!forced && (count < min_member_run || members_side >= sources_side)) return 0;
    std::size_t unknown = 0;
    for (std::size_t j = 0; j < count; ++j)
        unknown += is_settled(graph_.vertices[static_cast<std::size_t>(order[k + j].id)]) ? 0 : 1;
    const auto ecc_passes = static_cast<double>((unknown + graph_.max_batch_ - 1) / graph_.max_batch_);
    if (!forced && members_side + ecc_passes * side.ecc_pass_cost >= sources_side) return 0;

    for (const int m : pending) graph_.passes_.slot[static_cast<std::size_t>(m)] = -1;
    member_costs costs;
    const std::size_t applied =
        refine_by_members(group, k, count, unknown, pending, component_edges,
                          forced ? std::numeric_limits<double>::infinity() : sources_side, costs);
    work = costs.member_work + costs.ecc_work;
    side.member_pass_cost = static_cast<double>(costs.member_work) / static_cast<double>(costs.member_passes);
    side.ecc_pass_cost = costs.ecc_passes > 0
                             ? static_cast<double>(costs.ecc_work) / static_cast<double>(costs.ecc_passes)
                             : std::max(side.ecc_pass_cost, side.member_pass_cost);
    if (applied > 0) {
        side.chunk = std::min(max_member_chunk, 2 * count);
        return applied;
    }
    for (std::size_t i = 0; i < pending.size(); ++i)
        graph_.passes_.slot[static_cast<std::size_t>(pending[i])] = static_cast<int>(i);
    return 0;
}

// One pass from the members to the run's sources, which slot marks with their place in
// the run; their distances go to distances_.
void group_refinement::search_from_members(std::span<const int> members, std::size_t count,
                                           std::int64_t component_edges, member_costs& costs) {
    farthest_.assign(members.size(), 0);
    distances_.assign(members.size() * count, multi_search::unreached);
    costs.member_work +=
        graph_.spread_bit_search().run(graph_.graph_view(), members, graph_.passes_.component, component_edges,
                                       graph_.passes_.slot.data(), count, distances_.data(), farthest_.data(), count);
    costs.member_work += static_cast<std::int64_t>(members.size() * count);
    ++costs.member_passes;
    graph_.stats_.member_searches += static_cast<std::int64_t>(members.size());
}

// Each member runs through the sources order[k ..] in order, from the distances of the
// last pass. A member that is itself one of the sources settles at its turn, at its
// eccentricity; that is measured later, and written with the other sources' bounds.
// Returns how many members it settled otherwise; needed rises to the number of sources
// the last of them took, and all_settled falls when one is left unmatched.
std::uint64_t group_refinement::replay_members(std::span<const int> members, const std::vector<Val>& order,
                                               std::size_t k, std::size_t count,
                                               const std::vector<int>& landmark_distance, std::size_t& needed,
                                               bool& all_settled) {
    std::uint64_t settled = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto m = static_cast<std::size_t>(members[i]);
        const std::uint16_t* const row = distances_.data() + i * count;
        const int reach = landmark_distance[m];
        const std::size_t own = graph_.passes_.slot[m] >= 0 ? static_cast<std::size_t>(graph_.passes_.slot[m]) : count;
        int lower = graph_.vertices[m].ecc_lower;
        int upper = graph_.vertices[m].ecc_upper;
        std::size_t j = 0;
        for (; j < count && j != own && lower != upper; ++j) {
            const int t = row[j] == multi_search::unreached ? not_reached : row[j];
            tighten_bounds(lower, upper, t, order[k + j].value, reach);
        }
        if (j == own && own < count && lower != upper) {
            needed = std::max(needed, own + 1);
            continue;
        }
        graph_.vertices[m].ecc_lower = lower;
        graph_.vertices[m].ecc_upper = upper;
        if (lower == upper) {
            needed = std::max(needed, j);
            ++settled;
        } else {
            all_settled = false;
        }
    }
    return settled;
}

// The sources order[k .. k + applied) not settled yet take their eccentricity, measured
// in passes over balls of them.
void group_refinement::settle_run_sources(const std::vector<Val>& order, std::size_t k, std::size_t applied,
                                          std::int64_t component_edges, member_costs& costs) {
    std::vector<int>& unsettled = unsettled_;
    unsettled.clear();
    for (std::size_t j = 0; j < applied; ++j)
        if (!is_settled(graph_.vertices[static_cast<std::size_t>(order[k + j].id)]))
            unsettled.push_back(order[k + j].id);
    graph_.gather_nearby(unsettled);
    std::vector<int>& farthest = farthest_;
    farthest.assign(unsettled.size(), 0);
    for (std::size_t first = 0; first < unsettled.size(); first += graph_.max_batch_) {
        const std::size_t width = std::min(graph_.max_batch_, unsettled.size() - first);
        costs.ecc_work += graph_.spread_bit_search().run(
            graph_.graph_view(), std::span<const int>(unsettled.data() + first, width), graph_.passes_.component,
            component_edges, nullptr, 0, nullptr, farthest.data() + first);
        ++costs.ecc_passes;
    }
    for (std::size_t i = 0; i < unsettled.size(); ++i)
        graph_.settled_ += static_cast<std::uint64_t>(
            settle_source(graph_.vertices[static_cast<std::size_t>(unsettled[i])], farthest[i]));
    graph_.stats_.searches += static_cast<std::int64_t>(unsettled.size());
    graph_.stats_.member_measured_sources += static_cast<std::int64_t>(unsettled.size());
}

std::size_t group_refinement::refine_by_members(int group, std::size_t k, std::size_t count,
                                                std::size_t unsettled_sources, std::vector<int>& pending,
                                                std::int64_t component_edges, double affordable, member_costs& costs) {
    const std::vector<Val>& order = graph_.landmark_order[static_cast<std::size_t>(group)];
    const std::vector<int>& landmark_distance = graph_.landmark_dist[static_cast<std::size_t>(group)];
    std::vector<int>& slot = graph_.passes_.slot;

    graph_.gather_nearby(pending);
    for (std::size_t j = 0; j < count; ++j) slot[static_cast<std::size_t>(order[k + j].id)] = static_cast<int>(j);
    auto clear_slots = [&] {
        for (std::size_t j = 0; j < count; ++j) slot[static_cast<std::size_t>(order[k + j].id)] = -1;
    };

    // The first pass shows what a pass costs here; if the whole run would cost more than
    // the sources' own searches, it is given up before anything is changed.
    const std::size_t pending_count = pending.size();
    const std::size_t passes = (pending_count + graph_.max_batch_ - 1) / graph_.max_batch_;
    const std::size_t ecc_passes = (unsettled_sources + graph_.max_batch_ - 1) / graph_.max_batch_;
    const std::span<const int> first_members(pending.data(), std::min(graph_.max_batch_, pending_count));
    search_from_members(first_members, count, component_edges, costs);
    if (static_cast<double>(passes + ecc_passes) * static_cast<double>(costs.member_work) >= affordable) {
        clear_slots();
        return 0;
    }

    std::size_t needed = 0;  // sources up to the one that settles the last member
    bool all_settled = true;
    std::uint64_t members_settled =
        replay_members(first_members, order, k, count, landmark_distance, needed, all_settled);
    for (std::size_t first = first_members.size(); first < pending_count; first += graph_.max_batch_) {
        const std::span<const int> members(pending.data() + first, std::min(graph_.max_batch_, pending_count - first));
        search_from_members(members, count, component_edges, costs);
        members_settled += replay_members(members, order, k, count, landmark_distance, needed, all_settled);
    }
    clear_slots();
    graph_.settled_ += members_settled;
    // Only the sources up to the stopping point are measured: the others are never
    // applied. Nothing in this group reads their bounds meanwhile but their own turn.
    const std::size_t applied = all_settled ? needed : count;
    settle_run_sources(order, k, applied, component_edges, costs);

    graph_.stats_.member_served_sources += static_cast<std::int64_t>(applied);
    graph_.stats_.discarded_sources += static_cast<std::int64_t>(count - applied);
    std::erase_if(pending, [this](int m) { return is_settled(graph_.vertices[static_cast<std::size_t>(m)]); });
    count_applied(group, applied);
    return applied;
}

}  // namespace ecc
