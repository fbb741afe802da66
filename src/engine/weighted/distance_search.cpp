#include "weighted/distance_search.h"

#include <algorithm>
#include <functional>

namespace ecc {

void binary_heap::push(std::int64_t key, int vertex) {
    entries_.emplace_back(key, vertex);
    std::push_heap(entries_.begin(), entries_.end(), std::greater<>());
}

std::pair<std::int64_t, int> binary_heap::pop() {
    std::pop_heap(entries_.begin(), entries_.end(), std::greater<>());
    const auto top = entries_.back();
    entries_.pop_back();
    return top;
}

std::pair<std::int64_t, int> radix_heap::pop() {
    if (buckets_[0].empty()) {
        // The lowest bucket with entries holds the smallest key; it becomes the last key,
        // and the bucket's entries spread below it by their bits from that key.
        unsigned b = 1;
        while (buckets_[b].empty()) ++b;
        auto& from = buckets_[b];
        std::int64_t smallest = from.front().first;
        for (const auto& entry : from) smallest = std::min(smallest, entry.first);
        last_ = static_cast<std::uint64_t>(smallest);
        for (const auto& entry : from)
            buckets_[bucket_of(static_cast<std::uint64_t>(entry.first) ^ last_)].push_back(entry);
        from.clear();
    }
    const auto top = buckets_[0].back();
    buckets_[0].pop_back();
    --size_;
    return top;
}

void radix_heap::clear() {
    for (auto& bucket : buckets_) bucket.clear();
    last_ = 0;
    size_ = 0;
}

bucket_queue::bucket_queue(std::int64_t largest_weight) {
    std::size_t count = 64;
    while (count <= static_cast<std::size_t>(largest_weight)) count *= 2;
    head_.assign(count, -1);
    bits_.assign(count / 64, 0);
    mask_ = count - 1;
}

std::pair<std::int64_t, int> bucket_queue::pop() {
    auto b = static_cast<std::size_t>(current_) & mask_;
    if (head_[b] < 0) {
        // The next bucket with entries, going round from this one.
        std::size_t word = b >> 6;
        std::uint64_t here = bits_[word] & (~std::uint64_t{0} << (b & 63));
        while (here == 0) {
            word = (word + 1) & (bits_.size() - 1);
            here = bits_[word];
        }
        const std::size_t next = (word << 6) + static_cast<std::size_t>(__builtin_ctzll(here));
        current_ += static_cast<std::int64_t>((next - b) & mask_);
        b = next;
    }
    const entry taken = entries_[static_cast<std::size_t>(head_[b])];
    head_[b] = taken.next;
    if (taken.next < 0) bits_[b >> 6] &= ~(std::uint64_t{1} << (b & 63));
    --size_;
    // Once empty, the flat array starts again from its beginning.
    if (size_ == 0) entries_.clear();
    return {current_, taken.vertex};
}

void bucket_queue::clear() {
    for (std::size_t w = 0; w < bits_.size(); ++w)
        for (std::uint64_t here = bits_[w]; here != 0; here &= here - 1)
            head_[(w << 6) + static_cast<std::size_t>(__builtin_ctzll(here))] = -1;
    std::fill(bits_.begin(), bits_.end(), 0);
    entries_.clear();
    current_ = 0;
    size_ = 0;
}

bool distances_exact(const weighted_csr& g, int source, std::span<const std::int64_t> dist) {
    if (source < 0 || source >= g.vertex_num || dist.size() != static_cast<std::size_t>(g.vertex_num)) return false;
    if (dist[static_cast<std::size_t>(source)] != 0) return false;
    // No pair offers a shorter way, so no distance is above the true one.
    for (int u = 0; u < g.vertex_num; ++u) {
        const std::int64_t du = dist[static_cast<std::size_t>(u)];
        if (du < 0) return false;
        const auto targets = g.neighbours(u);
        const auto weights = g.weights(u);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const std::int64_t dt = dist[static_cast<std::size_t>(targets[i])];
            if ((du == unreached_distance) != (dt == unreached_distance)) return false;
            if (du != unreached_distance && du - dt > weights[i]) return false;
        }
    }
    // And every reached distance is the length of a path from the source (pairs met
    // exactly, followed out from it), so none is below the true one either; zero weights
    // would let two vertices meet each other's distance without such a path.
    std::vector<char> seen(dist.size(), 0);
    std::vector<int> queue{source};
    seen[static_cast<std::size_t>(source)] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int u = queue[head];
        const auto targets = g.neighbours(u);
        const auto weights = g.weights(u);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const auto t = static_cast<std::size_t>(targets[i]);
            if (seen[t] || dist[t] - dist[static_cast<std::size_t>(u)] != weights[i]) continue;
            seen[t] = 1;
            queue.push_back(targets[i]);
        }
    }
    for (std::size_t v = 0; v < dist.size(); ++v)
        if (dist[v] != unreached_distance && !seen[v]) return false;
    return true;
}

}  // namespace ecc
