// The extremes alone and chosen vertices alone against the naive oracle on every graph
// family, connected or not: r, d, the center and the periphery must be those of every
// vertex's eccentricity, for every method, on one thread and several, with true bounds
// after every round; the searches made and every result must not depend on the
// threads; chosen vertices, few or many, must get their eccentricities, repeats too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bound_checks.h"
#include "families.h"
#include "graph/graph.h"
#include "methods/extremes_refinement.h"
#include "oracle.h"

namespace ecc {
namespace {

using testing::bounds_hold;
using testing::naive_eccentricities;

constexpr std::uint64_t seeds_per_family = 25;

// Every level of a pass spread over the threads, in parts of a vertex or more.
constexpr multi_search::spread_limits spread_everything{0, 1};

struct extremes_case {
    std::string family;
    ecc_method method = ecc_method::automatic;
    unsigned threads = 1;
};

std::vector<extremes_case> all_cases() {
    std::vector<extremes_case> cases;
    for (const auto& f : testing::all_families())
        for (const ecc_method method : {ecc_method::automatic, ecc_method::groups, ecc_method::bounds})
            for (const unsigned threads : {1u, 3u}) cases.push_back({f.name, method, threads});
    return cases;
}

Graph load(const edge_list& list, const extremes_case& c) {
    std::ostringstream report;
    Graph g = Graph::from_edges(list, report);
    g.set_method(c.method);
    g.set_min_parallel_size(0);  // the threads even on these small graphs
    g.set_threads(c.threads);
    if (c.threads > 1) g.set_spread_limits(spread_everything);
    return g;
}

// The landmark phase as the extremes take it: the components no landmark reaches
// bounded, not settled; with one_beyond_small_worlds, one landmark where the graph is
// no small world, as the library asks.
void landmarks_for_extremes(Graph& g, bool one_beyond_small_worlds = true) {
    g.set_unreached_bounded_only(true);
    if (one_beyond_small_worlds) g.set_large_world_landmarks(1);
    g.create_landmark(std::min(10, g.vertex_num));
}

struct expected {
    int radius = 0;
    int diameter = 0;
    std::vector<int> center;
    std::vector<int> periphery;
};

expected from_eccentricities(const std::vector<int>& ecc) {
    expected e;
    if (ecc.empty()) return e;
    e.radius = *std::min_element(ecc.begin(), ecc.end());
    e.diameter = *std::max_element(ecc.begin(), ecc.end());
    for (std::size_t v = 0; v < ecc.size(); ++v) {
        if (ecc[v] == e.radius) e.center.push_back(static_cast<int>(v));
        if (ecc[v] == e.diameter) e.periphery.push_back(static_cast<int>(v));
    }
    return e;
}

// What a run gave, with its searches, for comparing runs on different threads.
struct outcome {
    int radius = 0;
    int diameter = 0;
    std::vector<int> center;
    std::vector<int> periphery;
    bool handed_over = false;
    std::int64_t searches = 0;  // -1 where handed over: the every-vertex way's may differ
    bool operator==(const outcome&) const = default;
};

// Each search in one of the counts, once; the default method's two searches a tree
// are counted as searches alone, and where the rest went to the every-vertex way, its
// own counts come in.
void expect_every_search_counted(const Graph& g, ecc_method method, bool handed_over = false) {
    const engine_stats& s = g.stats();
    if (handed_over) {
        EXPECT_GE(s.searches, s.landmark_searches + s.unreached_searches + s.measured_sources);
        return;
    }
    const std::int64_t counted = s.landmark_searches + s.unreached_searches + s.bound_searches + s.measured_sources;
    if (method == ecc_method::automatic)
        EXPECT_GE(s.searches, counted);
    else
        EXPECT_EQ(s.searches, counted);
}

class extremes : public ::testing::TestWithParam<extremes_case> {};

TEST_P(extremes, give_the_naive_radius_diameter_center_and_periphery) {
    const extremes_case& c = GetParam();
    for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const edge_list list = testing::family_named(c.family).make(seed);
        const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
        const expected want = from_eccentricities(ecc);
        for (const bool lists : {false, true})
        for (const bool one_landmark : {false, true}) {
            Graph g = load(list, c);
            landmarks_for_extremes(g, one_landmark);
            extremes_refinement phase(g, {.center = lists, .periphery = lists});
            int rounds = 0;
            phase.observe([&](const Graph& now) {
                ++rounds;
                ASSERT_TRUE(bounds_hold(now, ecc)) << "after round " << rounds;
            });
            phase.run();
            EXPECT_EQ(phase.radius(), want.radius);
            EXPECT_EQ(phase.diameter(), want.diameter);
            expect_every_search_counted(g, c.method, phase.handed_over());
            // The every-vertex way settles every vertex.
            if (phase.handed_over()) {
                EXPECT_TRUE(testing::bounds_exact(g, ecc));
            }
            if (!lists) continue;
            EXPECT_EQ(phase.center(), want.center);
            EXPECT_EQ(phase.periphery(), want.periphery);
        }
    }
}

// Only the center, or only the periphery: each list is right without the other's work.
TEST_P(extremes, give_either_list_alone) {
    const extremes_case& c = GetParam();
    for (std::uint64_t seed = 1; seed <= seeds_per_family; seed += 3) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const edge_list list = testing::family_named(c.family).make(seed);
        const expected want = from_eccentricities(naive_eccentricities(list.vertex_num, list.edges));
        for (const bool center : {false, true}) {
            Graph g = load(list, c);
            landmarks_for_extremes(g);
            extremes_refinement phase(g, {.center = center, .periphery = !center});
            phase.run();
            EXPECT_EQ(phase.radius(), want.radius);
            EXPECT_EQ(phase.diameter(), want.diameter);
            if (center)
                EXPECT_EQ(phase.center(), want.center);
            else
                EXPECT_EQ(phase.periphery(), want.periphery);
        }
    }
}

// The vertices asked for, and no others needed: few of them measured outright, many by
// the landmarks and the bounds; repeats and any order.
TEST_P(extremes, chosen_vertices_get_their_eccentricities) {
    const extremes_case& c = GetParam();
    for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const edge_list list = testing::family_named(c.family).make(seed);
        const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
        std::mt19937_64 random(seed);
        std::uniform_int_distribution<int> any(0, list.vertex_num - 1);
        for (const std::size_t count : {std::size_t{1}, std::size_t{7}, static_cast<std::size_t>(list.vertex_num)}) {
            std::vector<int> chosen;
            for (std::size_t i = 0; i < count; ++i) chosen.push_back(any(random));
            chosen.push_back(chosen.front());  // a repeat
            for (const bool few : {true, false}) {
                Graph g = load(list, c);
                if (few) {
                    extremes_refinement::measure_each(g, chosen);
                } else {
                    landmarks_for_extremes(g);
                    extremes_refinement phase(g, std::span<const int>(chosen));
                    phase.observe([&](const Graph& now) { ASSERT_TRUE(bounds_hold(now, ecc)); });
                    phase.run();
                }
                for (const int v : chosen) {
                    const Vertex& record = g.vertices[static_cast<std::size_t>(v)];
                    ASSERT_EQ(record.ecc_lower, ecc[static_cast<std::size_t>(v)]) << "vertex " << v << (few ? " few" : " many");
                    ASSERT_EQ(record.ecc_upper, ecc[static_cast<std::size_t>(v)]) << "vertex " << v << (few ? " few" : " many");
                }
                expect_every_search_counted(g, c.method);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(engine, extremes, ::testing::ValuesIn(all_cases()), [](const auto& info) {
    return info.param.family + "_" + method_name(info.param.method) + "_" + std::to_string(info.param.threads) +
           "_threads";
});

class extremes_threads : public ::testing::TestWithParam<std::string> {};

// The rounds' sources come from the bounds alone: the same searches and results on any
// number of threads, passes spread or not, and the same choice to hand the rest over.
// The lists alone leave a small world in question long enough to hand it over, so the
// extremes alone are run too, for the rounds' own searches.
TEST_P(extremes_threads, make_the_same_searches_on_any_thread_count) {
    for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const edge_list list = testing::family_named(GetParam()).make(seed);
        std::vector<outcome> outcomes;
        for (const unsigned threads : {1u, 2u, 3u, 8u}) {
          for (const bool lists : {false, true}) {
            Graph g = load(list, {GetParam(), ecc_method::automatic, threads});
            landmarks_for_extremes(g);
            extremes_refinement phase(g, {.center = lists, .periphery = lists});
            phase.run();
            outcomes.push_back({phase.radius(), phase.diameter(), phase.center(), phase.periphery(), phase.handed_over(),
                                phase.handed_over() ? -1 : g.stats().searches});
          }
        }
        // Outcomes alternate: the extremes alone, then with the lists, for each thread count.
        for (std::size_t i = 2; i < outcomes.size(); ++i) EXPECT_TRUE(outcomes[i] == outcomes[i % 2]) << "run " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(engine, extremes_threads, ::testing::ValuesIn([] {
                             std::vector<std::string> names;
                             for (const auto& f : testing::all_families()) names.push_back(f.name);
                             return names;
                         }()),
                         [](const auto& info) { return info.param + "_any_thread_count"; });

// A small world large enough for the passes: its extremes, center and periphery, and
// the searches counted one a source.
TEST(extremes_passes, measure_many_vertices_at_once_on_a_small_world) {
    const edge_list list = testing::preferential_graph(3000, 2, 7);
    const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
    const expected want = from_eccentricities(ecc);
    Graph g = load(list, {"preferential", ecc_method::bounds, 1});
    landmarks_for_extremes(g);
    extremes_refinement phase(g, {.center = true, .periphery = true});
    phase.observe([&](const Graph& now) { ASSERT_TRUE(bounds_hold(now, ecc)); });
    phase.run();
    EXPECT_EQ(phase.radius(), want.radius);
    EXPECT_EQ(phase.diameter(), want.diameter);
    EXPECT_EQ(phase.center(), want.center);
    EXPECT_EQ(phase.periphery(), want.periphery);
    EXPECT_GT(g.stats().measured_sources, 0);
    expect_every_search_counted(g, ecc_method::bounds);
}

// A small world whose lists leave most of its vertices in question: the rest goes to
// the method's every-vertex way, and the lists and extremes come out the same.
TEST(extremes_passes, hand_the_lists_over_on_a_small_world) {
    const edge_list list = testing::preferential_graph(9000, 2, 3);
    const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
    const expected want = from_eccentricities(ecc);
    for (const ecc_method method : {ecc_method::automatic, ecc_method::groups, ecc_method::bounds}) {
        SCOPED_TRACE(method_name(method));
        Graph g = load(list, {"preferential", method, 1});
        landmarks_for_extremes(g);
        extremes_refinement phase(g, {.center = true, .periphery = true});
        phase.run();
        EXPECT_EQ(phase.radius(), want.radius);
        EXPECT_EQ(phase.diameter(), want.diameter);
        EXPECT_EQ(phase.center(), want.center);
        EXPECT_EQ(phase.periphery(), want.periphery);
        // The every-vertex way settled every vertex; the bound-driven method keeps its passes.
        if (method != ecc_method::bounds) {
            EXPECT_TRUE(testing::bounds_exact(g, ecc));
        }
    }
}

}  // namespace
}  // namespace ecc
