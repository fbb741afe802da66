// Renumbering in search order: the new numbering is a permutation that keeps every pair
// and every isolated id, and a graph computed on it gives, mapped back, every vertex
// the naive eccentricity of the graph as read, on every family and method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "families.h"
#include "graph/graph.h"
#include "input/renumber.h"
#include "oracle.h"

namespace ecc {
namespace {

TEST(renumber, numbers_from_the_highest_degree_in_search_order_then_the_rest_by_id) {
    // A star with centre 5 and leaves 0 .. 4 named out of order, id 6 named only by a
    // self-pair, and the pair 7 8 apart.
    edge_list list{{{5, 3}, {0, 5}, {5, 4}, {2, 5}, {1, 5}, {6, 6}, {8, 7}}, 9};
    const std::vector<int> old_id = renumber_by_search(list);
    EXPECT_EQ(old_id, (std::vector<int>{5, 0, 1, 2, 3, 4, 6, 7, 8}));
    const std::vector<std::pair<int, int>> expected{{0, 4}, {1, 0}, {0, 5}, {3, 0}, {2, 0}, {6, 6}, {8, 7}};
    EXPECT_EQ(list.edges, expected);
    EXPECT_EQ(list.vertex_num, 9);
}

TEST(renumber, keeps_a_graph_without_pairs_and_an_empty_one) {
    edge_list isolated{{}, 3};
    EXPECT_EQ(renumber_by_search(isolated), (std::vector<int>{0, 1, 2}));
    edge_list empty{};
    EXPECT_TRUE(renumber_by_search(empty).empty());
}

TEST(renumber, maps_results_back_to_the_old_ids) {
    EXPECT_EQ(in_old_numbering(std::vector<int>{10, 11, 12}, {2, 0, 1}), (std::vector<int>{11, 12, 10}));
}

class renumbered_oracle : public ::testing::TestWithParam<std::string> {};

TEST_P(renumbered_oracle, gives_every_vertex_its_naive_eccentricity) {
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        const edge_list list = testing::family_named(GetParam()).make(seed);
        const std::vector<int> ecc = testing::naive_eccentricities(list.vertex_num, list.edges);
        edge_list renumbered = list;
        const std::vector<int> old_id = renumber_by_search(renumbered);
        std::vector<int> seen(old_id.begin(), old_id.end());
        std::sort(seen.begin(), seen.end());
        for (int v = 0; v < list.vertex_num; ++v) ASSERT_EQ(seen[static_cast<std::size_t>(v)], v) << "seed " << seed;
        for (const ecc_method method : {ecc_method::automatic, ecc_method::groups, ecc_method::bounds}) {
            std::ostringstream report;
            Graph g = Graph::from_edges(renumbered, report);
            g.set_method(method);
            if (g.vertex_num == 0) continue;
            g.create_landmark(std::min(10, g.vertex_num));
            g.compute_ecc();
            std::vector<int> found;
            for (const Vertex& v : g.vertices) {
                ASSERT_EQ(v.ecc_lower, v.ecc_upper);
                found.push_back(v.ecc_lower);
            }
            const std::vector<int> shown = in_old_numbering(found, old_id);
            for (int v = 0; v < list.vertex_num; ++v)
                ASSERT_EQ(shown[static_cast<std::size_t>(v)], ecc[static_cast<std::size_t>(v)])
                    << GetParam() << " seed " << seed << " method " << method_name(method) << " vertex " << v;
        }
    }
}

std::vector<std::string> family_names() {
    std::vector<std::string> names;
    for (const auto& f : testing::all_families()) names.push_back(f.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(engine, renumbered_oracle, ::testing::ValuesIn(family_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace ecc
