/*
 * Builds adjacency lists from weighted pairs and runs a priority-queue search over them, from one
 * source or from each vertex in turn, to give reference distances and eccentricities. The lists
 * are built once per call and only read by the searches, so no state passes from one search to the
 * next. Separately, it takes a named family's graph for a seed and attaches weights by the chosen
 * scheme, keeping the weights parallel to the pairs.
 */
#include "weighted_oracle.h"

#include <functional>
#include <queue>
#include <random>

#include "families.h"

namespace ecc::testing {

namespace {

using arc_lists = std::vector<std::vector<std::pair<int, std::int64_t>>>;

// Each pair is stored in both directions under one weight, so weights must be at least as long as
// pairs and each id below vertex_num.
arc_lists arcs_of(int vertex_num, const std::vector<std::pair<int, int>>& pairs, const std::vector<std::int64_t>& weights) {
    arc_lists arcs(static_cast<std::size_t>(vertex_num));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto [u, v] = pairs[i];
        if (u == v) continue;
        arcs[static_cast<std::size_t>(u)].emplace_back(v, weights[i]);
        arcs[static_cast<std::size_t>(v)].emplace_back(u, weights[i]);
    }
    return arcs;
}

// Weights must not be negative: a vertex is final once popped, and -1 in dist marks one not
// reached yet.
std::vector<std::int64_t> search(const arc_lists& arcs, int source) {
    std::vector<std::int64_t> dist(arcs.size(), -1);
    std::vector<char> done(arcs.size(), 0);
    using entry = std::pair<std::int64_t, int>;
    std::priority_queue<entry, std::vector<entry>, std::greater<>> queue;
    dist[static_cast<std::size_t>(source)] = 0;
    queue.emplace(0, source);
    while (!queue.empty()) {
        const auto [d, u] = queue.top();
        queue.pop();
        // An improved vertex is queued again, not updated in place. If t is queued at 5 and then
        // at 3, the 3 pops first and the later 5 is dropped here.
        if (done[static_cast<std::size_t>(u)]) continue;
        done[static_cast<std::size_t>(u)] = 1;
        for (const auto& [t, w] : arcs[static_cast<std::size_t>(u)]) {
            std::int64_t& dt = dist[static_cast<std::size_t>(t)];
            if (dt < 0 || d + w < dt) {
                dt = d + w;
                queue.emplace(dt, t);
            }
        }
    }
    return dist;
}

}  // namespace

std::vector<std::int64_t> naive_weighted_distances(int vertex_num, const std::vector<std::pair<int, int>>& pairs,
                                                   const std::vector<std::int64_t>& weights, int source) {
    return search(arcs_of(vertex_num, pairs, weights), source);
}

std::vector<std::int64_t> naive_weighted_eccentricities(int vertex_num, const std::vector<std::pair<int, int>>& pairs,
                                                        const std::vector<std::int64_t>& weights) {
    const arc_lists arcs = arcs_of(vertex_num, pairs, weights);
    std::vector<std::int64_t> ecc(static_cast<std::size_t>(vertex_num), 0);
    // Starting from 0 keeps the -1 of unreached vertices out of the maximum.
    for (int s = 0; s < vertex_num; ++s)
        for (const std::int64_t d : search(arcs, s)) ecc[static_cast<std::size_t>(s)] = std::max(ecc[static_cast<std::size_t>(s)], d);
    return ecc;
}

const std::vector<weighting>& all_weightings() {
    static const std::vector<weighting> all = {weighting::unit, weighting::small, weighting::wide, weighting::zeros,
                                               weighting::repeats};
    return all;
}

std::string weighting_name(weighting w) {
    switch (w) {
        case weighting::unit: return "unit";
        case weighting::small: return "small";
        case weighting::wide: return "wide";
        case weighting::zeros: return "zeros";
        case weighting::repeats: return "repeats";
    }
    return "?";
}

weighted_list weighted_family(const std::string& family, std::uint64_t seed, weighting how) {
    weighted_list out;
    out.list = family_named(family).make(seed);
    // The scheme's enum value enters the seed, so reordering the enumerators changes the weights
    // drawn.
    std::mt19937_64 random(seed * 7919 + static_cast<std::uint64_t>(how));
    const auto draw = [&random](std::int64_t least, std::int64_t most) {
        // Both ends are included: draw(1, 9) adds a remainder of 0 to 8 to 1.
        return least + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(most - least + 1));
    };
    // Taken before any repeats are appended, so the second loop never repeats a repeat.
    const std::size_t pairs = out.list.edges.size();
    for (std::size_t i = 0; i < pairs; ++i) {
        switch (how) {
            case weighting::unit: out.weights.push_back(1); break;
            case weighting::small: out.weights.push_back(draw(1, 9)); break;
            case weighting::wide: out.weights.push_back(draw(0, 1000000)); break;
            // A nonzero weight takes a second draw, so 0, 1 and 2 each come up about a third of
            // the time.
            case weighting::zeros: out.weights.push_back(draw(0, 2) == 0 ? 0 : draw(1, 2)); break;
            case weighting::repeats: out.weights.push_back(draw(1, 99)); break;
        }
    }
    if (how == weighting::repeats) {
        for (std::size_t i = 0; i < pairs; ++i) {
            if (draw(0, 2) != 0) continue;
            const auto [u, v] = out.list.edges[i];
            out.list.edges.emplace_back(draw(0, 1) ? std::make_pair(u, v) : std::make_pair(v, u));
            out.weights.push_back(draw(1, 99));
        }
    }
    return out;
}

}  // namespace ecc::testing
