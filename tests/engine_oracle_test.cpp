// The engine against the naive oracle on every graph family over many seeds. Each graph
// is run in both refine modes group by group: the bounds must stay true bounds of the
// naive eccentricity, the two modes must hold identical bounds after every group and
// count the same iterations, and at the end every vertex holds its eccentricity exactly.
// The landmarks and their rows are checked against the top degrees and plain searches.
// On graphs up to 300 vertices, 1, 3 and vertex_num landmarks are run whole as well.
// Failures name the family, the seed (enough to rebuild the graph) and the vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bound_checks.h"
#include "families.h"
#include "graph/graph.h"
#include "oracle.h"

namespace ecc {
namespace {

using testing::bounds_hold;
using testing::naive_eccentricities;

constexpr std::uint64_t seeds_per_family = 25;

struct graph_case {
    std::string family;
    std::uint64_t seed = 0;
};

void PrintTo(const graph_case& c, std::ostream* os) { *os << c.family << " seed " << c.seed; }

std::string describe(const graph_case& c) { return c.family + " seed " + std::to_string(c.seed); }

std::vector<graph_case> all_graph_cases() {
    std::vector<graph_case> cases;
    for (const auto& f : testing::all_families())
        for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed) cases.push_back({f.name, seed});
    return cases;
}

edge_list make_graph(const graph_case& c) { return testing::family_named(c.family).make(c.seed); }

Graph build(const edge_list& list, refine_mode mode) {
    std::ostringstream report;
    Graph g = Graph::from_edges(list, report);
    g.set_refine_mode(mode);
    g.set_method(ecc_method::groups);
    return g;
}

const char* mode_name(refine_mode mode) { return mode == refine_mode::plain ? "plain" : "batched"; }

::testing::AssertionResult same_bounds(const Graph& plain, const Graph& batched) {
    for (int v = 0; v < plain.vertex_num; ++v) {
        const Vertex& p = plain.vertices[static_cast<std::size_t>(v)];
        const Vertex& b = batched.vertices[static_cast<std::size_t>(v)];
        if (p.ecc_lower != b.ecc_lower || p.ecc_upper != b.ecc_upper)
            return ::testing::AssertionFailure() << "vertex " << v << ": plain [" << p.ecc_lower << ", " << p.ecc_upper
                                                 << "], batched [" << b.ecc_lower << ", " << b.ecc_upper << "]";
    }
    return ::testing::AssertionSuccess();
}

// Both bounds equal the eccentricity, no group has an unmatched member, and radius and
// diameter (over all vertices, unnamed ids included) are the oracle's.
::testing::AssertionResult settled_exactly(const Graph& g, const std::vector<int>& ecc) {
    if (auto exact = testing::bounds_exact(g, ecc); !exact) return exact;
    for (int group = 0; group < g.landmark_num; ++group)
        if (g.get_unmch(group) != 0)
            return ::testing::AssertionFailure() << "group " << group << " has " << g.get_unmch(group)
                                                 << " unmatched members";
    int r = unbounded;
    int d = 0;
    for (const Vertex& x : g.vertices) {
        r = std::min(r, x.ecc_lower);
        d = std::max(d, x.ecc_lower);
    }
    const auto [low, high] = std::minmax_element(ecc.begin(), ecc.end());
    if (r != *low || d != *high)
        return ::testing::AssertionFailure() << "r = " << r << ", d = " << d << "; oracle r = " << *low
                                             << ", d = " << *high;
    return ::testing::AssertionSuccess();
}

// The k vertices of highest degree, ties by smaller id, and every row the naive distances.
::testing::AssertionResult landmarks_as_oracle(const Graph& g, const edge_list& list, int k) {
    const std::vector<int> degree = testing::naive_degrees(list.vertex_num, list.edges);
    std::vector<int> ids(static_cast<std::size_t>(list.vertex_num));
    for (int v = 0; v < list.vertex_num; ++v) ids[static_cast<std::size_t>(v)] = v;
    std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
        return degree[static_cast<std::size_t>(a)] > degree[static_cast<std::size_t>(b)];
    });
    ids.resize(static_cast<std::size_t>(k));
    if (g.landmarks != ids) return ::testing::AssertionFailure() << "landmarks differ from the top-degree vertices";
    for (int j = 0; j < k; ++j) {
        const std::vector<int> dist = testing::naive_distances(list.vertex_num, list.edges, ids[static_cast<std::size_t>(j)]);
        if (g.landmark_dist[static_cast<std::size_t>(j)] != dist)
            return ::testing::AssertionFailure() << "landmark_dist row " << j << " differs from a plain search";
    }
    return ::testing::AssertionSuccess();
}

// Ten landmarks, as the program runs: both modes side by side, group by group.
void check_group_by_group(const edge_list& list, const std::vector<int>& ecc) {
    Graph plain = build(list, refine_mode::plain);
    Graph batched = build(list, refine_mode::batched);
    const int k = std::min(10, list.vertex_num);
    plain.create_landmark(k);
    batched.create_landmark(k);
    ASSERT_TRUE(landmarks_as_oracle(plain, list, k));
    ASSERT_TRUE(bounds_hold(plain, ecc)) << "after the landmark phase";
    ASSERT_TRUE(same_bounds(plain, batched)) << "after the landmark phase";

    for (int group = 0; group < k; ++group) {
        plain.compute_ecc(group);
        batched.compute_ecc(group);
        ASSERT_TRUE(same_bounds(plain, batched)) << "after group " << group;
        ASSERT_TRUE(bounds_hold(plain, ecc)) << "after group " << group;
        EXPECT_EQ(plain.get_unmch(group), 0) << "plain, group " << group;
        EXPECT_EQ(batched.get_unmch(group), 0) << "batched, group " << group;
    }
    EXPECT_EQ(plain.stats().iterations_per_group, batched.stats().iterations_per_group);
    EXPECT_TRUE(settled_exactly(plain, ecc)) << "plain";
    EXPECT_TRUE(settled_exactly(batched, ecc)) << "batched";
}

// One landmark, three, and every vertex a landmark, each whole run in both modes.
void check_other_landmark_counts(const edge_list& list, const std::vector<int>& ecc) {
    for (const int k : std::set<int>{1, 3, list.vertex_num}) {
        if (k > list.vertex_num) continue;
        std::vector<std::int64_t> plain_iterations;
        for (const refine_mode mode : {refine_mode::plain, refine_mode::batched}) {
            Graph g = build(list, mode);
            g.create_landmark(k);
            g.compute_ecc();
            EXPECT_TRUE(settled_exactly(g, ecc)) << mode_name(mode) << ", " << k << " landmarks";
            if (mode == refine_mode::plain)
                plain_iterations = g.stats().iterations_per_group;
            else
                EXPECT_EQ(g.stats().iterations_per_group, plain_iterations) << "iterations per group, " << k << " landmarks";
        }
    }
}

class oracle : public ::testing::TestWithParam<graph_case> {};

TEST_P(oracle, engine_gives_the_naive_eccentricities) {
    const graph_case& c = GetParam();
    SCOPED_TRACE(describe(c));
    const edge_list list = make_graph(c);
    ASSERT_GE(list.vertex_num, 1);
    const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
    check_group_by_group(list, ecc);
    // The counts matter here, not the size; every vertex a landmark costs what the
    // oracle does, so the large graphs are left to the run above.
    if (list.vertex_num <= 300) check_other_landmark_counts(list, ecc);
}

INSTANTIATE_TEST_SUITE_P(engine, oracle, ::testing::ValuesIn(all_graph_cases()),
                         [](const auto& info) { return info.param.family + "_seed" + std::to_string(info.param.seed); });

// The family exists for this shape: all ten landmarks in one component, and vertices
// that no landmark reaches, left to be settled on their own.
TEST(families, union_one_landmark_component_keeps_the_landmarks_together) {
    const auto& f = testing::family_named("union_one_landmark_component");
    bool some_unreached_component_has_edges = false;
    for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed) {
        const edge_list list = f.make(seed);
        Graph g = build(list, refine_mode::plain);
        g.create_landmark(10);
        const std::vector<int>& first_row = g.landmark_dist[0];
        for (const int landmark : g.landmarks)
            EXPECT_NE(first_row[static_cast<std::size_t>(landmark)], not_reached) << "seed " << seed;
        const auto unreached = std::count(first_row.begin(), first_row.end(), not_reached);
        EXPECT_GT(unreached, 0) << "seed " << seed;
        for (int v = 0; v < g.vertex_num; ++v)
            if (first_row[static_cast<std::size_t>(v)] == not_reached && g.vertices[static_cast<std::size_t>(v)].degree > 0)
                some_unreached_component_has_edges = true;
    }
    EXPECT_TRUE(some_unreached_component_has_edges);
}

}  // namespace
}  // namespace ecc
