#include "search/slot_adjacency.h"

#include <algorithm>
#include <limits>

#include "input/memory_budget.h"
#include "search/hop_distance.h"

namespace ecc {

namespace {

// Above this share of missed tests the arithmetic step is taken. The branching step
// wins where nearly every test is foreseen (a grid in row order: 0.3-0.6 % missed; a
// path: none); the arithmetic one where many are not (minnesota: 39-41 %; the Bay Area
// renumbered: 20-25 %). The 1,000,000-vertex cut grid (9-12 %) searches as fast either way.
constexpr double most_missed_for_branches = 0.05;
// A search's first tests tell: more would only cost time on a graph that has them.
constexpr long tests_measured = 1L << 14;

std::size_t distinct_count(const int* begin, const int* end) {
    std::size_t count = 0;
    for (const int* p = begin; p != end; ++p) count += p == begin || *p != p[-1];
    return count;
}

}  // namespace

slot_adjacency slot_adjacency::build(const std::size_t* offsets, const int* adjacency, std::size_t vertex_count,
                                     std::uint64_t room_kept) {
    slot_adjacency layout;
    std::size_t overflowing = 0;
    std::size_t overflow_entries = 0;
    const std::size_t most_overflowing = vertex_count / 64;
    if (vertex_count == 0) return layout;
    for (std::size_t v = 0; v < vertex_count; ++v) {
        const std::size_t distinct = distinct_count(adjacency + offsets[v], adjacency + offsets[v + 1]);
        if (distinct <= slots) continue;
        // A small world is told from its first few dozen vertices, not read whole.
        if (++overflowing > most_overflowing) return layout;
        overflow_entries += distinct - (slots - 1) + 1;
    }
    // A negative slot names an overflow list by its place, in an int.
    if (overflow_entries > static_cast<std::size_t>(std::numeric_limits<int>::max())) return layout;
    const std::uint64_t bytes = sizeof(int) * (bytes_for(vertex_count, slots) + overflow_entries);
    if (!memory_fits(bytes_plus(bytes, room_kept))) return layout;
    layout.slot_.resize(vertex_count * slots);
    layout.overflow_.reserve(overflow_entries);
    for (std::size_t v = 0; v < vertex_count; ++v) {
        int* const own = layout.slot_.data() + v * slots;
        std::fill(own, own + slots, static_cast<int>(v));
        const int* const end = adjacency + offsets[v + 1];
        const int* const begin = adjacency + offsets[v];
        const bool overflows = distinct_count(begin, end) > slots;
        std::size_t filled = 0;
        for (const int* p = begin; p != end; ++p) {
            if (p != begin && *p == p[-1]) continue;
            if (overflows && filled == slots - 1) {
                own[slots - 1] = -static_cast<int>(layout.overflow_.size()) - 1;
                layout.overflow_.push_back(0);
            }
            if (overflows && filled >= slots - 1) {
                layout.overflow_.push_back(*p);
                ++layout.overflow_[static_cast<std::size_t>(-own[slots - 1] - 1)];
            } else {
                own[filled] = *p;
            }
            ++filled;
        }
    }
    return layout;
}

std::int64_t slot_adjacency::component_entries(int source, const std::size_t* offsets) const {
    std::call_once(components_->labelled, [&] { label_components(offsets); });
    return components_->entries[static_cast<std::size_t>(components_->component[static_cast<std::size_t>(source)])];
}

void slot_adjacency::label_components(const std::size_t* offsets) const {
    const std::size_t vertex_count = slot_.size() / slots;
    std::vector<int>& label_of = components_->component;
    std::vector<std::int64_t>& entries_of = components_->entries;
    label_of.assign(vertex_count, -1);
    // One queue serves every component's search in turn, each starting where the last
    // one ended.
    std::vector<int> queue(vertex_count);
    std::size_t tail = 0;
    for (std::size_t first = 0; first < vertex_count; ++first) {
        if (label_of[first] >= 0) continue;
        const int label = static_cast<int>(entries_of.size());
        std::int64_t entries = 0;
        std::size_t head = tail;
        queue[tail++] = static_cast<int>(first);
        label_of[first] = label;
        while (head < tail) {
            const auto v = static_cast<std::size_t>(queue[head++]);
            entries += static_cast<std::int64_t>(offsets[v + 1] - offsets[v]);
            const auto visit = [&](int w) {
                if (label_of[static_cast<std::size_t>(w)] >= 0) return;
                label_of[static_cast<std::size_t>(w)] = label;
                queue[tail++] = w;
            };
            const int* own = slot_.data() + v * slots;
            for (std::size_t k = 0; k + 1 < slots; ++k) visit(own[k]);
            if (own[slots - 1] >= 0) {
                visit(own[slots - 1]);
            } else {
                const int* rest = overflow_.data() + (-own[slots - 1] - 1);
                for (int i = 0, count = *rest++; i < count; ++i) visit(rest[i]);
            }
        }
        entries_of.push_back(entries);
    }
}

template <bool arithmetic>
std::size_t slot_adjacency::run(int source, int* dist, int* queue) const {
    const int* const slot = slot_.data();
    std::size_t head = 0;
    std::size_t tail = 0;
    queue[tail++] = source;
    dist[source] = 0;
    // Takes w if not yet reached. The arithmetic form writes w at the queue's end either
    // way and moves the end only when w was new.
    const auto take = [&](int w, int next_distance) {
        if constexpr (arithmetic) {
            const int known = dist[w];
            const bool fresh = known == not_reached;
            queue[tail] = w;
            tail += fresh;
            dist[w] = fresh ? next_distance : known;
        } else {
            if (dist[w] != not_reached) return;
            dist[w] = next_distance;
            queue[tail++] = w;
        }
    };
    while (head < tail) {
        // As the offsets' search does: once the graph outgrows the caches, each visit
        // would otherwise wait for its slots.
        if (head + 8 < tail) __builtin_prefetch(slot + slots * static_cast<std::size_t>(queue[head + 8]));
        const int current = queue[head++];
        const int next_distance = dist[current] + 1;
        const int* const own = slot + slots * static_cast<std::size_t>(current);
        take(own[0], next_distance);
        take(own[1], next_distance);
        take(own[2], next_distance);
        const int last = own[3];
        if (last >= 0) [[likely]] {
            take(last, next_distance);
        } else {
            const int* rest = overflow_.data() + (-last - 1);
            const int count = *rest++;
            for (int i = 0; i < count; ++i) take(rest[i], next_distance);
        }
    }
    return tail;
}

std::size_t slot_adjacency::search(int source, int* dist, int* queue) const {
    return branch_free_ ? run<true>(source, dist, queue) : run<false>(source, dist, queue);
}

double slot_adjacency::missed_share(int* dist, int* queue) const {
    constexpr unsigned table_bits = 12;
    std::vector<unsigned char> counter(std::size_t{1} << table_bits, 1);
    unsigned history = 0;
    long missed = 0;
    long tests = 0;
    std::size_t head = 0;
    std::size_t tail = 0;
    const std::size_t vertex_count = slot_.size() / slots;
    for (std::size_t source = 0; source < vertex_count && tests < tests_measured; ++source) {
        if (dist[source] != not_reached) continue;
        queue[tail++] = static_cast<int>(source);
        dist[source] = 0;
        while (head < tail && tests < tests_measured) {
            const int current = queue[head++];
            const int* const own = slot_.data() + slots * static_cast<std::size_t>(current);
            for (unsigned k = 0; k < slots; ++k) {
                const int w = own[k];
                if (w < 0 || w == current) continue;
                const bool fresh = dist[w] == not_reached;
                unsigned char& c = counter[((history << 2) ^ k) & ((1U << table_bits) - 1)];
                missed += (c >= 2) != fresh;
                ++tests;
                c = static_cast<unsigned char>(fresh ? std::min(c + 1, 3) : std::max(c - 1, 0));
                history = (history << 1) | static_cast<unsigned>(fresh);
                if (fresh) {
                    dist[w] = dist[current] + 1;
                    queue[tail++] = w;
                }
            }
        }
    }
    for (std::size_t i = 0; i < tail; ++i) dist[queue[i]] = not_reached;
    return tests == 0 ? 0.0 : static_cast<double>(missed) / static_cast<double>(tests);
}

void slot_adjacency::choose_step(int* dist, int* queue) {
    branch_free_ = missed_share(dist, queue) > most_missed_for_branches;
}

}  // namespace ecc
