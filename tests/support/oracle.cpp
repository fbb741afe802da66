/*
 * Turns the pairs into neighbour lists and finds distances and eccentricities by breadth-first
 * search over them, while degrees are counted straight from the pairs. The eccentricity loop
 * builds the lists once and hands the same dist and queue to each search, which resets both before
 * use. Ids index the vectors unchecked, so every id must lie in 0 .. vertex_num - 1.
 */
#include "oracle.h"

#include <algorithm>
#include <cstddef>

namespace ecc::testing {

namespace {

using neighbour_lists = std::vector<std::vector<int>>;

neighbour_lists neighbours_of(int vertex_num, const pair_list& pairs) {
    neighbour_lists neighbours(static_cast<std::size_t>(vertex_num));
    for (const auto& [u, v] : pairs) {
        if (u == v) continue;
        neighbours[static_cast<std::size_t>(u)].push_back(v);
        neighbours[static_cast<std::size_t>(v)].push_back(u);
    }
    return neighbours;
}

// Fills dist (vertex_num entries, -1 where unreached) and returns the farthest distance;
// queue is scratch space.
int search(const neighbour_lists& neighbours, int source, std::vector<int>& dist, std::vector<int>& queue) {
    std::fill(dist.begin(), dist.end(), -1);
    queue.clear();
    queue.push_back(source);
    dist[static_cast<std::size_t>(source)] = 0;
    int farthest = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int u = queue[head];
        const int next = dist[static_cast<std::size_t>(u)] + 1;
        for (const int w : neighbours[static_cast<std::size_t>(u)]) {
            // Skips vertices already reached, the source included, so each enters the queue at
            // most once and a neighbour listed twice by a repeated pair changes nothing.
            if (dist[static_cast<std::size_t>(w)] >= 0) continue;
            dist[static_cast<std::size_t>(w)] = next;
            // The queue yields vertices in order of distance, so next never shrinks and the last
            // value stored is the largest: on the path 0-1-2, a search from 0 stores 1, then 2.
            farthest = next;
            queue.push_back(w);
        }
    }
    return farthest;
}

}  // namespace

std::vector<int> naive_distances(int vertex_num, const pair_list& pairs, int source) {
    std::vector<int> dist(static_cast<std::size_t>(vertex_num));
    std::vector<int> queue;
    search(neighbours_of(vertex_num, pairs), source, dist, queue);
    return dist;
}

std::vector<int> naive_eccentricities(int vertex_num, const pair_list& pairs) {
    const neighbour_lists neighbours = neighbours_of(vertex_num, pairs);
    std::vector<int> dist(static_cast<std::size_t>(vertex_num));
    std::vector<int> queue;
    queue.reserve(static_cast<std::size_t>(vertex_num));
    std::vector<int> ecc(static_cast<std::size_t>(vertex_num), 0);
    for (int s = 0; s < vertex_num; ++s) ecc[static_cast<std::size_t>(s)] = search(neighbours, s, dist, queue);
    return ecc;
}

std::vector<int> naive_degrees(int vertex_num, const pair_list& pairs) {
    std::vector<int> degree(static_cast<std::size_t>(vertex_num), 0);
    for (const auto& [u, v] : pairs) {
        if (u == v) continue;
        ++degree[static_cast<std::size_t>(u)];
        ++degree[static_cast<std::size_t>(v)];
    }
    return degree;
}

}  // namespace ecc::testing
