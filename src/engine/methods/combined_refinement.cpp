#include "methods/combined_refinement.h"

#include <algorithm>
#include <stdexcept>

namespace ecc {

namespace {

// An arm passed over is tried again once the others have read this many times what its
// last step read, so that a yield that has grown meanwhile is found, at a few per cent
// of the work at most.
constexpr std::int64_t retry_factor = 32;
// Bound-driven searches come first, and their first few alternate between the rim and
// the centre: they are judged on these many.
constexpr int first_bound_searches = 4;
// How much cheaper than its searches one by one a pass must be to be used (see available).
constexpr double pass_gain = 8;
constexpr std::size_t judged_width = 64;
// A sweep is due once this share of the candidates left at the last one has settled.
constexpr std::size_t sweep_share = 32;
// Once the measuring passes have been taken this many times, a step of several threads
// takes this many balls a lane, the lanes taking the next as they come free: a ball a
// lane left them waiting for the dearest (the 1,000,000-vertex Barabasi-Albert graph, 8
// threads: 8 passes at once took 0.15 to 0.55 s, 56 steps). Where the passes are taken
// once or twice, more balls measure what cheaper steps would settle: dblp's one
// measuring step took 6,313 searches where 4,265.
constexpr int measure_steps_before_wide = 4;
constexpr std::size_t wide_balls_per_lane = 3;

}  // namespace

combined_refinement::combined_refinement(Graph& graph)
    : graph_(graph),
      bounds_(graph),
      groups_(graph),
      // A group's batch takes its members farthest from the landmark first. Where the
      // landmark's farthest distance is too long for the landmarks' own pass to pay, those
      // lie in every direction, as far apart as the landmarks, and no batch pays either.
      // Not tried there, minnesota takes 284 searches where it took 369, and on 8 threads
      // the 1M cut grid 851 where 978, the Bay Area 2,869 where 3,266.
      groups_pay_(graph.landmark_farthest(0) <= pass_max_farthest) {
    // There too a sweep settles little (no vertex lies one step from many settled ones)
    // and a measuring pass rarely pays, so each is first tried only once the bound-driven
    // searches have read as much as a few searches do: a lattice is settled before
    // (the 100 x 100 grid 1.05 times faster), and a long run loses nothing.
    constexpr std::int64_t searches_before_trying = 8;
    if (!groups_pay_) untried_wait_ = searches_before_trying * graph.edge_count() * 2;
}

combined_refinement::combined_refinement(Graph& graph, bound_refinement::component_scope scope)
    : graph_(graph), bounds_(graph, scope), groups_(graph), groups_pay_(false) {}

void combined_refinement::take_component(std::span<const int> component, int farthest) {
    bounds_.take_component(component, farthest);
    // Each component is judged afresh: a small world's passes pay, a lattice's do not.
    for (yield& y : yields_) y = yield{};
    passes_pay_ = true;
}

double combined_refinement::yield::recent_rate() const {
    const std::size_t steps = progress.size() - 1;
    const std::size_t span = std::min(steps, std::max(min_window, steps / window_share));
    const double gained = progress[steps] - progress[steps - span];
    const auto spent = static_cast<double>(std::max<std::int64_t>(1, work[steps] - work[steps - span]));
    return gained / spent;
}

bool combined_refinement::group_available() {
    while (!group_active_ && next_group_ < graph_.landmark_num) {
        group_active_ = groups_.start_group(next_group_++, run_);
        // A group's batches start narrow lest a group that settles after a search or two
        // search a hundred; once wide batches have paid in one group, the next start
        // wide, or their narrow first steps look like a poor yield beside the
        // bound-driven searches (co-authorship graph: 1.8 s against 1.2 s).
        if (group_active_ && wide_batches_paid_) run_.width = graph_.max_batch_;
    }
    return group_active_;
}

bool combined_refinement::available(arm a) {
    switch (a) {
        case bound_search: return !bounds_.done();
        case measure:
            return bounds_.can_measure() && (passes_pay_ || bounds_.remaining() <= graph_.max_batch_);
        // Passes pay where a vertex is reached from their sources at a few distinct
        // distances: a small world's 128 sources cost two or three searches. On a road
        // network they cost 30, and what they settle the bound-driven searches would
        // have settled in passing: there the groups and the measuring passes cost
        // twice what the bounds alone do (Bay Area 50 s against 22 s). So both run
        // only where a pass is found to cost at most an eighth of its searches one by
        // one, judged on the first batches of a group (the groups not even tried where
        // the first landmark's farthest distance says they would not pay), or on the first
        // ball; and the last ball of all is measured in any case.
        case group_step: return groups_pay_ && group_available();
        // Vertices settled since the last sweep bound their neighbours one closer: on a
        // small world many of those are one step from settled (a 100,000-vertex
        // Barabasi-Albert graph: 21,330 searches against 39,629), on a path or a grid
        // none are, and there a sweep's yield keeps it to a retry now and then.
        case neighbour_sweep:
            return !bounds_.done() && bounds_.remaining() + bounds_.remaining() / sweep_share < swept_at_;
        case arm_count: break;
    }
    return false;
}

combined_refinement::arm combined_refinement::choose() {
    if (available(bound_search) && yields_[bound_search].samples < first_bound_searches) return bound_search;
    if (available(group_step) && yields_[group_step].samples == 0) return group_step;
    if (available(measure) && yields_[measure].samples == 0 && !untried_waits(measure)) {
        // Foreseen rather than tried: a pass from a ball as wide as a lattice's is
        // dear, and the first one would be paid whatever it showed.
        const bound_refinement::measure_forecast forecast = bounds_.forecast_measure(graph_.max_batch_);
        passes_pay_ = forecast.pass_work * static_cast<std::int64_t>(pass_gain) <= forecast.one_by_one;
        record(measure, forecast.progress, forecast.work + forecast.pass_work);
        yields_[measure].last_work = forecast.work;
    }
    arm best = arm_count;
    double best_rate = -1;
    for (const arm a : {bound_search, measure, group_step, neighbour_sweep}) {
        if (!available(a) || untried_waits(a)) continue;
        const yield& y = yields_[a];
        if (y.idle_work >= retry_factor * std::max<std::int64_t>(1, y.last_work)) return a;
        const double rate = y.recent_rate();
        if (rate > best_rate) {
            best_rate = rate;
            best = a;
        }
    }
    return best;
}

std::int64_t combined_refinement::step(arm a) {
    switch (a) {
        case bound_search: return bounds_.search_step();
        case measure: {
            const bound_refinement::measure_result result =
                bounds_.measure_step(graph_.max_batch_, !passes_pay_,
                                     yields_[measure].samples >= measure_steps_before_wide ? wide_balls_per_lane : 1);
            passes_pay_ = result.pass_work * static_cast<std::int64_t>(pass_gain) <= result.one_by_one;
            return result.work;
        }
        case group_step: {
            const std::int64_t work = groups_.advance_group(run_);
            // A batch of w sources gains w at most: judged on wide ones.
            if (graph_.mode_ == refine_mode::batched && run_.source_cost_known) {
                const bool wide = run_.judged_width >= judged_width;
                const bool gain = run_.source_cost * pass_gain <= static_cast<double>(run_.component_edges);
                if (!run_.batches_pay || (wide && !gain)) groups_pay_ = false;
                if (run_.batches_pay && wide && gain) wide_batches_paid_ = true;
            }
            if (run_.pending.empty()) group_active_ = false;
            return work;
        }
        case neighbour_sweep: {
            const std::int64_t work = bounds_.sweep_neighbours();
            swept_at_ = bounds_.remaining();
            return work;
        }
        case arm_count: break;
    }
    return 0;
}

void combined_refinement::record(arm a, double progress, std::int64_t work) {
    for (yield& y : yields_) y.idle_work += work;
    yield& y = yields_[a];
    y.progress.push_back(y.progress.back() + progress);
    y.work.push_back(y.work.back() + work);
    ++y.samples;
    y.last_work = work;
    y.idle_work = 0;
}

void combined_refinement::run() {
    potential_ = bounds_.potential();
    swept_at_ = bounds_.remaining();
    for (;;) {
        const arm a = choose();
        if (a == arm_count) return;
        const std::int64_t work = step(a) + static_cast<std::int64_t>(bounds_.remaining());
        // Over several processes every choice must be the same everywhere, or the next
        // exchange pairs different steps: a fault, told rather than left to hang.
        if (graph_.distribution_ != nullptr &&
            !graph_.distribution_->same_everywhere(work * arm_count + static_cast<std::int64_t>(a)))
            throw std::logic_error("the processes' refinement steps differ");
        const double now = bounds_.potential();
        record(a, potential_ - now, work);
        potential_ = now;
    }
}

}  // namespace ecc
