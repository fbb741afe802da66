// Bound-driven refinement (bound_refinement.h): measuring passes. The candidates'
// components are found once; a ball of unsettled candidates lying close together is
// gathered by a search, its cost and yield forecast, and its vertices measured in one
// bit-parallel pass (several balls at once over several threads).
#include "methods/bound_refinement.h"

#include <algorithm>

#include "graph/refine_step.h"
#include "methods/bound_potential.h"

namespace ecc {

void bound_refinement::find_components() {
    graph_.label_components(candidates_, component_of_, component_start_, component_edges_, component_vertices_);
}

std::int64_t bound_refinement::gather_ball(std::size_t sources) {
    if (component_of_.empty()) find_components();
    ball_.clear();
    // The first candidate that no ball of this round holds yet.
    const auto seed = std::find_if(candidates_.begin(), candidates_.end(),
                                   [this](int v) { return mark_[static_cast<std::size_t>(v)] >= 0; });
    if (seed == candidates_.end()) return 0;
    const std::size_t reached = graph_.explore(*seed, mark_.data(), sources);
    std::int64_t work = 0;
    for (std::size_t i = 0; i < reached; ++i) {
        const int v = graph_.space_.queue[i];
        work += graph_.vertices[static_cast<std::size_t>(v)].degree;
        if (mark_[static_cast<std::size_t>(v)] >= 0 && ball_.size() < sources) ball_.push_back(v);
    }
    ball_radius_ = graph_.space_.dist[static_cast<std::size_t>(graph_.space_.queue[reached - 1])];
    graph_.clear_search(reached);
    return work;
}

bound_refinement::measure_forecast bound_refinement::forecast_measure(std::size_t sources) {
    measure_forecast forecast;
    forecast.work = gather_ball(sources);
    const auto label = static_cast<std::size_t>(component_of_[static_cast<std::size_t>(ball_.front())]);
    // Every vertex lies at no more distinct distances from the ball than its diameter
    // plus one, and a pass costs about a search per distinct distance.
    forecast.pass_work = static_cast<std::int64_t>(2 * ball_radius_ + 1) * component_edges_[label];
    for (const int v : ball_)
        forecast.progress += log_one_plus(gap_of(v)) * initial_log_gap_[static_cast<std::size_t>(v)];
    forecast.sources = ball_.size();
    forecast.one_by_one = static_cast<std::int64_t>(ball_.size()) * component_edges_[label];
    ball_ready_ = true;
    return forecast;
}

bound_refinement::measure_result bound_refinement::measure_step(std::size_t sources, bool spread_last,
                                                               std::size_t balls_per_lane) {
    round_potential_ = -1;
    measure_result result;
    const std::size_t threads = graph_.round_lanes();
    if (spread_last && threads > 1 && candidates_.size() <= sources * threads) {
        sources = std::max<std::size_t>(1, (candidates_.size() + threads - 1) / threads);
        if (ball_ready_ && ball_.size() > sources) ball_ready_ = false;
    }
    // A ball foreseen before other steps settled most of its vertices is gathered afresh:
    // on the 1,000,000-vertex Barabasi-Albert graph, one thread, the bound-driven searches
    // that ran after the forecast left one vertex of 128, whose pass, dearer than that
    // vertex's search, judged the passes not to pay, and the groups took 1,277 s. Gathered
    // afresh whenever one had settled, the balls cost facebook_combined a third more time.
    if (ball_ready_) {
        const std::size_t foreseen = ball_.size();
        std::erase_if(ball_, [this](int v) { return !is_unsettled(v); });
        if (2 * ball_.size() < foreseen) ball_ready_ = false;
    }
    if (!ball_ready_ || ball_.empty()) result.work += gather_ball(sources);
    ball_ready_ = false;
    // With several threads, several balls at once, each in a pass of its own; a ball's
    // vertices are kept out of the later ones by their marks until they are settled.
    const std::size_t balls_wanted = threads > 1 ? balls_per_lane * threads : 1;
    balls_.clear();
    ball_start_.assign(1, 0);
    while (!ball_.empty()) {
        balls_.insert(balls_.end(), ball_.begin(), ball_.end());
        ball_start_.push_back(balls_.size());
        for (const int v : ball_) mark_[static_cast<std::size_t>(v)] = -2;
        if (ball_start_.size() > balls_wanted) break;
        result.work += gather_ball(sources);
    }
    ball_.clear();
    const std::size_t passes = ball_start_.size() - 1;
    farthest_.assign(balls_.size(), 0);
    pass_work_.assign(passes, 0);
    auto run_pass = [this](std::size_t p, multi_search& search) {
        const std::span<const int> ball(balls_.data() + ball_start_[p], ball_start_[p + 1] - ball_start_[p]);
        const auto label = static_cast<std::size_t>(component_of_[static_cast<std::size_t>(ball.front())]);
        const std::span<const int> component(component_vertices_.data() + component_start_[label],
                                             component_start_[label + 1] - component_start_[label]);
        pass_work_[p] = search.run(graph_.graph_view(), ball, component, component_edges_[label], nullptr, 0,
                                   nullptr, farthest_.data() + ball_start_[p]);
    };
    if (passes == 1) {
        run_pass(0, graph_.spread_bit_search());
    } else {
        // Over several processes each runs its share of the passes; the eccentricities
        // and the work of the others' come back to it.
        graph_.for_each_pass(passes, [&](std::size_t p, unsigned lane) { run_pass(p, graph_.piece_search(lane)); });
        if (graph_.distribution_ != nullptr) {
            graph_.distribution_->max_each(farthest_);
            graph_.distribution_->sum_each(pass_work_);
        }
    }
    for (std::size_t p = 0; p < passes; ++p) {
        result.pass_work += pass_work_[p];
        const int first = balls_[ball_start_[p]];
        result.one_by_one += static_cast<std::int64_t>(ball_start_[p + 1] - ball_start_[p]) *
                             component_edges_[static_cast<std::size_t>(component_of_[static_cast<std::size_t>(first)])];
    }
    result.work += result.pass_work;
    result.sources = balls_.size();
    for (std::size_t i = 0; i < balls_.size(); ++i) {
        const int v = balls_[i];
        graph_.settled_ += static_cast<std::uint64_t>(settle_source(graph_.vertices[static_cast<std::size_t>(v)], farthest_[i]));
        searched_[static_cast<std::size_t>(v)] = 1;
    }
    graph_.stats_.searches += static_cast<std::int64_t>(balls_.size());
    graph_.stats_.measured_sources += static_cast<std::int64_t>(balls_.size());
    refresh();
    graph_.report_bound_search();
    if (observer_) observer_(graph_);
    return result;
}

}  // namespace ecc
