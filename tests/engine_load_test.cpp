// The engine's ground floor: the Val ranking order, building a Graph from pairs (vertex
// count, adjacency, degrees, the counts line, the pairs kept, the starting bounds) and
// the single-source search into a caller's vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graph/graph.h"

namespace ecc {
namespace {

using pairs = std::vector<std::pair<int, int>>;

// Ids count from 0, so the vertex count is the largest id named plus one: {{3, 1}} gives 4, though
// no pair names 0 or 2. A self-pair counts towards it as well, {5, 5} giving 6, and an empty list
// gives 0.
int largest_id_plus_one(const pairs& list) {
    int n = 0;
    for (const auto& [u, v] : list) n = std::max({n, u + 1, v + 1});
    return n;
}

Graph graph_of(const pairs& list, std::ostream& report) {
    return Graph::from_edges(edge_list{list, largest_id_plus_one(list)}, report);
}

// For tests that don't look at the counts line: it goes to a local stream and is dropped.
Graph graph_of(const pairs& list) {
    std::ostringstream ignored;
    return graph_of(list, ignored);
}

std::vector<std::pair<int, int>> as_pairs(const std::vector<Val>& vals) {
    std::vector<std::pair<int, int>> shown;
    for (const Val& v : vals) shown.emplace_back(v.id, v.value);
    return shown;
}

// Unequal values are compared in both directions and equal ones against themselves, since
// std::sort needs a strict order: a < b and b < a may not both hold, and a < a must be false. The
// pairs with -1 pin that it ranks after 0, as a plain smaller number.
TEST(val, ranks_larger_value_first_then_smaller_id) {
    struct {
        Val a;
        Val b;
        bool a_first;
    } const cases[] = {
        {Val(7, 5), Val(1, 4), true},   {Val(1, 4), Val(7, 5), false}, {Val(1, 4), Val(3, 4), true},
        {Val(3, 4), Val(1, 4), false},  {Val(3, 4), Val(3, 4), false}, {Val(0, 0), Val(9, -1), true},
        {Val(9, -1), Val(0, 0), false}, {Val(2, 0), Val(1, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a < c.b, c.a_first) << "(" << c.a.id << ", " << c.a.value << ") < (" << c.b.id << ", "
                                        << c.b.value << ")";
}

TEST(val, ascending_sort_puts_the_largest_value_first_and_ties_by_id) {
    std::vector<Val> vals{Val(4, 1), Val(2, 3), Val(0, 1), Val(3, -1), Val(1, 3), Val(5, 0), Val(6, -1)};
    std::sort(vals.begin(), vals.end());
    EXPECT_EQ(as_pairs(vals), (pairs{{1, 3}, {2, 3}, {0, 1}, {4, 1}, {5, 0}, {3, -1}, {6, -1}}));
}

// What one list must load as. The field edges counts the pairs that are not self-pairs, repeats
// included, so it can be smaller than list.size().
struct load_case {
    const char* name;
    pairs list;
    int vertex_num;
    std::vector<std::vector<int>> adj;
    int edges;
};

// GoogleTest calls this to print a parameter; without it a failing case would show up as raw bytes
// instead of its name.
void PrintTo(const load_case& c, std::ostream* os) { *os << c.name; }

class loading : public ::testing::TestWithParam<load_case> {};

TEST_P(loading, builds_sorted_adjacency_counts_and_starting_bounds) {
    const load_case& c = GetParam();
    std::ostringstream report;
    const Graph g = graph_of(c.list, report);

    EXPECT_EQ(report.str(), "The number of vertices is " + std::to_string(c.vertex_num) + " and the number of edges is " +
                                std::to_string(c.edges) + "\n");
    EXPECT_EQ(g.vertex_num, c.vertex_num);
    // The pairs are kept as given, self-pairs and order included, even where edge_count() leaves
    // some out: the first case keeps five pairs but counts four edges.
    EXPECT_EQ(g.edges, c.list);
    EXPECT_EQ(g.edge_count(), c.edges);
    // Fatal on a mismatch, because the loop below indexes g.vertices by the positions of c.adj.
    ASSERT_EQ(g.vertices.size(), c.adj.size());
    for (std::size_t v = 0; v < c.adj.size(); ++v) {
        const Vertex& x = g.vertices[v];
        EXPECT_EQ(std::vector<int>(x.adj.begin(), x.adj.end()), c.adj[v]) << "vertex " << v;
        EXPECT_EQ(x.degree, static_cast<int>(c.adj[v].size())) << "vertex " << v;
        EXPECT_EQ(x.ecc_lower, 0) << "vertex " << v;
        EXPECT_EQ(x.ecc_upper, 2147483647) << "vertex " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(
    engine, loading,
    ::testing::Values(
        load_case{"self_pair_and_repeat", {{0, 1}, {1, 2}, {2, 0}, {2, 2}, {0, 1}}, 3, {{1, 1, 2}, {0, 0, 2}, {0, 1}}, 4},
        load_case{"self_pair_alone", {{5, 5}}, 6, {{}, {}, {}, {}, {}, {}}, 0},
        load_case{"ids_no_pair_names", {{3, 1}}, 4, {{}, {3}, {}, {1}}, 1},
        load_case{"pair_both_ways", {{0, 1}, {1, 0}}, 2, {{1, 1}, {0, 0}}, 2},
        load_case{"neighbours_sorted", {{0, 5}, {0, 2}, {0, 9}}, 10, {{2, 5, 9}, {}, {0}, {}, {}, {0}, {}, {}, {}, {0}}, 3},
        load_case{"no_pairs", {}, 0, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists of every length in every order: a hub's pairs listed in descending order, in
// ascending order but for its first few, and shuffled, beside many short lists, with
// self-pairs and repeats; each vertex's list must be the sorted multiset of its partners.
TEST(loading_lists, sorts_lists_of_any_length_and_order) {
    // A fixed seed, so each run builds the same list and a failure can be repeated.
    std::mt19937 random(7);
    const int n = 400;
    pairs list;
    for (int v = n - 1; v >= 1; --v) list.emplace_back(0, v);
    for (int v = 8; v >= 2; --v) list.emplace_back(1, v);
    for (int v = 9; v < n; ++v) list.emplace_back(1, v);
    // The ids 3 to n - 1, which is n - 3 of them. They are paired with vertex 2 as the second
    // member, so this hub's list is filled from the other side of its pairs than those of 0 and 1.
    std::vector<int> shuffled(n - 3);
    std::iota(shuffled.begin(), shuffled.end(), 3);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (const int v : shuffled) list.emplace_back(v, 2);
    std::uniform_int_distribution<int> any(0, n - 1);
    for (int i = 0; i < 3000; ++i) list.emplace_back(any(random), any(random));
    // The drawn index is at most 399, within the list's first 400 pairs: the 399 of vertex 0 and
    // then {1, 8}. So the repeats fall on the hubs' pairs.
    for (int i = 0; i < 50; ++i) list.push_back(list[static_cast<std::size_t>(any(random))]);

    std::vector<std::vector<int>> expected(n);
    for (const auto& [u, v] : list) {
        if (u == v) continue;
        expected[static_cast<std::size_t>(u)].push_back(v);
        expected[static_cast<std::size_t>(v)].push_back(u);
    }
    const Graph g = graph_of(list);
    // Holds whatever the random draws give, since the pair {0, 399} is in the list.
    ASSERT_EQ(g.vertex_num, n);
    for (int v = 0; v < n; ++v) {
        std::vector<int>& want = expected[static_cast<std::size_t>(v)];
        std::sort(want.begin(), want.end());
        const Vertex& x = g.vertices[static_cast<std::size_t>(v)];
        ASSERT_EQ(std::vector<int>(x.adj.begin(), x.adj.end()), want) << "vertex " << v;
        ASSERT_EQ(x.degree, static_cast<int>(want.size())) << "vertex " << v;
    }
}

// 0-1, 0-2, 1-3, 2-3, 3-4, and 5 named only by a self-pair.
const pairs diamond_with_tail{{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {5, 5}};

TEST(bfs, writes_the_distance_of_every_reached_vertex) {
    Graph g = graph_of(diamond_with_tail);
    // One graph for all sources: each search must leave nothing behind for the next.
    const struct {
        int source;
        std::vector<int> dist;
    } cases[] = {
        {0, {0, 1, 1, 2, 3, -1}},
        {4, {3, 2, 2, 1, 0, -1}},
        {5, {-1, -1, -1, -1, -1, 0}},
        {3, {2, 1, 1, 0, 1, -1}},
        {0, {0, 1, 1, 2, 3, -1}},
    };
    for (const auto& c : cases) {
        // Filled afresh for each source, as BFS writes only what it reaches; the -1 entries
        // expected above are this fill left in place.
        std::vector<int> dist(6, not_reached);
        g.BFS(c.source, dist);
        EXPECT_EQ(dist, c.dist) << "from " << c.source;
    }
}

TEST(bfs, leaves_unreached_entries_as_the_caller_put_them) {
    Graph g = graph_of(diamond_with_tail);
    std::vector<int> dist(8, 42);  // longer than vertex_num: the tail is the caller's too
    g.BFS(0, dist);
    EXPECT_EQ(dist, (std::vector<int>{0, 1, 1, 2, 3, 42, 42, 42}));

    // The old values include 0 and others that could pass for distances. Vertex 5 has no
    // neighbours, so only its own entry may change, from 3 to 0.
    std::vector<int> mixed{7, -5, 0, 9, 100, 3};
    g.BFS(5, mixed);
    EXPECT_EQ(mixed, (std::vector<int>{7, -5, 0, 9, 100, 0}));
}

// Vertex 1 lists 0 three times and 2 twice here, yet each distance must come out as if every edge
// were single.
TEST(bfs, repeated_neighbours_change_nothing) {
    Graph g = graph_of({{0, 1}, {1, 0}, {0, 1}, {1, 2}, {2, 1}, {2, 2}});
    std::vector<int> dist(3, not_reached);
    g.BFS(0, dist);
    EXPECT_EQ(dist, (std::vector<int>{0, 1, 2}));
    // The middle distance is 1 from either end, so without this reset an entry the second search
    // failed to write would still look right.
    std::fill(dist.begin(), dist.end(), not_reached);
    g.BFS(2, dist);
    EXPECT_EQ(dist, (std::vector<int>{2, 1, 0}));
}

}  // namespace
}  // namespace ecc
