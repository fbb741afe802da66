// Batched group refinement. A group's search sources are known in advance (its
// landmark's ranking, in order), so many of them are searched in one bit-parallel pass
// over the graph. The pass records each source's distance to every pending member and
// each source's farthest distance; then the sources are applied one at a time, in order,
// with exactly the updates of the plain path, and the group stops where the plain path
// would stop; the rest of the batch is discarded. Batches start at one source and
// double, so a group that settles after one or two searches wastes little. Where a run
// of sources costs less served from the pending members' side (refine_members.cpp),
// it is served there.
//
// Every source of a batch lies in the component of the group's landmark (its distance
// from the landmark is not "not reached"), and so does every pending member, so each
// search of a batch reaches every member and the component is all a batch touches.
#include <algorithm>
#include <stdexcept>

#include "graph/graph.h"
#include "graph/refine_step.h"
#include "input/memory_budget.h"
#include "methods/group_refinement.h"

namespace ecc {

namespace {

// A batch records at most this many distances, or 64 per vertex on larger graphs: it
// narrows rather than exceed that. Eight per vertex held batches to a dozen sources in
// graph_.groups of 100,000 members (co-authorship graphs), three times slower than plain.
constexpr std::size_t distance_budget_floor = std::size_t{1} << 16;
constexpr std::size_t min_judged_batch = 8;
// A pass from the members records their distances to a run of sources: the longer the
// run, the fewer times each member is searched from. 32 distances a vertex, 64 bytes,
// let a group of a grid go through in one or two runs.
constexpr std::size_t member_distances_per_vertex = 32;
constexpr std::size_t first_member_chunk = 1024;
// A pass from many members reaches a vertex at several distances; until one is
// measured it is taken to cost this many plain searches.
constexpr double member_pass_guess = 8.0;

}  // namespace

void group_refinement::begin_group_run(group_run& run) {
    const std::vector<Val>& order = graph_.landmark_order[static_cast<std::size_t>(run.group)];
    const std::vector<int>& landmark_distance = graph_.landmark_dist[static_cast<std::size_t>(run.group)];
    graph_.passes_.slot.resize(static_cast<std::size_t>(graph_.vertex_num), -1);

    graph_.passes_.component.reserve(static_cast<std::size_t>(graph_.vertex_num));
    run.component_edges = graph_.reached_in(landmark_distance, graph_.passes_.component);

    run.last = order.size();
    run.k = 0;
    run.width = 1;
    // Per thread: each of its passes records its own sources' distances.
    const auto n = static_cast<std::size_t>(graph_.vertex_num);
    run.budget = std::max(distance_budget_floor, 64 * n) * graph_.round_lanes();
    run.member_budget = std::max(distance_budget_floor, member_distances_per_vertex * n);
    // Address space only, as with the frontiers: no outgrown copies left behind.
    const std::size_t room = std::max(run.budget, run.member_budget);
    if (distances_.capacity() < room) {
        require_memory(bytes_for(room, sizeof(std::uint16_t)));
        distances_.reserve(room);
    }
    // The group goes on one search at a time where batches do not pay: where sources
    // lie far apart (long paths, grids) a vertex is reached at as many distinct distances
    // as there are sources, and a batch costs as much as its searches one by one. Nor can
    // batches serve where a distance might not fit their 16 bits; none in the component
    // exceeds twice the landmark's farthest distance.
    const std::int64_t landmark_farthest = order.empty() ? 0 : order.front().value;
    run.batches_pay = 2 * landmark_farthest <= multi_search::max_distance;
    run.distances_fit = run.batches_pay;
    // What a source costs searched from its own side, in adjacency entries read; the
    // members' side is weighed only once that has been measured on a judged batch.
    run.source_cost = static_cast<double>(run.component_edges);
    run.source_cost_known = false;
    run.members = {member_pass_guess * static_cast<double>(run.component_edges),
                   member_pass_guess * static_cast<double>(run.component_edges), first_member_chunk, 0};
}

std::size_t group_refinement::widest_batch(const group_run& run) const {
    // A pass a thread, once the group has shown that it runs that long: earlier, passes
    // taken several at once run past the stopping point (the co-authorship graph's
    // graph_.groups, settled in a few hundred sources each, searched 70 % more on 8 threads
    // than on one, and took longer), so until then a batch is one pass, spread.
    // Over several processes the same holds, and more: a wide batch's distances go to
    // every process, and each applies all of them, so going wide early (after one pass a
    // thread of one process) made a Watts-Strogatz graph of 100,000 vertices on 8
    // processes run 29 wide batches where 8 threads ran 3, and take 1.6 times as long.
    const std::size_t wide = graph_.max_batch_ * graph_.round_lanes();
    return graph_.round_lanes() > 1 && run.k >= wide ? wide : graph_.max_batch_;
}

std::int64_t group_refinement::advance_group_batched(group_run& run) {
    const std::vector<Val>& order = graph_.landmark_order[static_cast<std::size_t>(run.group)];
    std::vector<int>& pending = run.pending;
    const bool member_run_due =
        run.distances_fit && (graph_.members_forced_ || (run.source_cost_known && run.k >= run.members.retry_at));
    // Where batches do not pay and no members' run is due, a step is the plain path's
    // step: marking the pending members for it would cost a pass over them each time,
    // which on a long path made the batched path slower than the plain one.
    if (!run.batches_pay && !member_run_due) return refine_one(run.group, run.k++, pending);
    // No source past the last pending member is ever needed: it would be settled by then.
    for (std::size_t i = 0; i < pending.size(); ++i)
        graph_.passes_.slot[static_cast<std::size_t>(pending[i])] = static_cast<int>(i);
    while (run.last > run.k && graph_.passes_.slot[static_cast<std::size_t>(order[run.last - 1].id)] < 0) --run.last;
    if (run.k >= run.last) throw std::logic_error("refinement ran out of sources");

    std::int64_t work_before_batch = 0;
    if (member_run_due) {
        std::int64_t member_work = 0;
        const std::size_t applied = try_member_run(run.group, run.k, run.last, pending, run.component_edges,
                                                   run.source_cost, run.member_budget, run.members,
                                                   member_work);
        if (applied > 0) {
            run.k += applied;
            return member_work;
        }
        work_before_batch = member_work;
    }

    const std::size_t affordable = std::max<std::size_t>(1, run.budget / pending.size());
    const std::size_t widest = widest_batch(run);
    const std::size_t batch = run.batches_pay ? std::min({run.width, widest, run.last - run.k, affordable}) : 1;
    std::int64_t work = 0;
    std::int64_t distance_traffic = 0;
    if (batch == 1) {
        previous_.assign(pending.begin(), pending.end());
        work = refine_one(run.group, run.k, pending, graph_.passes_.slot.data());
        for (const int m : previous_) graph_.passes_.slot[static_cast<std::size_t>(m)] = -1;
        ++run.k;
    } else {
        for (const int m : pending) graph_.passes_.slot[static_cast<std::size_t>(m)] = -1;
        const std::size_t members = pending.size();
        std::int64_t waited = 0;
        run.k += refine_batch(run.group, run.k, batch, pending, run.component_edges, work, waited);
        // Judged only on batches wide enough to show the gain; a bit-parallel entry
        // costs more than a single search's, hence the margin. Against single searches,
        // which every process would run whole, a batch cut among processes costs what the
        // run waited for; against the other steps, all of whose work is counted, it costs
        // all its passes read.
        if (batch >= min_judged_batch) {
            run.batches_pay = 4 * waited < 3 * static_cast<std::int64_t>(batch) * run.component_edges;
            run.source_cost = run.batches_pay ? static_cast<double>(waited) / static_cast<double>(batch)
                                              : static_cast<double>(run.component_edges);
            run.source_cost_known = true;
            run.judged_width = batch;
        }
        // A pass a thread records a distance for every source and member, more than the
        // caches hold at once, and the batch reads them all back: on 8 threads that
        // traffic, not the adjacency read, bounds its speed (Watts-Strogatz 100k: 8
        // passes took 1.7 times one pass's time, and applying them 4 ms more). So the
        // default method weighs it with the rest of the batch's cost, over several
        // processes too, each of which receives and applies them all; and so the steps
        // chosen are the same for the same threads times processes. On one thread the
        // distances stay in cache, and weighing them there made no difference.
        if (graph_.round_lanes() > 1) distance_traffic = static_cast<std::int64_t>(batch * members);
    }
    run.width = std::min(std::max(multi_search::max_sources, widest), run.width * 2);
    return work_before_batch + work + distance_traffic;
}

void group_refinement::share_batch_passes(std::size_t width, std::size_t pass_width, std::size_t pending_count) {
    const std::size_t passes = pass_work_.size();
    for (std::size_t p = 0; p < passes; ++p) {
        const std::size_t first = p * pass_width;
        const std::size_t count = std::min(pass_width, width - first);
        graph_.distribution_->broadcast(distances_.data() + first * pending_count,
                                        count * pending_count * sizeof(std::uint16_t), piece_owner(*graph_.distribution_, p));
    }
    graph_.distribution_->max_each(farthest_);
    graph_.distribution_->sum_each(pass_work_);
}

std::size_t group_refinement::batch_pass_width(std::size_t width) const {
    // Processes cannot share one pass's levels as threads do, and every process ran the
    // narrow batches whole. Cut among them instead, as passes of fewer sources: a pass
    // costs less with fewer (dblp, 128 sources 116 ms, 16 sources 36 ms, 8 sources 28),
    // and the distances sent back cost less than the pass saved.
    if (graph_.distribution_ == nullptr || graph_.distribution_->size() == 1 || width > graph_.max_batch_)
        return graph_.max_batch_;
    const std::size_t pieces = std::clamp<std::size_t>(width / min_piece_sources, 1, graph_.round_lanes());
    return (width + pieces - 1) / pieces;
}

std::size_t group_refinement::refine_batch(int group, std::size_t k, std::size_t width, std::vector<int>& pending,
                                           std::int64_t component_edges, std::int64_t& work,
                                           std::int64_t& waited) {
    const std::vector<Val>& order = graph_.landmark_order[static_cast<std::size_t>(group)];
    const std::vector<int>& landmark_distance = graph_.landmark_dist[static_cast<std::size_t>(group)];
    const std::size_t pending_count = pending.size();
    std::vector<int>& slot = graph_.passes_.slot;
    for (std::size_t i = 0; i < pending_count; ++i) slot[static_cast<std::size_t>(pending[i])] = static_cast<int>(i);

    // Settled sources are at their eccentricity already; when every source is, the
    // search need only go on until it has reached every pending member.
    bool all_known = true;
    sources_.clear();
    for (std::size_t i = 0; i < width; ++i) {
        const int s = order[k + i].id;
        sources_.push_back(s);
        const Vertex& v = graph_.vertices[static_cast<std::size_t>(s)];
        all_known = all_known && v.ecc_lower == v.ecc_upper;
    }
    farthest_.assign(width, 0);
    distances_.assign(width * pending_count, multi_search::unreached);
    // A batch of one pass spreads its levels over the threads; a wider one (see
    // widest_batch) runs its passes at once, a thread each, and they are applied in
    // order below, exactly as one pass would be.
    const std::size_t pass_width = batch_pass_width(width);
    const std::size_t passes = (width + pass_width - 1) / pass_width;
    pass_work_.assign(passes, 0);
    auto run_pass = [&](std::size_t p, multi_search& search) {
        const std::size_t first = p * pass_width;
        const std::size_t count = std::min(pass_width, width - first);
        pass_work_[p] = search.run(graph_.graph_view(), std::span<const int>(sources_.data() + first, count),
                                   graph_.passes_.component, component_edges, slot.data(), pending_count,
                                   distances_.data() + first * pending_count, farthest_.data() + first,
                                   all_known ? pending_count : 0);
    };
    if (passes == 1) {
        run_pass(0, graph_.spread_bit_search());
    } else {
        // Over several graph_.processes each runs its share of the passes and hands the
        // distances it recorded to the others, which apply them in order with their own.
        graph_.for_each_share(passes, [&](std::size_t p, unsigned lane) { run_pass(p, graph_.piece_search(lane)); });
        if (graph_.distribution_ != nullptr) share_batch_passes(width, pass_width, pending_count);
    }
    work = 0;
    for (const std::int64_t w : pass_work_) work += w;
    // A narrow batch cut among processes costs the run its longest piece, where the
    // searches one at a time it is weighed against would run whole on every process.
    waited = pass_width < graph_.max_batch_ ? *std::max_element(pass_work_.begin(), pass_work_.end()) : work;
    if (all_known)
        for (std::size_t i = 0; i < width; ++i)
            farthest_[i] = graph_.vertices[static_cast<std::size_t>(sources_[i])].ecc_lower;
    graph_.stats_.searches += static_cast<std::int64_t>(width);

    // Apply the sources in order, exactly as one search at a time would, on a packed
    // copy of the pending members' bounds that goes back into the records afterwards.
    std::vector<int>& lower = lower_;
    std::vector<int>& upper = upper_;
    std::vector<int>& reach = reach_;
    lower.resize(pending_count);
    upper.resize(pending_count);
    reach.resize(pending_count);
    for (std::size_t s = 0; s < pending_count; ++s) {
        const auto m = static_cast<std::size_t>(pending[s]);
        lower[s] = graph_.vertices[m].ecc_lower;
        upper[s] = graph_.vertices[m].ecc_upper;
        reach[s] = landmark_distance[m];
    }
    // Each member runs through the sources in order until it settles, which is what
    // applying the sources one at a time does to it; the members are independent but
    // for where the group stops, after the source that settled the last of them. So
    // slices of members run apart (on several threads), and the stop is found after.
    std::vector<std::size_t>& own_turn = own_turn_;
    std::vector<std::size_t>& settled_at = settled_at_;
    own_turn.assign(pending_count, width);
    settled_at.assign(pending_count, width);
    for (std::size_t i = 0; i < width; ++i) {
        const int own = slot[static_cast<std::size_t>(sources_[i])];
        if (own >= 0) own_turn[static_cast<std::size_t>(own)] = i;
    }
    // Cut by the work, members times sources: a batch of a pass a thread over a few
    // thousand members is worth every thread.
    const std::size_t slices = std::min<std::size_t>(
        graph_.threads_, std::max<std::size_t>(1, std::min(pending_count / 256, pending_count * width / 65536)));
    graph_.for_each_in_lanes(slices, [&](std::size_t slice, unsigned) {
        const std::size_t begin = slice * pending_count / slices;
        const std::size_t end = (slice + 1) * pending_count / slices;
        std::size_t unmatched = end - begin;
        for (std::size_t i = 0; i < width && unmatched > 0; ++i) {
            const int f = order[k + i].value;
            const int farthest = farthest_[i];
            const std::uint16_t* const row = distances_.data() + i * pending_count;
            for (std::size_t s = begin; s < end; ++s) {
                if (settled_at[s] < width) continue;
                if (own_turn[s] == i) {
                    lower[s] = upper[s] = farthest;
                } else {
                    const int t = row[s] == multi_search::unreached ? not_reached : row[s];
                    tighten_bounds(lower[s], upper[s], t, f, reach[s]);
                    if (lower[s] != upper[s]) continue;
                }
                settled_at[s] = i;
                --unmatched;
            }
        }
    });
    std::size_t applied = 0;
    bool all_settled = true;
    std::uint64_t members_settled = 0;
    for (std::size_t s = 0; s < pending_count; ++s) {
        if (settled_at[s] < width) {
            applied = std::max(applied, settled_at[s] + 1);
            ++members_settled;
        } else {
            all_settled = false;
        }
    }
    if (!all_settled) applied = width;
    graph_.settled_ += members_settled;
    for (std::size_t i = 0; i < applied; ++i)
        if (slot[static_cast<std::size_t>(sources_[i])] < 0)
            graph_.settled_ += static_cast<std::uint64_t>(
                settle_source(graph_.vertices[static_cast<std::size_t>(sources_[i])], farthest_[i]));
    for (std::size_t s = 0; s < pending_count; ++s) {
        Vertex& member = graph_.vertices[static_cast<std::size_t>(pending[s])];
        member.ecc_lower = lower[s];
        member.ecc_upper = upper[s];
    }
    graph_.stats_.discarded_sources += static_cast<std::int64_t>(width - applied);

    for (const int m : pending) slot[static_cast<std::size_t>(m)] = -1;
    std::erase_if(pending, [this](int m) {
        const Vertex& v = graph_.vertices[static_cast<std::size_t>(m)];
        return v.ecc_lower == v.ecc_upper;
    });
    count_applied(group, applied);
    return applied;
}

}  // namespace ecc
