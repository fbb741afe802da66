// Runs of sources served by searches from the pending members: on graphs where they
// pay (grids, paths, trees, unions of them), the batched path must still hold, after
// every group, exactly the bounds of one search at a time, and count the same
// iterations, at every batch width. The counters show that the members' side ran,
// for settled sources and for sources whose eccentricity it had to measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>

#include "families.h"
#include "graph.h"
#include "oracle.h"

namespace ecc {
namespace {

class members_side_test : public ::testing::TestWithParam<std::tuple<std::string, std::size_t>> {};

TEST_P(members_side_test, every_group_ends_as_in_the_plain_path) {
    const auto& [family_name, limit] = GetParam();
    std::int64_t served = 0;
    std::int64_t measured = 0;
    for (const std::uint64_t seed : {25, 50, 75, 100}) {
        const edge_list list = testing::family_named(family_name).make(seed);
        std::ostringstream report;
        Graph plain = Graph::from_edges(list, report);
        Graph batched = Graph::from_edges(list, report);
        plain.set_refine_mode(refine_mode::plain);
        batched.set_max_batch(limit);
        const int k = std::min(10, list.vertex_num);
        plain.create_landmark(k);
        batched.create_landmark(k);
        for (int g = 0; g < k; ++g) {
            plain.compute_ecc(g);
            batched.compute_ecc(g);
            for (int v = 0; v < list.vertex_num; ++v) {
                const Vertex& p = plain.vertices[static_cast<std::size_t>(v)];
                const Vertex& b = batched.vertices[static_cast<std::size_t>(v)];
                ASSERT_TRUE(p.ecc_lower == b.ecc_lower && p.ecc_upper == b.ecc_upper)
                    << family_name << " seed " << seed << " limit " << limit << " group " << g << " vertex " << v
                    << ": plain [" << p.ecc_lower << ", " << p.ecc_upper << "], batched [" << b.ecc_lower << ", "
                    << b.ecc_upper << "]";
            }
        }
        EXPECT_EQ(batched.stats().iterations_per_group, plain.stats().iterations_per_group)
            << family_name << " seed " << seed << " limit " << limit;
        const std::vector<int> ecc = testing::naive_eccentricities(list.vertex_num, list.edges);
        for (int v = 0; v < list.vertex_num; ++v)
            ASSERT_EQ(batched.vertices[static_cast<std::size_t>(v)].ecc_lower, ecc[static_cast<std::size_t>(v)])
                << family_name << " seed " << seed << " vertex " << v;
        served += batched.stats().member_served_sources;
        measured += batched.stats().member_measured_sources;
    }
    EXPECT_GT(served, 0) << "the members' side never ran on " << family_name;
    if (family_name == "cut_grid" || family_name == "path") {
        EXPECT_GT(measured, 0) << "no unsettled source was measured on the members' side on " << family_name;
    }
}

INSTANTIATE_TEST_SUITE_P(families, members_side_test,
                         ::testing::Combine(::testing::Values("cut_grid", "path", "random_tree", "union", "small_world"),
                                            ::testing::Values<std::size_t>(8, 65, 128, 256)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_limit" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace ecc
