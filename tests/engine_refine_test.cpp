// Group refinement on hand-traced examples, in both refine modes: the order in which a
// group takes its sources, where it stops, that a source outside the group is settled
// too, that a group with nothing unmatched searches nothing, get_unmch, and whole runs
// (a long path, the star-and-path example).
//
// The source order is read through a member whose lower bound exceeds its upper one,
// everything else settled at its eccentricity: no pass changes that member, so the
// group keeps going until it is itself the source, and the iteration count gives its
// place in the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graph/graph.h"
#include "oracle.h"
#include "summary.h"

namespace ecc {
namespace {

using pairs = std::vector<std::pair<int, int>>;
using bounds = std::vector<std::pair<int, int>>;
using counts = std::vector<std::int64_t>;

int largest_id_plus_one(const pairs& list) {
    int n = 0;
    for (const auto& [u, v] : list) n = std::max({n, u + 1, v + 1});
    return n;
}

bounds bounds_of(const Graph& g) {
    bounds shown;
    for (const Vertex& v : g.vertices) shown.emplace_back(v.ecc_lower, v.ecc_upper);
    return shown;
}

void set_bounds(Graph& g, int v, int lower, int upper) {
    g.vertices[static_cast<std::size_t>(v)].ecc_lower = lower;
    g.vertices[static_cast<std::size_t>(v)].ecc_upper = upper;
}

const pairs path5{{0, 1}, {1, 2}, {2, 3}, {3, 4}};
const pairs cycle4{{0, 1}, {1, 2}, {2, 3}, {3, 0}};
const pairs star_and_path{{0, 1}, {0, 2}, {0, 3}, {4, 5}, {5, 6}};

std::string mode_name(refine_mode mode) { return mode == refine_mode::plain ? "plain" : "batched"; }

}  // namespace

// Found by argument-dependent lookup, so that failures name the mode.
static void PrintTo(refine_mode mode, std::ostream* os) { *os << mode_name(mode); }

namespace {

class refinement : public ::testing::TestWithParam<refine_mode> {
protected:
    Graph with_landmarks(const pairs& list, int k) const {
        std::ostringstream ignored;
        Graph g = Graph::from_edges(edge_list{list, largest_id_plus_one(list)}, ignored);
        g.set_refine_mode(GetParam());
        g.set_method(ecc_method::groups);
        g.create_landmark(k);
        return g;
    }
};

TEST_P(refinement, takes_sources_farthest_first_ties_by_id_landmark_last) {
    // Hub 4 meets 5, 3, 2 at distance 2 in that order; 7-8 is out of its reach.
    const pairs list{{4, 0}, {4, 1}, {4, 6}, {0, 5}, {1, 3}, {6, 2}, {7, 8}};
    const std::vector<int> sources{2, 3, 5, 0, 1, 6, 4};
    const std::vector<int> ecc = testing::naive_eccentricities(9, list);
    for (std::size_t place = 0; place < sources.size(); ++place) {
        Graph g = with_landmarks(list, 1);
        for (int v = 0; v < g.vertex_num; ++v) set_bounds(g, v, ecc[static_cast<std::size_t>(v)], ecc[static_cast<std::size_t>(v)]);
        const int pending = sources[place];
        set_bounds(g, pending, 5, 3);
        const std::int64_t searches = g.stats().searches;
        g.compute_ecc(0);
        EXPECT_EQ(g.stats().iterations_per_group, counts{static_cast<std::int64_t>(place) + 1})
            << "vertex " << pending << " is source " << place;
        if (GetParam() == refine_mode::plain) {
            EXPECT_EQ(g.stats().searches - searches, static_cast<std::int64_t>(place) + 1) << "vertex " << pending;
        }
        const auto measured = static_cast<std::size_t>(pending);
        EXPECT_EQ(bounds_of(g)[measured], std::make_pair(ecc[measured], ecc[measured])) << "vertex " << pending;
    }
}

struct stop_case {
    const char* name;
    pairs list;
    int k;
    counts iterations;  // per group
    bounds final_bounds;
};

const stop_case stop_cases[] = {
    // sources 4 (settles 0 and 4), 3 (2 falls to [2, 3]), 0 (2 settles)
    {"path_one_landmark", path5, 1, {3}, {{4, 4}, {3, 3}, {2, 2}, {3, 3}, {4, 4}}},
    // group 0: source 4 settles 0; group 1: source 0 settles 3
    {"path_two_landmarks", path5, 2, {1, 1}, {{4, 4}, {3, 3}, {2, 2}, {3, 3}, {4, 4}}},
    // group 0: 3 stays [2, 3] after source 2, settles after source 1; groups 1, 2 settled
    {"cycle_three_landmarks", cycle4, 3, {2, 0, 0}, {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
    // the first leaf settles the other leaves; 4 settles 6
    {"star_and_path", star_and_path, 2, {1, 1}, {{1, 1}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {1, 1}, {2, 2}}},
};

TEST_P(refinement, stops_a_group_once_no_member_is_unmatched) {
    for (const stop_case& c : stop_cases) {
        Graph g = with_landmarks(c.list, c.k);
        for (int group = 0; group < c.k; ++group) {
            const std::int64_t searches = g.stats().searches;
            g.compute_ecc(group);
            const std::int64_t searched = g.stats().searches - searches;
            const std::int64_t iterations = g.stats().iterations_per_group[static_cast<std::size_t>(group)];
            // A batch may search past the stopping point; plain runs one search per iteration.
            if (GetParam() == refine_mode::plain)
                EXPECT_EQ(searched, iterations) << c.name << ", group " << group;
            else
                EXPECT_GE(searched, iterations) << c.name << ", group " << group;
            EXPECT_EQ(g.get_unmch(group), 0) << c.name << ", group " << group;
        }
        EXPECT_EQ(g.stats().iterations_per_group, c.iterations) << c.name;
        EXPECT_EQ(g.stats().refinement_iterations,
                  std::accumulate(c.iterations.begin(), c.iterations.end(), std::int64_t{0}))
            << c.name;
        EXPECT_EQ(bounds_of(g), c.final_bounds) << c.name;
    }
}

TEST_P(refinement, whole_run_gives_the_same_as_group_by_group) {
    for (const stop_case& c : stop_cases) {
        Graph g = with_landmarks(c.list, c.k);
        g.compute_ecc();
        EXPECT_EQ(g.stats().iterations_per_group, c.iterations) << c.name;
        EXPECT_EQ(bounds_of(g), c.final_bounds) << c.name;
    }
}

TEST_P(refinement, settles_a_source_outside_the_group) {
    // Group 0 is {0, 1}; its first source is 4, of group 1 and still unmatched.
    Graph g = with_landmarks(path5, 2);
    ASSERT_EQ(bounds_of(g), (bounds{{2, 4}, {3, 3}, {2, 2}, {2, 3}, {3, 4}}));
    g.compute_ecc(0);
    EXPECT_EQ(g.stats().iterations_per_group, (counts{1, 0}));
    EXPECT_EQ(bounds_of(g), (bounds{{4, 4}, {3, 3}, {2, 2}, {2, 3}, {4, 4}}));
}

TEST_P(refinement, a_group_with_nothing_unmatched_searches_nothing) {
    Graph g = with_landmarks(cycle4, 3);  // groups {0, 3}, {1}, {2}; only 3 unmatched
    const std::int64_t searches = g.stats().searches;
    g.compute_ecc(1);
    g.compute_ecc(2);
    EXPECT_EQ(g.stats().searches, searches);
    g.compute_ecc(0);
    const std::int64_t after_group_0 = g.stats().searches;
    EXPECT_GT(after_group_0, searches);
    g.compute_ecc(0);  // settled now
    EXPECT_EQ(g.stats().searches, after_group_0);
    EXPECT_EQ(g.stats().iterations_per_group, (counts{2, 0, 0}));
}

TEST_P(refinement, an_empty_group_searches_nothing) {
    Graph g = with_landmarks(path5, 2);
    g.groups[1].clear();  // its members 3 and 4 stay unmatched, but are no longer its
    const std::int64_t searches = g.stats().searches;
    g.compute_ecc(1);
    EXPECT_EQ(g.stats().searches, searches);
    EXPECT_EQ(g.stats().iterations_per_group, (counts{0, 0}));
    EXPECT_EQ(g.get_unmch(1), 0);
}

TEST_P(refinement, get_unmch_counts_members_whose_bounds_differ) {
    Graph g = with_landmarks(path5, 2);  // bounds [2,4] [3,3] [2,2] [2,3] [3,4]
    EXPECT_EQ(g.get_unmch(0), 1);
    EXPECT_EQ(g.get_unmch(1), 2);
    g.compute_ecc(0);  // its source 4 is of group 1
    EXPECT_EQ(g.get_unmch(0), 0);
    EXPECT_EQ(g.get_unmch(1), 1);
    set_bounds(g, 2, 5, 3);  // lower above upper is unmatched too
    EXPECT_EQ(g.get_unmch(1), 2);
}

// The engine's cost on a path depends on where its landmarks sit: numbered along the
// path they are at one end, and every vertex of the far half waits for the source at the
// other end, about two thirds of all vertices into the order (searches grow with the
// square of the length); numbered from the middle they are central and two sources
// settle everything.
TEST_P(refinement, long_paths_have_radius_half_their_length) {
    const struct {
        const char* name;
        int length;    // edges
        int first_id;  // the id of the vertex at the path's start; ids go on around
    } cases[] = {
        {"numbered along the path", 3000, 0},
        {"numbered from the middle", 30000, 15000},
    };
    for (const auto& c : cases) {
        const int n = c.length + 1;
        pairs list;
        for (int p = 1; p < n; ++p) list.emplace_back((c.first_id + p - 1) % n, (c.first_id + p) % n);
        Graph g = with_landmarks(list, 10);
        g.compute_ecc();
        const auto [r, d, unsettled] = testing::summarise(g);
        EXPECT_EQ(unsettled, 0) << c.name;
        EXPECT_EQ(r, c.length / 2) << c.name;
        EXPECT_EQ(d, c.length) << c.name;
        EXPECT_EQ(g.vertices[static_cast<std::size_t>(c.first_id)].ecc_lower, c.length) << c.name;
    }
}

TEST_P(refinement, star_leaves_end_at_two_beside_a_path) {
    Graph g = with_landmarks(star_and_path, 2);
    g.compute_ecc();
    for (const int leaf : {1, 2, 3}) {
        EXPECT_EQ(g.vertices[static_cast<std::size_t>(leaf)].ecc_lower, 2) << "leaf " << leaf;
        EXPECT_EQ(g.vertices[static_cast<std::size_t>(leaf)].ecc_upper, 2) << "leaf " << leaf;
    }
    EXPECT_EQ(g.vertices[0].ecc_lower, 1);
}

INSTANTIATE_TEST_SUITE_P(engine, refinement, ::testing::Values(refine_mode::plain, refine_mode::batched),
                         [](const auto& info) { return mode_name(info.param); });

}  // namespace
}  // namespace ecc
