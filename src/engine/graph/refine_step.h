// The bound updates of one refinement iteration, shared by the plain and the batched
// searches so that both apply exactly the same rule; and the triangle rule of a search
// whose source's eccentricity is measured, shared by the methods that choose their
// sources by the bounds.
#pragma once

#include <algorithm>
#include <vector>

#include "graph/graph.h"

namespace ecc {

inline bool is_settled(const Vertex& v) { return v.ecc_lower == v.ecc_upper; }

// Which of two vertices a bound-chosen turn takes first: the larger upper bound (upper)
// or the smaller lower bound, then the higher degree, then the smaller id.
inline bool bound_ranks_before(const Graph& graph, int a, int b, bool upper) {
    const Vertex& x = graph.vertices[static_cast<std::size_t>(a)];
    const Vertex& y = graph.vertices[static_cast<std::size_t>(b)];
    const int key_x = upper ? x.ecc_upper : -x.ecc_lower;
    const int key_y = upper ? y.ecc_upper : -y.ecc_lower;
    if (key_x != key_y) return key_x > key_y;
    if (x.degree != y.degree) return x.degree > y.degree;
    return a < b;
}

// The search source's eccentricity is measured: both bounds take it. Returns 1 when
// this settles a vertex that was unmatched.
inline int settle_source(Vertex& source, int farthest) {
    const int was_unmatched = source.ecc_lower != source.ecc_upper ? 1 : 0;
    source.ecc_lower = farthest;
    source.ecc_upper = farthest;
    return was_unmatched;
}

// Tightens one unmatched member at distance t from the source (not_reached: untouched);
// f is the source's distance from the group's landmark, reach the member's.
inline void tighten_bounds(int& lower, int& upper, int t, int f, int reach) {
    if (t == not_reached || lower >= upper) return;
    if (lower < t) lower = t;
    if (t == upper || f == not_reached || reach == not_reached) return;
    const int candidate = std::max(f + reach, lower);
    if (candidate < upper) upper = candidate;
}

// What a search from a source of eccentricity e tells a vertex at distance d from it:
// max(d, e - d) <= ecc <= e + d, and d + beyond below where every vertex at d has a
// vertex one farther (beyond 1: the source's pendants, measured with it). The bounds
// are narrowed from lower and upper, never widened.
struct narrowed {
    int lower;
    int upper;
};
inline narrowed narrow_by_source(int lower, int upper, int d, int e, int beyond = 0) {
    return {std::max({lower, d + beyond, e - d}), std::min(upper, e + d)};
}

inline void tighten(Vertex& member, int t, int f, int reach) {
    tighten_bounds(member.ecc_lower, member.ecc_upper, t, f, reach);
}

// Applies one source to every pending member, given dist(source, member) through
// distance_of, and drops the members it settles (and any settled meanwhile) from the
// list. Returns how many it settled.
template <typename DistanceOf>
int tighten_pending(std::vector<int>& pending, std::vector<Vertex>& vertices, DistanceOf distance_of, int f,
                    const std::vector<int>& landmark_distance) {
    std::size_t kept = 0;
    int newly_settled = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const int m = pending[i];
        Vertex& member = vertices[static_cast<std::size_t>(m)];
        if (member.ecc_lower != member.ecc_upper) {
            tighten(member, distance_of(i, m), f, landmark_distance[static_cast<std::size_t>(m)]);
            if (member.ecc_lower == member.ecc_upper) {
                ++newly_settled;
                continue;
            }
            pending[kept++] = m;
        }
    }
    pending.resize(kept);
    return newly_settled;
}

inline int tighten_members(std::vector<int>& pending, std::vector<Vertex>& vertices, const int* dist, int f,
                           const std::vector<int>& landmark_distance) {
    return tighten_pending(
        pending, vertices, [dist](std::size_t, int m) { return dist[m]; }, f, landmark_distance);
}

}  // namespace ecc
