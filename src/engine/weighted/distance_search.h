// Single-source shortest paths by distance (Dijkstra's search) on a weighted_csr, with
// three priority queues to choose from: a binary heap, a radix heap and a circular bucket
// queue for small weights. All settle every vertex the source reaches at its exact
// distance; they differ only in cost.
//
// The radix heap (Ahuja, Mehlhorn, Orlin and Tarjan) keeps a key in the bucket of the
// highest bit in which it differs from the last key taken, 65 buckets for 64-bit keys. A
// search takes keys in rising order, so each entry moves down at most 64 buckets over
// its life, and mostly a few: on road weights it beat the binary heap, and the bucket
// queue beat both (figures in weighted_eccentricities.cpp, where the choice is made). Entries are never decreased in
// place: a shorter distance pushes a new entry, and an entry whose key is above the
// vertex's distance when taken is passed over.
//
// dist must hold unreached_distance for every vertex on entry; the search writes the
// distance of each vertex it reaches and lists them in reached in the order settled
// (the source first), so that the caller can reset exactly those. Distances are sums of
// non-negative weights, compared as w < dist[t] - d so that no sum beyond the longest
// path is ever formed.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "weighted/weighted_csr.h"

namespace ecc {

inline constexpr std::int64_t unreached_distance = std::numeric_limits<std::int64_t>::max();

class binary_heap {
public:
    bool empty() const { return entries_.empty(); }
    void push(std::int64_t key, int vertex);
    std::pair<std::int64_t, int> pop();
    void clear() { entries_.clear(); }

private:
    std::vector<std::pair<std::int64_t, int>> entries_;
};

class radix_heap {
public:
    bool empty() const { return size_ == 0; }
    void push(std::int64_t key, int vertex) {
        buckets_[bucket_of(static_cast<std::uint64_t>(key) ^ last_)].emplace_back(key, vertex);
        ++size_;
    }
    std::pair<std::int64_t, int> pop();
    void clear();

private:
    static unsigned bucket_of(std::uint64_t differing) {
        return differing == 0 ? 0 : 64 - static_cast<unsigned>(__builtin_clzll(differing));
    }
    std::array<std::vector<std::pair<std::int64_t, int>>, 65> buckets_;
    std::uint64_t last_ = 0;
    std::size_t size_ = 0;
};

// A circular bucket queue for small weights (Dial's): a bucket per key, keys taken mod a
// power of two above the largest weight, and a bit a bucket telling which hold entries.
// The keys held always lie between the last key taken and it plus the largest weight, so
// no two keys share a bucket and the next key is the next bucket with entries.
class bucket_queue {
public:
    explicit bucket_queue(std::int64_t largest_weight);
    bool empty() const { return size_ == 0; }
    void push(std::int64_t key, int vertex) {
        const auto b = static_cast<std::size_t>(key) & mask_;
        if (head_[b] < 0) bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
        entries_.push_back({vertex, head_[b]});
        head_[b] = static_cast<int>(entries_.size() - 1);
        ++size_;
    }
    std::pair<std::int64_t, int> pop();
    void clear();

private:
    // Each bucket a list through entries_, newest first: one flat array for all, where a
    // vector a bucket put each bucket's entries in an allocation of its own.
    struct entry {
        int vertex;
        int next;
    };
    std::vector<int> head_;  // -1: empty
    std::vector<entry> entries_;
    std::vector<std::uint64_t> bits_;
    std::size_t mask_ = 0;
    std::int64_t current_ = 0;
    std::size_t size_ = 0;
};

// Returns the largest distance from source to a vertex it reaches (0 when it reaches
// none but itself).
template <typename Queue>
std::int64_t shortest_distances(const weighted_csr& g, int source, std::span<std::int64_t> dist,
                                std::vector<int>& reached, Queue& queue) {
    queue.clear();
    reached.clear();
    dist[static_cast<std::size_t>(source)] = 0;
    queue.push(0, source);
    std::int64_t farthest = 0;
    const std::size_t* offset = g.offset.data();
    const int* target = g.target.data();
    const std::int64_t* weight = g.weight.data();
    while (!queue.empty()) {
        const auto [d, u] = queue.pop();
        if (d != dist[static_cast<std::size_t>(u)]) continue;  // a longer entry, passed over
        // A vertex is taken once at its distance: entries are pushed only on a strict
        // decrease, so no two of one vertex carry the same key.
        reached.push_back(u);
        farthest = d;
        for (std::size_t i = offset[u]; i < offset[static_cast<std::size_t>(u) + 1]; ++i) {
            const int t = target[i];
            const std::int64_t w = weight[i];
            if (w < dist[static_cast<std::size_t>(t)] - d) {
                dist[static_cast<std::size_t>(t)] = d + w;
                queue.push(d + w, t);
            }
        }
    }
    return farthest;
}

// The verifier: whether dist holds the exact distances from source on g (unreached_distance
// where it does not reach). Every pair's two ends are within its weight of each other, or
// both unreached; every reached vertex but the source has a neighbour through which its
// distance is met exactly; the source is at 0. Cost: one pass over the arrays.
bool distances_exact(const weighted_csr& g, int source, std::span<const std::int64_t> dist);

}  // namespace ecc
