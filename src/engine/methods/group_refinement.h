// Group refinement (refine.cpp, refine_batched.cpp, refine_members.cpp): the groups are
// settled one after another in landmark order, each by searches from its landmark's
// ranking, farthest first, until none of its members is unmatched. A group's run is
// resumable after every step, so that the default method (combined_refinement.h) can
// run other searches between its steps.
//
// The phase works on the bounds in the Graph's records; its own storage is what its
// batches record (a distance per source and pending member, within a budget) and the
// pending members' bounds while a batch is applied. It shares with the other phases
// the Graph's search spaces and its scratch of bit-parallel passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graph/graph.h"

namespace ecc {

class group_refinement {
public:
    // Takes the graph after its landmark phase.
    explicit group_refinement(Graph& graph);

    // What the members' side has cost in a group so far, in adjacency entries read per
    // pass, the next run's length, and where a run is weighed again.
    struct member_side {
        double member_pass_cost;
        double ecc_pass_cost;
        std::size_t chunk;
        std::size_t retry_at;
    };
    // A group's refinement in progress, resumable after every step, so that other
    // searches may run between its steps.
    struct group_run {
        int group = 0;
        std::vector<int> pending;  // unmatched members, ascending
        std::size_t k = 0;         // the next source's place in the landmark's ranking
        std::size_t last = 0;      // no source past the last pending member is needed
        std::size_t width = 1;
        std::size_t budget = 0;         // distances a batch may record
        std::size_t member_budget = 0;  // and a members' run
        bool batches_pay = true;
        bool distances_fit = true;
        bool source_cost_known = false;
        double source_cost = 0;
        std::size_t judged_width = 0;  // of the batch source_cost was last measured on
        member_side members{};
        std::int64_t component_edges = 0;
    };

    // Settles the group: steps until none of its members is unmatched.
    void settle(int group);
    // Starts a group's refinement; false, with nothing to do, when no member is unmatched.
    bool start_group(int group, group_run& run);
    // One step: a search, a batch or a members' run. Returns the adjacency entries it
    // read (with several threads, and the distances a batch recorded); the group is
    // settled once run.pending is empty.
    std::int64_t advance_group(group_run& run);

private:
    void begin_group_run(group_run& run);
    // The most sources a batch of the group may take now.
    std::size_t widest_batch(const group_run& run) const;
    std::int64_t advance_group_batched(group_run& run);
    // One search from order[k] of the group and its updates. A source already settled
    // is at its eccentricity, so when slot marks the pending members its search may end
    // once they are all reached.
    // Returns the adjacency entries its search read.
    std::int64_t refine_one(int group, std::size_t k, std::vector<int>& pending, const int* slot = nullptr);
    // Searches the sources order[k .. k + width) together, then applies them in order
    // until the group is settled; returns how many were applied. work: the adjacency
    // entries its passes read; waited: what the run waited for, the longest pass where a
    // narrow batch was cut among processes, else work.
    std::size_t refine_batch(int group, std::size_t k, std::size_t width, std::vector<int>& pending,
                             std::int64_t component_edges, std::int64_t& work, std::int64_t& waited);
    // Over several processes: the distances, farthest distances and work of a batch's
    // passes, from each pass's process to every other.
    void share_batch_passes(std::size_t width, std::size_t pass_width, std::size_t pending_count);
    // The sources a pass of a batch of width takes.
    std::size_t batch_pass_width(std::size_t width) const;
    // Fewer sources a pass gain little more: 16 sources took 36 ms a pass on dblp, 8 took 28.
    static constexpr std::size_t min_piece_sources = 8;
    // With slot marking the pending members, weighs serving a run of sources from
    // order[k] from the members' side against source_cost per source from their own, and
    // serves it when cheaper (or forced). Returns how many sources were applied; 0 when
    // none was, slot then marking the pending members again.
    std::size_t try_member_run(int group, std::size_t k, std::size_t last, std::vector<int>& pending,
                               std::int64_t component_edges, double source_cost, std::size_t member_budget,
                               member_side& side, std::int64_t& work);
    // Adjacency entries read by refine_by_members: its passes from the members, and its
    // passes measuring the eccentricities of sources not yet settled.
    struct member_costs {
        std::int64_t member_work = 0;
        std::size_t member_passes = 0;
        std::int64_t ecc_work = 0;
        std::size_t ecc_passes = 0;
    };
    // Serves the sources order[k .. k + count), unsettled_sources of them not settled, by
    // bit-parallel searches from the pending members, applies them as one search at a
    // time would, then measures the applied unsettled sources' eccentricities in passes
    // of their own; returns how many were applied. Returns 0, having changed nothing,
    // when its first pass shows that the run would read more than affordable adjacency
    // entries.
    std::size_t refine_by_members(int group, std::size_t k, std::size_t count, std::size_t unsettled_sources,
                                  std::vector<int>& pending, std::int64_t component_edges, double affordable,
                                  member_costs& costs);
    void search_from_members(std::span<const int> members, std::size_t count, std::int64_t component_edges,
                             member_costs& costs);
    std::uint64_t replay_members(std::span<const int> members, const std::vector<Val>& order, std::size_t k,
                                 std::size_t count, const std::vector<int>& landmark_distance, std::size_t& needed,
                                 bool& all_settled);
    void settle_run_sources(const std::vector<Val>& order, std::size_t k, std::size_t applied,
                            std::int64_t component_edges, member_costs& costs);
    // Counts and reports iterations that a batch or a members' run applied.
    void count_applied(int group, std::size_t iterations);

    Graph& graph_;
    // The group's passes mark the pending members in the Graph's pass scratch (slot)
    // and run over the group landmark's component, kept there too; the rest is theirs.
    std::vector<int> sources_;
    std::vector<int> farthest_;
    std::vector<std::uint16_t> distances_;  // source-major: distances_[i * pending + slot]
    std::vector<int> previous_;   // the pending list before a single search compacts it
    std::vector<int> unsettled_;  // sources whose eccentricities a batch of passes measures
    std::vector<int> lower_;      // bounds of the pending members while a batch is applied
    std::vector<int> upper_;
    std::vector<int> reach_;      // their distances from the group's landmark
    std::vector<std::int64_t> pass_work_;  // of each pass of a batch
    std::vector<std::size_t> own_turn_;    // of a pending member among a batch's sources
    std::vector<std::size_t> settled_at_;  // the source after which a member settled
};

}  // namespace ecc
