// Building a Graph from an edge list: one flat neighbour array with per-vertex views,
// made by counting degrees, prefix sums, filling in pair order and sorting each range.
// Writes the counts line; every vertex starts with the bounds 0 and the largest int.
// A vertex count whose tables do not fit in memory is refused with input_error.
#include <algorithm>
#include <cstddef>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <ostream>

#include "error.h"
#include "graph.h"

namespace ecc {

Graph::Graph(std::string path, std::ostream& report, const progress_listener& listener)
    : Graph(read_edge_list(path,
                           [&listener](std::uint64_t done, std::uint64_t total) {
                               if (listener) listener({progress_event::phase::loading, done, total, 0, 0, 0});
                           }),
            report) {}

Graph::Graph(std::string path) : Graph(std::move(path), std::cout) {}

Graph Graph::from_edges(edge_list list, std::ostream& report) { return Graph(std::move(list), report); }

namespace {

input_error not_enough_memory(int vertex_count) {
    return input_error("not enough memory for " + std::to_string(vertex_count) + " vertices");
}

// The per-vertex tables are asked for once up front, without throwing: under the
// sanitizers a failing throwing new aborts the program instead of raising bad_alloc,
// and a huge largest id is the likely cause of such a failure.
void check_vertex_tables_fit(int vertex_count) {
    if (vertex_count == 0) return;
    const auto n = static_cast<std::size_t>(vertex_count);
    const std::size_t bytes = n * (sizeof(Vertex) + 2 * sizeof(std::size_t)) + sizeof(std::size_t);
    const std::unique_ptr<std::byte[]> probe(new (std::nothrow) std::byte[bytes]);
    if (!probe) throw not_enough_memory(vertex_count);
}

}  // namespace

Graph::Graph(edge_list list, std::ostream& report) {
    const int vertex_count = list.vertex_num;
    check_vertex_tables_fit(vertex_count);
    try {
        build_adjacency(std::move(list.edges), vertex_count);
    } catch (const std::bad_alloc&) {
        throw not_enough_memory(vertex_count);
    }
    std::int64_t degree_total = 0;
    for (const Vertex& v : vertices) degree_total += v.degree;
    report << "The number of vertices is " << vertex_num << " and the number of edges is " << degree_total / 2
           << '\n'
           << std::flush;
}

namespace {

// Counts degrees into offset[v + 1] and turns them into offsets. Cursor is the narrowest
// type that holds every offset: the scattered increments and writes below land in a
// table of vertex_num cursors, and half the width keeps twice as much of it in cache.
template <typename Cursor>
void fill_adjacency(const std::vector<std::pair<int, int>>& edges, std::vector<std::size_t>& offset,
                    std::vector<int>& adjacency) {
    const std::size_t vertex_count = offset.size() - 1;
    std::vector<Cursor> next(vertex_count + 1, 0);
    // Every access lands at a random place of a large array, so the counters, cursors
    // and slots are fetched a few pairs ahead; that halves the time of these loops on
    // graphs larger than the caches.
    constexpr std::size_t cursor_lead = 16;
    constexpr std::size_t slot_lead = 8;
    const std::size_t pair_count = edges.size();
    for (std::size_t i = 0; i < pair_count; ++i) {
        if (i + cursor_lead < pair_count) {
            const auto& [a, b] = edges[i + cursor_lead];
            __builtin_prefetch(&next[static_cast<std::size_t>(a) + 1], 1);
            __builtin_prefetch(&next[static_cast<std::size_t>(b) + 1], 1);
        }
        const auto [u, v] = edges[i];
        if (u == v) continue;  // a self-pair names a vertex but joins nothing
        ++next[static_cast<std::size_t>(u) + 1];
        ++next[static_cast<std::size_t>(v) + 1];
    }
    for (std::size_t i = 1; i <= vertex_count; ++i) next[i] += next[i - 1];
    for (std::size_t i = 0; i <= vertex_count; ++i) offset[i] = next[i];
    adjacency.resize(offset.back());

    for (std::size_t i = 0; i < pair_count; ++i) {
        if (i + cursor_lead < pair_count) {
            const auto& [a, b] = edges[i + cursor_lead];
            __builtin_prefetch(&next[static_cast<std::size_t>(a)], 1);
            __builtin_prefetch(&next[static_cast<std::size_t>(b)], 1);
        }
        if (i + slot_lead < pair_count) {
            const auto& [a, b] = edges[i + slot_lead];
            __builtin_prefetch(adjacency.data() + next[static_cast<std::size_t>(a)], 1);
            __builtin_prefetch(adjacency.data() + next[static_cast<std::size_t>(b)], 1);
        }
        const auto [u, v] = edges[i];
        if (u == v) continue;
        adjacency[next[static_cast<std::size_t>(u)]++] = v;
        adjacency[next[static_cast<std::size_t>(v)]++] = u;
    }
}

}  // namespace

void Graph::build_adjacency(std::vector<std::pair<int, int>> pairs, int vertex_count) {
    vertex_num = vertex_count;
    edges = std::move(pairs);
    vertices.assign(static_cast<std::size_t>(vertex_num), Vertex{});
    offsets_.assign(static_cast<std::size_t>(vertex_num) + 1, 0);
    // Two entries per pair bound the adjacency's size.
    if (2 * edges.size() < std::numeric_limits<std::uint32_t>::max())
        fill_adjacency<std::uint32_t>(edges, offsets_, adjacency_);
    else
        fill_adjacency<std::size_t>(edges, offsets_, adjacency_);

    const std::vector<std::size_t>& offset = offsets_;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const auto first = adjacency_.begin() + static_cast<std::ptrdiff_t>(offset[i]);
        const auto last = adjacency_.begin() + static_cast<std::ptrdiff_t>(offset[i + 1]);
        std::sort(first, last);
        Vertex& vertex = vertices[i];
        vertex.adj = std::span<const int>(adjacency_.data() + offset[i], offset[i + 1] - offset[i]);
        vertex.degree = static_cast<int>(vertex.adj.size());
        vertex.ecc_lower = 0;
        vertex.ecc_upper = unbounded;
    }
}

}  // namespace ecc
