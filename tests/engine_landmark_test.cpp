// The landmark phase on hand-checked examples: which vertices become landmarks, their
// distance rows, the ranking rows and starting bounds of update_bound, the groups, the
// settling of vertices no landmark reaches, and the errors of create_landmark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "families.h"
#include "graph/graph.h"
#include "oracle.h"

namespace ecc {
namespace {

using pairs = std::vector<std::pair<int, int>>;
using rows = std::vector<std::vector<int>>;
using bounds = std::vector<std::pair<int, int>>;

Graph graph_of(const pairs& list) {
    int n = 0;
    for (const auto& [u, v] : list) n = std::max({n, u + 1, v + 1});
    std::ostringstream ignored;
    return Graph::from_edges(edge_list{list, n}, ignored);
}

Graph with_landmarks(const pairs& list, int k) {
    Graph g = graph_of(list);
    g.create_landmark(k);
    return g;
}

bounds bounds_of(const Graph& g) {
    bounds shown;
    for (const Vertex& v : g.vertices) shown.emplace_back(v.ecc_lower, v.ecc_upper);
    return shown;
}

// The landmark phase with one landmark, in the given mode and method, on threads.
Graph with_one_landmark(const pairs& list, refine_mode mode, ecc_method method, unsigned threads) {
    Graph g = graph_of(list);
    g.set_refine_mode(mode);
    g.set_method(method);
    g.set_min_parallel_size(0);  // the threads even on these small graphs
    g.set_threads(threads);
    g.create_landmark(1);
    return g;
}

// Every vertex from first on holds its eccentricity as both bounds.
void expect_settled_exactly(const Graph& g, const std::vector<int>& ecc, int first) {
    const bounds got = bounds_of(g);
    for (int v = first; v < g.vertex_num; ++v) {
        const int e = ecc[static_cast<std::size_t>(v)];
        ASSERT_EQ(got[static_cast<std::size_t>(v)], std::make_pair(e, e)) << "vertex " << v;
    }
}

std::vector<pairs> order_rows(Graph& g) {
    std::vector<pairs> shown;
    for (int j = 0; j < g.landmark_num; ++j) {
        shown.emplace_back();
        for (const Val& v : g.ranking(j)) shown.back().emplace_back(v.id, v.value);
    }
    return shown;
}

// Degrees 2, 3, 3, 1, 1.
const pairs triangle_with_two_tails{{0, 1}, {1, 2}, {2, 0}, {1, 3}, {2, 4}};
const pairs path5{{0, 1}, {1, 2}, {2, 3}, {3, 4}};
const pairs cycle4{{0, 1}, {1, 2}, {2, 3}, {3, 0}};
const pairs star_and_path{{0, 1}, {0, 2}, {0, 3}, {4, 5}, {5, 6}};
const pairs path3_and_pair{{0, 1}, {1, 2}, {3, 4}};

struct selection_case {
    const char* name;
    pairs list;
    int k;
    std::vector<int> landmarks;
    rows dist;  // empty: not checked
};

void PrintTo(const selection_case& c, std::ostream* os) { *os << c.name; }

class selection : public ::testing::TestWithParam<selection_case> {};

TEST_P(selection, takes_highest_degree_then_smaller_id_and_searches_from_each) {
    const selection_case& c = GetParam();
    const Graph g = with_landmarks(c.list, c.k);
    EXPECT_EQ(g.landmark_num, c.k);
    EXPECT_EQ(g.landmarks, c.landmarks);
    if (!c.dist.empty()) {
        EXPECT_EQ(g.landmark_dist, c.dist);
    }
    EXPECT_EQ(g.stats().landmark_searches, c.k);
}

INSTANTIATE_TEST_SUITE_P(
    engine, selection,
    ::testing::Values(
        selection_case{"two_of_five", triangle_with_two_tails, 2, {1, 2}, {{1, 0, 1, 1, 2}, {1, 1, 0, 2, 1}}},
        selection_case{"three_of_five", triangle_with_two_tails, 3, {1, 2, 0}, {}},
        selection_case{"all_five", triangle_with_two_tails, 5, {1, 2, 0, 3, 4}, {}},
        selection_case{"a_repeated_pair_counts_twice", {{0, 3}, {1, 2}, {2, 1}}, 1, {1}, {{-1, 0, 1, -1}}},
        selection_case{"two_components", path3_and_pair, 2, {1, 0}, {{1, 0, 1, -1, -1}, {0, 1, 2, -1, -1}}},
        selection_case{"vertices_without_neighbours_last_by_id", {{6, 6}, {1, 3}, {2, 2}}, 7, {1, 3, 0, 2, 4, 5, 6}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(update_bound, bounds_the_reached_and_the_ranking_orders_every_vertex_by_distance) {
    Graph g = with_landmarks(path5, 2);
    ASSERT_EQ(g.landmarks, (std::vector<int>{1, 2}));
    EXPECT_EQ(order_rows(g), (std::vector<pairs>{{{4, 3}, {3, 2}, {0, 1}, {2, 1}, {1, 0}},
                                                 {{0, 2}, {4, 2}, {1, 1}, {3, 1}, {2, 0}}}));
    EXPECT_EQ(bounds_of(g), (bounds{{2, 4}, {3, 3}, {2, 2}, {2, 3}, {3, 4}}));
}

TEST(update_bound, orders_ties_by_id_whatever_order_the_search_found_them) {
    // The search from hub 4 meets 5, 3, 2 at distance 2 in that order; 7-8 it never meets.
    Graph g = with_landmarks({{4, 0}, {4, 1}, {4, 6}, {0, 5}, {1, 3}, {6, 2}, {7, 8}}, 1);
    ASSERT_EQ(g.landmarks, (std::vector<int>{4}));
    EXPECT_EQ(order_rows(g),
              (std::vector<pairs>{{{2, 2}, {3, 2}, {5, 2}, {0, 1}, {1, 1}, {6, 1}, {4, 0}, {7, -1}, {8, -1}}}));
}

TEST(update_bound, a_landmark_leaves_the_vertices_it_does_not_reach_alone) {
    // Each landmark reaches one component: were the other's -1 taken as a distance, the
    // leaves' upper bound would drop to e + d = 0.
    Graph g = with_landmarks(star_and_path, 2);
    ASSERT_EQ(g.landmarks, (std::vector<int>{0, 5}));
    EXPECT_EQ(order_rows(g), (std::vector<pairs>{{{1, 1}, {2, 1}, {3, 1}, {0, 0}, {4, -1}, {5, -1}, {6, -1}},
                                                 {{4, 1}, {6, 1}, {5, 0}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}}));
    EXPECT_EQ(bounds_of(g), (bounds{{1, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 1}, {1, 2}}));
}

struct group_case {
    const char* name;
    pairs list;
    int k;
    rows groups;
};

void PrintTo(const group_case& c, std::ostream* os) { *os << c.name; }

class grouping : public ::testing::TestWithParam<group_case> {};

TEST_P(grouping, puts_each_vertex_with_its_nearest_landmark) {
    const group_case& c = GetParam();
    EXPECT_EQ(with_landmarks(c.list, c.k).groups, c.groups);
}

INSTANTIATE_TEST_SUITE_P(
    engine, grouping,
    ::testing::Values(group_case{"path", path5, 2, {{0, 1}, {2, 3, 4}}},
                      group_case{"cycle_tie_to_the_lower_landmark", cycle4, 3, {{0, 3}, {1}, {2}}},
                      group_case{"one_landmark", path5, 1, {{0, 1, 2, 3, 4}}},
                      group_case{"star_and_path", star_and_path, 2, {{0, 1, 2, 3}, {4, 5, 6}}},
                      group_case{"unreached_join_group_0", path3_and_pair, 2, {{1, 2, 3, 4}, {0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(create_landmark, settles_what_no_landmark_reaches_by_a_search_of_its_own) {
    // Star on 0-3 holds the landmark; path 4-5-6-7, unnamed 8 and self-paired 9 do not.
    const Graph g = with_landmarks({{0, 1}, {0, 2}, {0, 3}, {4, 5}, {5, 6}, {6, 7}, {9, 9}}, 1);
    ASSERT_EQ(g.landmarks, (std::vector<int>{0}));
    EXPECT_EQ(bounds_of(g), (bounds{{1, 1}, {1, 2}, {1, 2}, {1, 2}, {3, 3}, {2, 2}, {2, 2}, {3, 3}, {0, 0}, {0, 0}}));
    EXPECT_EQ(g.groups, (rows{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));
    EXPECT_EQ(g.stats().landmark_searches, 1);
    EXPECT_EQ(g.stats().unreached_searches, 6);
    EXPECT_EQ(g.stats().iterations_per_group, (std::vector<std::int64_t>{0}));
}

// Components without a landmark, large enough for bit-parallel passes over balls of
// their vertices: a ring with chords (passes pay), a long path (the first pass shows no
// gain, the rest go one by one), a ring of 64 (too small for a pass). Both modes, and
// the batched one on several threads (the ring's later balls a pass a thread, the
// searches one by one in rounds), must give every vertex there its eccentricity, one
// measurement per vertex.
TEST(create_landmark, measures_components_without_landmark_exactly_in_both_modes_on_any_thread_count) {
    pairs list;
    for (int i = 1; i <= 12; ++i) list.emplace_back(0, i);  // the landmark's star
    const auto ring = [&list](int first, int size, int chord_every) {
        for (int i = 0; i < size; ++i) {
            list.emplace_back(first + i, first + (i + 1) % size);
            if (chord_every > 0 && i % chord_every == 0) list.emplace_back(first + i, first + (i * 7 + 3) % size);
        }
    };
    ring(13, 700, 5);
    for (int i = 713; i < 713 + 999; ++i) list.emplace_back(i, i + 1);
    ring(1713, 64, 0);
    const int n = 1713 + 64;
    const std::vector<int> ecc = testing::naive_eccentricities(n, list);
    const std::pair<refine_mode, unsigned> runs[] = {
        {refine_mode::plain, 1}, {refine_mode::batched, 1}, {refine_mode::batched, 2},
        {refine_mode::batched, 3}, {refine_mode::batched, 8}};
    for (const auto& [mode, threads] : runs) {
        SCOPED_TRACE(std::string(mode == refine_mode::plain ? "plain" : "batched") + ", " + std::to_string(threads) +
                     " threads");
        const Graph g = with_one_landmark(list, mode, ecc_method::automatic, threads);
        ASSERT_EQ(g.landmarks, (std::vector<int>{0}));
        expect_settled_exactly(g, ecc, 13);
        EXPECT_EQ(g.stats().unreached_searches, n - 13);
    }
}

// Components of a thousand vertices or more that no landmark reaches: the default method
// settles them by the bounds of searches chosen from the bounds, and by measuring passes
// where those pay (the ring with chords), as it does the rest of a graph; the
// bound-driven method by its searches alone; the groups measure them vertex by vertex.
// Every vertex must get its eccentricity on any thread count, and but for the groups the
// grid, the tree and the path take a few searches, not one a vertex.
TEST(create_landmark, settles_large_components_without_landmark_by_every_method_on_any_thread_count) {
    pairs list;
    for (int i = 1; i <= 12; ++i) list.emplace_back(0, i);  // the landmark's star
    int next = 13;
    for (int i = 0; i < 1500; ++i) {  // a ring with chords
        list.emplace_back(next + i, next + (i + 1) % 1500);
        if (i % 4 == 0) list.emplace_back(next + i, next + (i * 37 + 11) % 1500);
    }
    next += 1500;
    const int side = 40;  // a grid with a few edges left out
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const int v = next + r * side + c;
            if (c + 1 < side && (r * 7 + c) % 11 != 0) list.emplace_back(v, v + 1);
            if (r + 1 < side) list.emplace_back(v, v + side);
        }
    next += side * side;
    std::uint32_t draw = 1;
    for (int i = 1; i < 1200; ++i) {  // a random tree
        draw = draw * 1103515245u + 12345u;
        list.emplace_back(next + static_cast<int>((draw >> 8) % static_cast<std::uint32_t>(i)), next + i);
    }
    next += 1200;
    for (int i = 0; i + 1 < 1100; ++i) list.emplace_back(next + i, next + i + 1);  // a path
    next += 1100;
    const int n = next;
    const std::vector<int> ecc = testing::naive_eccentricities(n, list);
    for (const ecc_method method : {ecc_method::automatic, ecc_method::groups, ecc_method::bounds})
        for (const unsigned threads : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE("method " + std::to_string(static_cast<int>(method)) + ", " + std::to_string(threads) +
                         " threads");
            const Graph g = with_one_landmark(list, refine_mode::batched, method, threads);
            ASSERT_EQ(g.landmarks, (std::vector<int>{0}));
            expect_settled_exactly(g, ecc, 13);
            if (method == ecc_method::groups)
                EXPECT_EQ(g.stats().unreached_searches, n - 13);
            else
                EXPECT_LT(g.stats().unreached_searches, 1500 + 300);
        }
}

TEST(create_landmark, refuses_a_count_outside_one_to_vertex_num) {
    for (const int k : {0, -1, 6, 100}) {
        Graph g = graph_of(path5);
        EXPECT_THROW(g.create_landmark(k), std::invalid_argument) << "k = " << k;
    }
    for (const int k : {0, 1}) {
        Graph empty = graph_of({});
        EXPECT_THROW(empty.create_landmark(k), std::invalid_argument) << "no vertices, k = " << k;
    }
}

TEST(create_landmark, runs_once_per_graph) {
    Graph g = graph_of(path5);
    g.create_landmark(2);
    EXPECT_THROW(g.create_landmark(2), std::logic_error);
    EXPECT_THROW(g.create_landmark(1), std::logic_error);
    EXPECT_EQ(g.landmarks, (std::vector<int>{1, 2}));
    EXPECT_EQ(bounds_of(g), (bounds{{2, 4}, {3, 3}, {2, 2}, {2, 3}, {3, 4}}));
}

}  // namespace
}  // namespace ecc

namespace ecc {
namespace {

// The landmark rows from one bit-parallel pass (small worlds) are those of a search
// each: a batch of one source forces a search each. Every family, many seeds, on one
// thread and spread over three.
void expect_pass_as_plain_searches(unsigned threads) {
    for (const auto& family : testing::all_families())
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            const edge_list list = family.make(seed);
            const int k = std::min(10, list.vertex_num);
            std::ostringstream ignored;
            Graph pass = Graph::from_edges(list, ignored);
            Graph plain = Graph::from_edges(list, ignored);
            plain.set_max_batch(1);
            for (Graph* g : {&pass, &plain}) {
                g->set_min_parallel_size(0);
                g->set_threads(threads);
                g->set_spread_limits({1, 1});
                g->create_landmark(k);
            }
            const std::string where = family.name + " seed " + std::to_string(seed);
            ASSERT_EQ(pass.landmarks, plain.landmarks) << where;
            ASSERT_EQ(pass.landmark_dist, plain.landmark_dist) << where;
            ASSERT_EQ(pass.groups, plain.groups) << where;
            for (int v = 0; v < list.vertex_num; ++v) {
                const auto i = static_cast<std::size_t>(v);
                ASSERT_EQ(pass.vertices[i].ecc_lower, plain.vertices[i].ecc_lower) << where << " vertex " << v;
                ASSERT_EQ(pass.vertices[i].ecc_upper, plain.vertices[i].ecc_upper) << where << " vertex " << v;
            }
            for (int j = 1; j < k; ++j) {
                const int landmark = pass.landmarks[static_cast<std::size_t>(j)];
                ASSERT_EQ(pass.landmark_dist[static_cast<std::size_t>(j)],
                          testing::naive_distances(list.vertex_num, list.edges, landmark))
                    << where << " landmark " << j;
            }
        }
}

TEST(landmark_pass, gives_the_rows_of_a_search_each) { expect_pass_as_plain_searches(1); }
TEST(landmark_pass, gives_the_rows_of_a_search_each_on_3_threads) { expect_pass_as_plain_searches(3); }

}  // namespace
}  // namespace ecc
