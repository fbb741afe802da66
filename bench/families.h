// Graph families for benchmarks, each a pure function of its size, parameters and seed.
//
// The random source is our own (xoshiro256** seeded through splitmix64, bounded draws
// by multiply-and-reject), so the same arguments give the same pairs on every standard
// library and every machine; the files benchmarked today can be made again tomorrow.
// Every family returns its intended vertex count in vertex_num, and the pairs always
// name the highest id (by a trailing self-pair when nothing else does), so a file
// written from the pairs loads with exactly that many vertices. Cost: linear in the
// pairs produced, except Watts-Strogatz, which hashes its edges to avoid repeats.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "input/edge_list.h"

namespace ecc_bench {

class random_source {
public:
    explicit random_source(std::uint64_t seed);
    std::uint64_t next();
    // Uniform in [0, bound), bound > 0.
    std::uint64_t below(std::uint64_t bound);
    // Uniform in [0, 1).
    double unit();

private:
    std::uint64_t state_[4];
};

// Preferential attachment: a clique on the first m + 1 vertices, then every new vertex
// joins m distinct earlier vertices, each drawn with probability proportional to degree.
ecc::edge_list barabasi_albert(int n, int m, std::uint64_t seed);

// rows x cols lattice (id = row * cols + col) with each lattice edge dropped with
// probability cut; dropped edges may split it into several components.
ecc::edge_list cut_grid(int rows, int cols, double cut, std::uint64_t seed);

// Ring where every vertex joins its k nearest (k even), each edge rewired with
// probability p to a uniform endpoint that keeps the graph simple.
ecc::edge_list watts_strogatz(int n, int k, double p, std::uint64_t seed);

// n uniform points in the unit square, joined when closer than the radius that gives the
// requested average degree (ignoring the border, which lowers it slightly).
ecc::edge_list random_geometric(int n, double average_degree, std::uint64_t seed);

// Uniform random labelled tree on n vertices (a decoded random Pruefer sequence).
ecc::edge_list random_tree(int n, std::uint64_t seed);

// 0 - 1 - ... - (n-1): radius (n-1)/2 rounded up, diameter n-1.
ecc::edge_list path(int n);

// Several components of different families (preferential attachment, rewired ring,
// cut grid, geometric, tree, path) plus about 10% ids that no pair joins, all ids
// shuffled together. n >= 200.
ecc::edge_list disconnected_union(int n, std::uint64_t seed);

// Vertex 0 joined to every other of 0 .. n-1, plus n random chords between the others
// (repeats possible), then isolated ids n .. n + isolated - 1. n >= 3.
ecc::edge_list hub_and_chords(int n, int isolated, std::uint64_t seed);

// Pairs with u != v: what the loader counts as edges.
std::int64_t joining_pairs(const ecc::edge_list& list);

}  // namespace ecc_bench
