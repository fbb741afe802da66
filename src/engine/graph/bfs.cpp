// Single-source breadth-first search. The working vectors live in the Graph and are
// reset after each search, entry by entry or, once it reached an eighth of them, in one
// sweep, so a search costs time proportional to what its source reaches.
#include <algorithm>
#include <string>
#include <system_error>

#include "graph/graph.h"
#include "input/memory_budget.h"

namespace ecc {

Graph::search_space& Graph::workspace() {
    if (space_.dist.size() != static_cast<std::size_t>(vertex_num)) {
        space_.dist.assign(static_cast<std::size_t>(vertex_num), not_reached);
        // One entry more than the vertices: the four-slot search's arithmetic step writes one
        // place past the last vertex it takes.
        space_.queue.assign(static_cast<std::size_t>(vertex_num) + 1, 0);
    }
    return space_;
}

multi_search& Graph::bit_search() {
    passes_.search.reserve(static_cast<std::size_t>(vertex_num), (max_batch_ + 63) / 64);
    // Lane 0's search, which may run inside a round of lanes: it must not hand levels
    // to the pool that runs it.
    passes_.search.spread_over(nullptr);
    return passes_.search;
}

multi_search& Graph::spread_bit_search() {
    multi_search& search = bit_search();
    if (threads_ > 1) {
        if (!spread_memory_checked_) {
            // The spread levels' second visit masks, and the parts' lists of the last two
            // frontiers (their bits, a quarter of a byte a vertex, round it up).
            constexpr std::uint64_t list_bytes = 2 * sizeof(int) + 1;
            const std::uint64_t words = (max_batch_ + 63) / 64;
            require_memory(bytes_for(static_cast<std::uint64_t>(vertex_num), words * 8 + list_bytes));
            spread_memory_checked_ = true;
        }
        search.spread_over(&pool(), spread_limits_);
    }
    return search;
}

thread_pool& Graph::pool() {
    if (!pool_ || pool_->size() != threads_) {
        // Each lane past the first has a search space (a distance and a queue entry a
        // vertex) and a bit-parallel search (its masks, positions and frontiers).
        constexpr std::uint64_t lane_bytes_per_vertex = 2 * sizeof(int) + 60;
        require_memory(bytes_for(threads_ - 1, bytes_for(static_cast<std::uint64_t>(vertex_num), lane_bytes_per_vertex)));
        pool_.reset();
        try {
            pool_ = std::make_unique<thread_pool>(threads_);
        } catch (const std::system_error& e) {
            throw std::system_error(e.code(), "cannot start " + std::to_string(threads_) + " threads");
        }
        lane_spaces_.resize(threads_ - 1);
        lane_searches_.resize(threads_ - 1);
    }
    return *pool_;
}

Graph::search_space& Graph::workspace(unsigned lane) {
    if (lane == 0) return workspace();
    search_space& space = lane_spaces_[lane - 1];
    if (space.dist.size() != static_cast<std::size_t>(vertex_num)) {
        space.dist.assign(static_cast<std::size_t>(vertex_num), not_reached);
        space.queue.assign(static_cast<std::size_t>(vertex_num) + 1, 0);
    }
    return space;
}

multi_search& Graph::bit_search(unsigned lane) {
    if (lane == 0) return bit_search();
    multi_search& search = lane_searches_[lane - 1];
    search.reserve(static_cast<std::size_t>(vertex_num), (max_batch_ + 63) / 64);
    return search;
}

multi_search& Graph::piece_search(unsigned lane) {
    if (distribution_ == nullptr) return bit_search(lane);
    multi_search& search = piece_searches_[lane];
    search.reserve(static_cast<std::size_t>(vertex_num), (max_batch_ + 63) / 64);
    return search;
}

namespace {

// The search loop, with or without the check for wanted vertices, so that the plain
// search pays nothing for the early end it does not use.
template <bool with_targets>
std::size_t breadth_first(const adjacency_view& graph, int source, int* dist, int* queue, const int* slot,
                          std::size_t targets, std::int64_t& entries) {
    entries = 0;
    std::size_t head = 0;
    std::size_t tail = 0;
    queue[tail++] = source;
    dist[source] = 0;
    std::size_t found = 0;
    if constexpr (with_targets) {
        if (slot[source] >= 0 && ++found == targets) return tail;
    }
    while (head < tail) {
        graph.ask_ahead(queue, head, tail);
        const int current = queue[head++];
        const int next_distance = dist[current] + 1;
        const std::span<const int> neighbours = graph.neighbours(current);
        entries += static_cast<std::int64_t>(neighbours.size());
        for (const int neighbour : neighbours) {
            if (dist[neighbour] != not_reached) continue;
            dist[neighbour] = next_distance;
            queue[tail++] = neighbour;
            if constexpr (with_targets) {
                if (slot[neighbour] >= 0 && ++found == targets) return tail;
            }
        }
    }
    return tail;
}

}  // namespace

std::size_t Graph::search_from(int source) { return search_until(source, nullptr, 0); }

std::size_t Graph::search_until(int source, const int* slot, std::size_t targets) {
    ++stats_.searches;
    return explore(source, slot, targets);
}

std::size_t Graph::plain_search(int source, int* dist, int* queue, std::int64_t& entries) const {
    if (slots_.empty()) return breadth_first<false>(graph_view(), source, dist, queue, nullptr, 0, entries);
    const std::size_t reached = slots_.search(source, dist, queue);
    // What the offsets' search would have read, so that the work it steers by is the
    // same either way.
    entries = reached == static_cast<std::size_t>(vertex_num) ? static_cast<std::int64_t>(offsets_.back())
                                                              : slots_.component_entries(source, offsets_.data());
    return reached;
}

std::size_t Graph::search_in(unsigned lane, int source) {
    search_space& space = workspace(lane);
    return plain_search(source, space.dist.data(), space.queue.data(), space.entries);
}

std::size_t Graph::search_into(unsigned lane, int source, std::vector<int>& dist) {
    search_space& space = workspace(lane);
    return plain_search(source, dist.data(), space.queue.data(), space.entries);
}

std::size_t Graph::explore(int source, const int* slot, std::size_t targets) {
    search_space& space = workspace();
    const adjacency_view graph = graph_view();
    if (slot != nullptr && targets > 0)
        return breadth_first<true>(graph, source, space.dist.data(), space.queue.data(), slot, targets,
                                   space.entries);
    return plain_search(source, space.dist.data(), space.queue.data(), space.entries);
}

void Graph::clear_search(std::size_t reached) { clear_space(space_, reached); }

void Graph::clear_space(search_space& space, std::size_t reached) {
    // The queue lists the reached vertices in visiting order, all over the array: once
    // they are more than an eighth of it, writing the whole array in order is cheaper
    // (a road network's search reaches every vertex; resetting them one by one took a
    // fifth of its time).
    if (reached >= space.dist.size() / 8) {
        std::fill(space.dist.begin(), space.dist.end(), not_reached);
        return;
    }
    for (std::size_t i = 0; i < reached; ++i) space.dist[static_cast<std::size_t>(space.queue[i])] = not_reached;
}

void Graph::BFS(int source, std::vector<int>& dist) {
    const std::size_t reached = search_from(source);
    for (std::size_t i = 0; i < reached; ++i) {
        const auto v = static_cast<std::size_t>(space_.queue[i]);
        dist[v] = space_.dist[v];
    }
    clear_search(reached);
}

// A pass costs about as many plain searches as the distinct distances at which it
// reaches a vertex, which is the spread of its sources' distances: members taken in id
// order may span a whole region of a grid, members taken nearest first from one of them
// span a small ball.
void Graph::gather_nearby(std::vector<int>& list) {
    std::vector<int>& slot = passes_.slot;
    std::vector<int>& arranged = passes_.arranged;
    arranged.clear();
    for (std::size_t i = 0; i < list.size(); ++i) slot[static_cast<std::size_t>(list[i])] = static_cast<int>(i);
    for (const int seed : list) {
        if (slot[static_cast<std::size_t>(seed)] < 0) continue;
        const std::size_t wanted = std::min(max_batch_, list.size() - arranged.size());
        const std::size_t reached = explore(seed, slot.data(), wanted);
        for (std::size_t i = 0; i < reached; ++i) {
            const auto v = static_cast<std::size_t>(space_.queue[i]);
            if (slot[v] < 0) continue;
            arranged.push_back(static_cast<int>(v));
            slot[v] = -1;
        }
        clear_search(reached);
    }
    list.swap(arranged);
}

}  // namespace ecc
