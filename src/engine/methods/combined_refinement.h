// The default method: bound-driven searches, measuring passes and the groups, each
// step given to whichever has lately made the most progress for the adjacency entries
// it read. Progress is the fall of the bounds' potential (bound_refinement.h), so that
// a search that narrows many gaps without closing one counts too.
//
// No one way of settling vertices is good on every graph. Bound-driven searches settle
// a lattice, a tree or a road network in a few hundred searches, and a small world's
// rim and centre in a handful, but then settle a vertex or two per search there. The
// groups settle small worlds for a fraction of a search per vertex, bit-parallel, but
// need about half a search per vertex on a lattice. A pass from a ball of 128 unsettled
// vertices measures each of them outright, for a few searches' cost on a small world.
// Every method keeps true bounds, so any mix of them is exact, and the mix depends on
// the work counted, never on time: the same graph always takes the same steps.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/graph.h"
#include "methods/bound_refinement.h"
#include "methods/group_refinement.h"

namespace ecc {

class combined_refinement {
public:
    explicit combined_refinement(Graph& graph);
    // For the components that no landmark reaches (bound_refinement.h), without the
    // groups, which belong to the landmarks.
    combined_refinement(Graph& graph, bound_refinement::component_scope scope);
    void take_component(std::span<const int> component, int farthest);
    void run();

private:
    enum arm : int { bound_search, measure, group_step, neighbour_sweep, arm_count };
    // The yield of an arm: progress (the fall of the bounds' potential) for the adjacency
    // entries read, over its last
    // quarter of steps (at least 32). Yields come in bursts (a search near the centre of
    // a road network settles a thousand vertices, the next fifty none), which a fixed
    // window mistakes for a decline; a quarter of the steps so far spans the bursts of
    // a long run, and still sees a small world's searches settle less and less.
    static constexpr std::size_t min_window = 32;
    static constexpr std::size_t window_share = 4;
    struct yield {
        std::vector<double> progress{0};  // running totals after each step
        std::vector<std::int64_t> work{0};
        int samples = 0;
        std::int64_t last_work = 0;
        std::int64_t idle_work = 0;  // read by the other arms since this one last ran
        double recent_rate() const;
    };

    bool group_available();
    bool available(arm a);
    arm choose();
    std::int64_t step(arm a);
    void record(arm a, double progress, std::int64_t work);

    Graph& graph_;
    bound_refinement bounds_;
    group_refinement groups_;
    group_refinement::group_run run_;
    bool group_active_ = false;
    int next_group_ = 0;
    double potential_ = 0;
    bool groups_pay_ = true;
    // What the other arms must have read before a sweep or a measuring pass is first
    // tried (see the constructor); 0 to try each at once.
    std::int64_t untried_wait_ = 0;
    bool untried_waits(arm a) const { return yields_[a].samples == 0 && yields_[a].idle_work < untried_wait_; }
    bool wide_batches_paid_ = false;
    bool passes_pay_ = true;  // the bounds' potential after the last step
    // The candidates left at the last sweep: the next is due once a share of them has
    // settled, for what those settled tell their neighbours.
    std::size_t swept_at_ = 0;
    yield yields_[arm_count];
};

}  // namespace ecc
