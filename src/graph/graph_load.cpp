// Building a Graph from an edge list: one flat neighbour array with per-vertex views.
// Writes the counts line; every vertex starts with the bounds 0 and the largest int.
// A vertex count whose tables do not fit in memory is refused with input_error.
#include <algorithm>
#include <cstddef>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <ostream>

#include "csr.h"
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
    csr_layout layout = build_csr(edges, static_cast<std::size_t>(vertex_num));
    offsets_ = std::move(layout.offset);
    adjacency_ = std::move(layout.adjacency);
    // Made in one pass: filling the records with defaults first would write them twice.
    vertices.reserve(static_cast<std::size_t>(vertex_num));
    for (std::size_t i = 0; i < static_cast<std::size_t>(vertex_num); ++i) {
        const std::span<const int> adj(adjacency_.data() + offsets_[i], offsets_[i + 1] - offsets_[i]);
        vertices.push_back(Vertex{adj, 0, unbounded, static_cast<int>(adj.size())});
    }
}

}  // namespace ecc
