#include "bound_refinement.h"

#include <algorithm>

#include "refine_step.h"

namespace ecc {

namespace {

// The one neighbour of v, or -1 when v has none or several (a repeated pair still
// joins only one neighbour; the lists are sorted, so repeats stand together).
int sole_neighbour(std::span<const int> adj) {
    if (adj.empty() || adj.front() != adj.back()) return -1;
    return adj.front();
}

}  // namespace

bound_refinement::bound_refinement(Graph& graph)
    : graph_(graph), searched_(static_cast<std::size_t>(graph.vertex_num), 0) {
    find_pendants();
    for (int v = 0; v < graph_.vertex_num; ++v)
        if (is_unsettled(v) && pendant_anchor(v) < 0) candidates_.push_back(v);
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

std::size_t bound_refinement::search_and_tighten(int source) {
    const std::size_t reached = graph_.search_from(source);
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
        if (record.ecc_lower != record.ecc_upper)
            candidates_[kept++] = v;
        else
            settled += settle_followers(v);
    }
    candidates_.resize(kept);
    graph_.clear_search(reached);
    ++searches_;
    return settled;
}

void bound_refinement::run(bool stop_when_unpaid) {
    (void)stop_when_unpaid;
    // Landmarks and vertices settled before the phase still owe their pendants.
    for (int v = 0; v < graph_.vertex_num; ++v)
        if (!is_unsettled(v)) graph_.settled_ += settle_followers(v);
    while (!candidates_.empty()) {
        const int source = choose_source();
        graph_.settled_ += search_and_tighten(source);
        graph_.report_refinement(0);
        if (observer_) observer_(graph_);
    }
}

}  // namespace ecc
