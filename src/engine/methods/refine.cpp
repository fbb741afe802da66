// Group refinement: groups are settled one after another in landmark order. For one
// group, searches start from the vertices of the group landmark's ranking, farthest
// first; after each, the search source gets both bounds set to its farthest distance,
// and every unmatched member the source reaches is tightened: the lower bound rises to
// the member's distance from the source, and unless that distance equals the upper
// bound, the upper bound falls to the larger of the new lower bound and (source's
// distance from the landmark + member's distance from the landmark). A group stops as
// soon as none of its members is unmatched. Only the unmatched members are kept in the
// working list: a source changes no member it does not reach, and a settled member never
// changes again, so the result is the same as passing over the whole group every time.
#include <algorithm>
#include <stdexcept>

#include "graph/graph.h"
#include "graph/refine_step.h"
#include "methods/group_refinement.h"

namespace ecc {

group_refinement::group_refinement(Graph& graph) : graph_(graph) {}

bool group_refinement::start_group(int group, group_run& run) {
    run = group_run{};
    run.group = group;
    for (const int m : graph_.groups[static_cast<std::size_t>(group)]) {
        const Vertex& v = graph_.vertices[static_cast<std::size_t>(m)];
        if (v.ecc_lower != v.ecc_upper) run.pending.push_back(m);
    }
    if (run.pending.empty()) return false;
    graph_.ranking(group);
    if (graph_.mode_ == refine_mode::batched) begin_group_run(run);
    return true;
}

std::int64_t group_refinement::advance_group(group_run& run) {
    // Vertices settled by other searches since the last step need no more.
    std::erase_if(run.pending, [this](int m) { return is_settled(graph_.vertices[static_cast<std::size_t>(m)]); });
    if (run.pending.empty()) return 0;
    if (graph_.mode_ == refine_mode::batched) return advance_group_batched(run);
    return refine_one(run.group, run.k++, run.pending);
}

void group_refinement::settle(int group) {
    group_run run;
    if (!start_group(group, run)) return;
    while (!run.pending.empty()) {
        const std::int64_t work = advance_group(run);
        // Over several processes the steps that follow depend on the work counted.
        if (graph_.distribution_ != nullptr && !graph_.distribution_->same_everywhere(work))
            throw std::logic_error("the processes' refinement steps differ");
    }
}

void group_refinement::count_applied(int group, std::size_t iterations) {
    // Told one by one, as the plain path tells them, once the state is whole: a listener
    // may end the run at any of them (the benchmarks do).
    for (std::size_t i = 0; i < iterations; ++i) {
        ++graph_.stats_.refinement_iterations;
        ++graph_.stats_.iterations_per_group[static_cast<std::size_t>(group)];
        graph_.report_refinement(group);
    }
}

std::int64_t group_refinement::refine_one(int group, std::size_t k, std::vector<int>& pending, const int* slot) {
    const std::vector<Val>& order = graph_.landmark_order[static_cast<std::size_t>(group)];
    if (k >= order.size()) throw std::logic_error("refinement ran out of sources");
    const Val source = order[k];
    const Vertex& measured = graph_.vertices[static_cast<std::size_t>(source.id)];
    const bool known = slot != nullptr && measured.ecc_lower == measured.ecc_upper;
    const std::size_t reached =
        known ? graph_.search_until(source.id, slot, pending.size()) : graph_.search_from(source.id);
    const int farthest =
        known ? measured.ecc_lower : graph_.space_.dist[static_cast<std::size_t>(graph_.space_.queue[reached - 1])];
    graph_.settled_ += settle_source(graph_.vertices[static_cast<std::size_t>(source.id)], farthest);
    graph_.settled_ += tighten_members(pending, graph_.vertices, graph_.space_.dist.data(), source.value,
                                       graph_.landmark_dist[static_cast<std::size_t>(group)]);
    std::int64_t work = 0;
    for (std::size_t i = 0; i < reached; ++i)
        work += graph_.vertices[static_cast<std::size_t>(graph_.space_.queue[i])].degree;
    graph_.clear_search(reached);
    ++graph_.stats_.refinement_iterations;
    ++graph_.stats_.iterations_per_group[static_cast<std::size_t>(group)];
    graph_.report_refinement(group);
    return work;
}

}  // namespace ecc
