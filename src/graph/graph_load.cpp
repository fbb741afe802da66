// Building a Graph from an edge list: one flat neighbour array with per-vertex views,
// made by counting degrees, prefix sums, filling in pair order and sorting each range.
// Writes the counts line; every vertex starts with the bounds 0 and the largest int.
// A vertex count whose tables do not fit in memory is refused with input_error.
#include <algorithm>
#include <cstddef>
#include <iostream>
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

void Graph::build_adjacency(std::vector<std::pair<int, int>> pairs, int vertex_count) {
    vertex_num = vertex_count;
    edges = std::move(pairs);
    vertices.assign(static_cast<std::size_t>(vertex_num), Vertex{});

    std::vector<std::size_t>& offset = offsets_;
    offset.assign(static_cast<std::size_t>(vertex_num) + 1, 0);
    constexpr std::size_t count_lead = 16;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i + count_lead < edges.size()) {
            const auto& [a, b] = edges[i + count_lead];
            __builtin_prefetch(&offset[static_cast<std::size_t>(a) + 1], 1);
            __builtin_prefetch(&offset[static_cast<std::size_t>(b) + 1], 1);
        }
        const auto [u, v] = edges[i];
        if (u == v) continue;  // a self-pair names a vertex but joins nothing
        ++offset[static_cast<std::size_t>(u) + 1];
        ++offset[static_cast<std::size_t>(v) + 1];
    }
    for (std::size_t i = 1; i < offset.size(); ++i) offset[i] += offset[i - 1];
    adjacency_.resize(offset.back());

    // Every write lands at a random place of two large arrays, so the cursors and then
    // the slots are fetched a few pairs ahead (the counts above likewise); that halves
    // the time of these loops on graphs larger than the caches.
    std::vector<std::size_t> next(offset.begin(), offset.end() - 1);
    const std::size_t pair_count = edges.size();
    constexpr std::size_t cursor_lead = count_lead;
    constexpr std::size_t slot_lead = 8;
    for (std::size_t i = 0; i < pair_count; ++i) {
        if (i + cursor_lead < pair_count) {
            const auto& [a, b] = edges[i + cursor_lead];
            __builtin_prefetch(&next[static_cast<std::size_t>(a)], 1);
            __builtin_prefetch(&next[static_cast<std::size_t>(b)], 1);
        }
        if (i + slot_lead < pair_count) {
            const auto& [a, b] = edges[i + slot_lead];
            __builtin_prefetch(adjacency_.data() + next[static_cast<std::size_t>(a)], 1);
            __builtin_prefetch(adjacency_.data() + next[static_cast<std::size_t>(b)], 1);
        }
        const auto [u, v] = edges[i];
        if (u == v) continue;  // a self-pair names a vertex but joins nothing
        adjacency_[next[static_cast<std::size_t>(u)]++] = v;
        adjacency_[next[static_cast<std::size_t>(v)]++] = u;
    }
    next = {};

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
