#include "bound_refinement.h"

#include <algorithm>
#include <cmath>

#include "refine_step.h"

namespace ecc {

namespace {

// The one neighbour of v, or -1 when v has none or several (a repeated pair still
// joins only one neighbour; the lists are sorted, so repeats stand together).
int sole_neighbour(std::span<const int> adj) {
    if (adj.empty() || adj.front() != adj.back()) return -1;
    return adj.front();
}

// log(1 + gap), from a table for the common small gaps.
double log_one_plus(int gap) {
    static const std::vector<double> table = [] {
        std::vector<double> values(1024);
        for (std::size_t g = 0; g < values.size(); ++g) values[g] = std::log1p(static_cast<double>(g));
        return values;
    }();
    if (gap <= 0) return 0.0;
    return static_cast<std::size_t>(gap) < table.size() ? table[static_cast<std::size_t>(gap)] : std::log1p(static_cast<double>(gap));
}

}  // namespace

int bound_refinement::gap_of(int v) const {
    const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
    return std::max(0, record.ecc_upper - record.ecc_lower);
}

double bound_refinement::potential() {
    refresh();
    double total = 0;
    for (const int v : candidates_) total += log_one_plus(gap_of(v)) * initial_log_gap_[static_cast<std::size_t>(v)];
    return total;
}

bound_refinement::bound_refinement(Graph& graph)
    : graph_(graph), searched_(static_cast<std::size_t>(graph.vertex_num), 0) {
    find_pendants();
    for (int v = 0; v < graph_.vertex_num; ++v)
        if (is_unsettled(v) && pendant_anchor(v) < 0) candidates_.push_back(v);
    settle_pendants_of_settled();
    mark_.assign(static_cast<std::size_t>(graph_.vertex_num), -1);
    initial_log_gap_.assign(static_cast<std::size_t>(graph_.vertex_num), 0.0f);
    int widest = 0;
    for (const int v : candidates_) {
        mark_[static_cast<std::size_t>(v)] = 0;
        initial_log_gap_[static_cast<std::size_t>(v)] = static_cast<float>(1.0 / log_one_plus(gap_of(v)));
        widest = std::max(widest, graph_.vertices[static_cast<std::size_t>(v)].ecc_upper);
    }
    // A pass keeps distances in 16 bits; none exceeds a measured vertex's eccentricity.
    measurable_ = widest <= multi_search::max_distance;
}

bool bound_refinement::is_unsettled(int v) const {
    const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
    return record.ecc_lower != record.ecc_upper;
}

int bound_refinement::pendant_anchor(int v) const {
    const int u = sole_neighbour(graph_.neighbours(v));
    // Two vertices joined only to each other are no pendants: each is the other's
    // farthest vertex, not one past it.
    return u >= 0 && sole_neighbour(graph_.neighbours(u)) < 0 ? u : -1;
}

int bound_refinement::anchor_of(int v) const {
    const int u = pendant_anchor(v);
    return u >= 0 ? u : v;
}

void bound_refinement::find_pendants() {
    const auto n = static_cast<std::size_t>(graph_.vertex_num);
    follower_start_.assign(n + 1, 0);
    for (int v = 0; v < graph_.vertex_num; ++v) {
        const int u = pendant_anchor(v);
        if (u >= 0) ++follower_start_[static_cast<std::size_t>(u) + 1];
    }
    for (std::size_t i = 0; i < n; ++i) follower_start_[i + 1] += follower_start_[i];
    followers_.resize(follower_start_[n]);
    std::vector<std::size_t> cursor(follower_start_.begin(), follower_start_.end() - 1);
    for (int v = 0; v < graph_.vertex_num; ++v) {
        const int u = pendant_anchor(v);
        if (u >= 0) followers_[cursor[static_cast<std::size_t>(u)]++] = v;
    }
}

std::size_t bound_refinement::settle_followers(int anchor) {
    const auto a = static_cast<std::size_t>(anchor);
    const int eccentricity = graph_.vertices[a].ecc_lower + 1;
    std::size_t settled = 0;
    for (std::size_t i = follower_start_[a]; i < follower_start_[a + 1]; ++i)
        settled += static_cast<std::size_t>(
            settle_source(graph_.vertices[static_cast<std::size_t>(followers_[i])], eccentricity));
    return settled;
}

bool bound_refinement::has_followers(int v) const {
    const auto i = static_cast<std::size_t>(v);
    return follower_start_[i + 1] > follower_start_[i];
}

int bound_refinement::choose_source() {
    const std::vector<Vertex>& vertices = graph_.vertices;
    if (upper_turn_ && far_ >= 0 && !searched_[static_cast<std::size_t>(far_)]) {
        upper_turn_ = false;
        return far_;
    }
    int best = candidates_.front();
    for (const int v : candidates_) {
        const Vertex& a = vertices[static_cast<std::size_t>(v)];
        const Vertex& b = vertices[static_cast<std::size_t>(best)];
        const int key_a = upper_turn_ ? a.ecc_upper : -a.ecc_lower;
        const int key_b = upper_turn_ ? b.ecc_upper : -b.ecc_lower;
        if (key_a > key_b || (key_a == key_b && a.degree > b.degree)) best = v;
    }
    upper_turn_ = !upper_turn_;
    return best;
}

std::size_t bound_refinement::search_and_tighten(int source, std::int64_t& work) {
    const std::size_t reached = graph_.search_from(source);
    work = static_cast<std::int64_t>(candidates_.size());
    for (std::size_t i = 0; i < reached; ++i)
        work += graph_.vertices[static_cast<std::size_t>(graph_.space_.queue[i])].degree;
    const std::vector<int>& dist = graph_.space_.dist;
    const int farthest = graph_.space_.queue[reached - 1];
    const int eccentricity = dist[static_cast<std::size_t>(farthest)];
    searched_[static_cast<std::size_t>(source)] = 1;
    far_ = anchor_of(farthest);
    std::vector<Vertex>& vertices = graph_.vertices;
    std::size_t settled = static_cast<std::size_t>(settle_source(vertices[static_cast<std::size_t>(source)], eccentricity));
    // A pendant of the source lies one past it from every other vertex: the search
    // measured the pendant's distances too.
    const int beyond = has_followers(source) ? 1 : 0;
    std::size_t kept = 0;
    for (const int v : candidates_) {
        Vertex& record = vertices[static_cast<std::size_t>(v)];
        const int d = dist[static_cast<std::size_t>(v)];
        if (d != not_reached && record.ecc_lower != record.ecc_upper) {
            record.ecc_lower = std::max({record.ecc_lower, d + beyond, eccentricity - d});
            record.ecc_upper = std::min(record.ecc_upper, eccentricity + d);
            settled += record.ecc_lower == record.ecc_upper ? 1 : 0;
        }
        if (record.ecc_lower != record.ecc_upper) {
            candidates_[kept++] = v;
        } else {
            settled += settle_followers(v);
            mark_[static_cast<std::size_t>(v)] = -1;
        }
    }
    candidates_.resize(kept);
    graph_.clear_search(reached);
    ++searches_;
    ++graph_.stats_.bound_searches;
    return settled;
}

void bound_refinement::settle_pendants_of_settled() {
    // Landmarks and vertices settled before the phase still owe their pendants.
    for (int v = 0; v < graph_.vertex_num; ++v)
        if (!is_unsettled(v)) graph_.settled_ += settle_followers(v);
}

void bound_refinement::refresh() {
    std::size_t kept = 0;
    for (const int v : candidates_) {
        if (is_unsettled(v)) {
            candidates_[kept++] = v;
        } else {
            graph_.settled_ += settle_followers(v);
            mark_[static_cast<std::size_t>(v)] = -1;
        }
    }
    candidates_.resize(kept);
}

std::int64_t bound_refinement::search_step() {
    const int source = choose_source();
    std::int64_t work = 0;
    graph_.settled_ += search_and_tighten(source, work);
    graph_.report_refinement(0);
    if (observer_) observer_(graph_);
    return work;
}

void bound_refinement::find_components() {
    component_of_.assign(static_cast<std::size_t>(graph_.vertex_num), -1);
    component_start_.assign(1, 0);
    for (const int v : candidates_) {
        if (component_of_[static_cast<std::size_t>(v)] >= 0) continue;
        const std::size_t reached = graph_.explore(v, nullptr, 0);
        const auto label = static_cast<int>(component_edges_.size());
        std::int64_t edges = 0;
        const std::size_t first = component_vertices_.size();
        for (std::size_t i = 0; i < reached; ++i) {
            const int u = graph_.space_.queue[i];
            component_of_[static_cast<std::size_t>(u)] = label;
            component_vertices_.push_back(u);
            edges += graph_.vertices[static_cast<std::size_t>(u)].degree;
        }
        graph_.clear_search(reached);
        std::sort(component_vertices_.begin() + static_cast<std::ptrdiff_t>(first), component_vertices_.end());
        component_start_.push_back(component_vertices_.size());
        component_edges_.push_back(edges);
    }
}

std::int64_t bound_refinement::gather_ball(std::size_t sources) {
    if (component_of_.empty()) find_components();
    const int seed = candidates_.front();
    const std::size_t reached = graph_.explore(seed, mark_.data(), sources);
    std::int64_t work = 0;
    ball_.clear();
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
    forecast.component_edges = component_edges_[label];
    ball_ready_ = true;
    return forecast;
}

bound_refinement::measure_result bound_refinement::measure_step(std::size_t sources) {
    std::int64_t work = 0;
    if (ball_ready_)
        std::erase_if(ball_, [this](int v) { return !is_unsettled(v); });
    if (!ball_ready_ || ball_.empty()) work = gather_ball(sources);
    ball_ready_ = false;
    const int seed = ball_.front();
    const auto label = static_cast<std::size_t>(component_of_[static_cast<std::size_t>(seed)]);
    const std::span<const int> component(component_vertices_.data() + component_start_[label],
                                         component_start_[label + 1] - component_start_[label]);
    farthest_.assign(ball_.size(), 0);
    measure_result result;
    result.pass_work = graph_.bit_search().run(graph_.graph_view(), ball_, component, component_edges_[label],
                                               nullptr, 0, nullptr, farthest_.data());
    result.work = work + result.pass_work;
    result.sources = ball_.size();
    result.component_edges = component_edges_[label];
    for (std::size_t i = 0; i < ball_.size(); ++i) {
        const int v = ball_[i];
        graph_.settled_ += static_cast<std::uint64_t>(settle_source(graph_.vertices[static_cast<std::size_t>(v)], farthest_[i]));
        searched_[static_cast<std::size_t>(v)] = 1;
    }
    graph_.stats_.searches += static_cast<std::int64_t>(ball_.size());
    graph_.stats_.measured_sources += static_cast<std::int64_t>(ball_.size());
    refresh();
    graph_.report_refinement(0);
    if (observer_) observer_(graph_);
    return result;
}

void bound_refinement::run() {
    while (!done()) search_step();
}

}  // namespace ecc
