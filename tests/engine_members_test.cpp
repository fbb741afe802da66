// The batched path against one search at a time: after every group it must hold
// exactly the same bounds, and count the same iterations, at every batch width, both
// where its costs decide between batches and runs of sources served by searches from
// the pending members (small worlds, scale-free graphs, grids, paths, trees, unions)
// and where every run it can take is forced onto the members' side (every family). The counters show that the members' side ran, for settled sources and for
// sources whose eccentricity it had to measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "families.h"
#include "graph/graph.h"
#include "oracle.h"

namespace ecc {
namespace {

struct member_runs {
    std::int64_t served = 0;
    std::int64_t measured = 0;
    std::int64_t iterations = 0;  // of the plain path
};

// Plain against batched, group by group, on the large seeds of a family.
void compare_with_plain(const std::string& family_name, std::size_t limit, bool forced, member_runs& runs) {
    for (const std::uint64_t seed : {25, 50, 75, 100}) {
        const edge_list list = testing::family_named(family_name).make(seed);
        std::ostringstream report;
        Graph plain = Graph::from_edges(list, report);
        Graph batched = Graph::from_edges(list, report);
        plain.set_refine_mode(refine_mode::plain);
        batched.set_max_batch(limit);
        batched.force_member_runs(forced);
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
        runs.served += batched.stats().member_served_sources;
        runs.measured += batched.stats().member_measured_sources;
        runs.iterations += plain.stats().refinement_iterations;
    }
}

class members_side_test : public ::testing::TestWithParam<std::tuple<std::string, std::size_t>> {};

TEST_P(members_side_test, weighed_runs_end_every_group_as_in_the_plain_path) {
    const auto& [family_name, limit] = GetParam();
    member_runs runs;
    compare_with_plain(family_name, limit, false, runs);
    if (family_name == "cut_grid") {
        EXPECT_GT(runs.served, 0) << "the members' side never paid on a grid";
    }
}

class forced_members_test : public ::testing::TestWithParam<std::tuple<std::string, std::size_t>> {};

TEST_P(forced_members_test, forced_runs_end_every_group_as_in_the_plain_path) {
    const auto& [family_name, limit] = GetParam();
    member_runs runs;
    compare_with_plain(family_name, limit, true, runs);
    if (runs.iterations > 0) {
        EXPECT_GT(runs.served, 0) << "the members' side never ran on " << family_name;
        EXPECT_GT(runs.measured, 0) << "no unsettled source was measured on the members' side on " << family_name;
    }
}

std::string limit_name(const ::testing::TestParamInfo<std::tuple<std::string, std::size_t>>& info) {
    return std::get<0>(info.param) + "_limit" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(limits, members_side_test,
                         ::testing::Combine(::testing::Values("union", "preferential_attachment", "small_world"),
                                            ::testing::Values<std::size_t>(2, 64, 65, 256)),
                         limit_name);

INSTANTIATE_TEST_SUITE_P(families, members_side_test,
                         ::testing::Combine(::testing::Values("cut_grid", "path", "random_tree", "union", "small_world"),
                                            ::testing::Values<std::size_t>(8, 65, 128, 256)),
                         limit_name);

std::vector<std::string> family_names() {
    std::vector<std::string> names;
    for (const auto& f : testing::all_families()) names.push_back(f.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(families, forced_members_test,
                         ::testing::Combine(::testing::ValuesIn(family_names()),
                                            ::testing::Values<std::size_t>(1, 64, 128, 256)),
                         limit_name);

}  // namespace
}  // namespace ecc
