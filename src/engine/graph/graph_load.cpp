// Building a Graph from an edge list: one flat neighbour array with per-vertex views.
// Writes the counts line; every vertex starts with the bounds 0 and the largest int.
// A graph whose tables would not fit in what the process may still take is refused with
// memory_error before any of them is built, the message naming the largest id (unless
// the ids were relabelled), and marked where ids no pair names make vertices for certain.
#include <algorithm>
#include <cstddef>
#include <iostream>
#include <limits>
#include <new>
#include <ostream>
#include <string>

#include "graph/graph.h"
#include "input/csr.h"
#include "input/error.h"
#include "input/memory_budget.h"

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

// What a run takes from here on, whatever the graph's shape, beyond the pairs already
// held. Per vertex, 176 bytes: the record (32), its offset (8), the distances (40) and
// rankings (80) of the ten landmarks the program asks for, the group ids (4), and the
// single-source search's distances and queue (8), 172 in all, rounded up for the
// allocator. Measured: 172.5 bytes a vertex between the peak RSS of build/ecc
// (/usr/bin/time -v) on "0 1\n1 2\nN N+1\n" at N = 20M (3,416,044 kB) and N = 50M
// (8,468,980 kB). Per pair, 8 bytes: its two neighbour entries. A pair costs 16 in all
// (16.0 between 10M and 30M random pairs among 1,000 ids, 160,040 and 472,352 kB), but
// the pair itself is already held once parsed. And 2 MiB whatever the size, for the
// allocator's rounding (the figures fell short by at most 177 kB: the 1M-vertex hub with
// 2M pairs, 187,676 kB taken after the check). The refinement's working arrays are left
// out: their size depends on the method and the threads, so each is for the engine to
// check where it takes it.
constexpr std::uint64_t run_bytes_per_vertex = 176;
constexpr std::uint64_t run_bytes_per_pair = 8;
constexpr std::uint64_t run_bytes_fixed = std::uint64_t{2} << 20;

// A vertex is made for every id up to the largest, used or not, so a refusal names the
// largest id: one far beyond the pairs explains a need that the file's size does not.
// More vertices than twice the pairs means ids no pair names: relabelling would drop
// them, and the refusal says so where it would go.
memory_error refusal_naming_largest_id(const std::string& refusal, int vertex_count, std::size_t pair_count,
                                       bool relabelled) {
    if (vertex_count == 0 || relabelled) return memory_error(refusal);
    std::string message = refusal + " (the largest id, " + std::to_string(vertex_count - 1) + ", makes " +
                          std::to_string(vertex_count) + " vertices, one for each id from 0";
    const std::size_t hint_at = message.size();
    message += ")";
    if (static_cast<std::uint64_t>(vertex_count) <= 2 * static_cast<std::uint64_t>(pair_count))
        return memory_error(message);
    return memory_error(message, hint_at);
}

std::uint64_t run_bytes(int vertex_count, std::size_t pair_count) {
    return bytes_plus(bytes_plus(bytes_for(static_cast<std::uint64_t>(vertex_count), run_bytes_per_vertex),
                                 bytes_for(pair_count, run_bytes_per_pair)),
                      run_bytes_fixed);
}

}  // namespace

std::uint64_t Graph::require_room_for(int vertex_count, std::size_t pair_count, bool relabelled) {
    const std::uint64_t needed = run_bytes(vertex_count, pair_count);
    try {
        require_memory(needed);
    } catch (const memory_error& refusal) {
        throw refusal_naming_largest_id(refusal.what(), vertex_count, pair_count, relabelled);
    }
    return needed;
}

Graph::Graph(edge_list list, std::ostream& report) {
    const int vertex_count = list.vertex_num;
    const std::size_t pair_count = list.edges.size();
    const std::uint64_t needed = require_room_for(vertex_count, pair_count, list.relabelled);
    try {
        build_adjacency(std::move(list.edges), vertex_count);
    } catch (const std::bad_alloc&) {
        // Another process took the memory since it was measured.
        throw refusal_naming_largest_id(not_enough_memory_message(needed, memory_available()), vertex_count,
                                        pair_count, list.relabelled);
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
    // Room for the whole run still to come, as if none of it were taken yet: where memory
    // is that short, the searches do without the copy.
    slots_ = slot_adjacency::build(offsets_.data(), adjacency_.data(), static_cast<std::size_t>(vertex_num),
                                   run_bytes(vertex_count, 0));
    if (!slots_.empty()) {
        search_space& space = workspace();
        slots_.choose_step(space.dist.data(), space.queue.data());
    }
}

}  // namespace ecc
