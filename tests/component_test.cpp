// --largest-component's choice and relabelling, on graphs small enough to check by hand:
// the largest component by vertices, ties to the one holding the smallest id whatever
// the order of the pairs, ids kept ascending, pairs renumbered, repeats counted and
// self-pairs not.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "component.h"
#include "graph/graph.h"

namespace ecc {
namespace {

using pairs = std::vector<std::pair<int, int>>;

struct component_case {
    const char* name;
    pairs file;
    int vertex_num;
    std::vector<int> ids;
    pairs relabelled;  // u < v, sorted
};

void PrintTo(const component_case& c, std::ostream* os) { *os << c.name; }

class largest : public ::testing::TestWithParam<component_case> {};

TEST_P(largest, is_taken_out_and_renumbered_in_id_order) {
    const component_case& c = GetParam();
    std::ostringstream ignored;
    const Graph g = Graph::from_edges({c.file, c.vertex_num}, ignored);
    const component_graph got = largest_component(g);
    EXPECT_EQ(got.ids, c.ids);
    EXPECT_EQ(got.list.vertex_num, static_cast<int>(c.ids.size()));
    pairs edges = got.list.edges;
    for (auto& [u, v] : edges)
        if (u > v) std::swap(u, v);
    std::sort(edges.begin(), edges.end());
    EXPECT_EQ(edges, c.relabelled);
    EXPECT_EQ(got.edges, static_cast<std::int64_t>(c.relabelled.size()));
}

INSTANTIATE_TEST_SUITE_P(
    component, largest,
    ::testing::Values(
        component_case{"connected", {{2, 1}, {0, 1}}, 3, {0, 1, 2}, {{0, 1}, {1, 2}}},
        // a triangle first in the file, a longer path holding higher ids
        component_case{"largest_by_vertices", {{0, 1}, {1, 2}, {2, 0}, {9, 5}, {5, 7}, {7, 8}}, 10, {5, 7, 8, 9},
                       {{0, 1}, {0, 3}, {1, 2}}},
        // two of three vertices: the triangle's pairs come first, the star holds id 0
        component_case{"tie_to_the_smallest_id", {{1, 2}, {2, 3}, {3, 1}, {7, 0}, {7, 8}}, 9, {0, 7, 8}, {{0, 1}, {1, 2}}},
        component_case{"repeats_counted_self_pairs_not", {{3, 4}, {4, 3}, {4, 4}, {4, 5}, {0, 0}}, 6, {3, 4, 5},
                       {{0, 1}, {0, 1}, {1, 2}}},
        component_case{"every_vertex_isolated", {{1, 1}, {2, 2}}, 3, {0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ecc
