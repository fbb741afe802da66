// Every method against the naive oracle on every graph family, connected or not: each
// must end with every vertex at its eccentricity, and the bound-driven searches must
// keep true bounds after every single search. Hand-made graphs pin the pendant rule:
// a vertex whose only neighbour has another neighbour is one farther than it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bound_checks.h"
#include "families.h"
#include "graph/graph.h"
#include "methods/bound_refinement.h"
#include "oracle.h"

namespace ecc {
namespace {

using testing::bounds_exact;
using testing::bounds_hold;
using testing::naive_eccentricities;

constexpr std::uint64_t seeds_per_family = 25;

struct method_case {
    std::string family;
    std::uint64_t seed = 0;
    ecc_method method = ecc_method::automatic;
    refine_mode mode = refine_mode::batched;
    unsigned threads = 1;
};

// Every level of a pass spread over the threads, in parts of a vertex or more: on these
// small graphs the default limits would keep every pass on one thread.
constexpr multi_search::spread_limits spread_everything{0, 1};

void PrintTo(const method_case& c, std::ostream* os) {
    *os << c.family << " seed " << c.seed << ' ' << method_name(c.method) << ' ' << c.threads << " threads";
}

// Every method in both modes on one thread, and in the batched mode on 2, 3 and 8 (on
// 3 and 8 with every pass's levels spread).
std::vector<method_case> all_method_cases() {
    std::vector<method_case> cases;
    for (const auto& f : testing::all_families())
        for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed)
            for (const ecc_method method : {ecc_method::automatic, ecc_method::groups, ecc_method::bounds}) {
                for (const refine_mode mode : {refine_mode::batched, refine_mode::plain})
                    cases.push_back({f.name, seed, method, mode, 1});
                for (const unsigned threads : {2u, 3u, 8u})
                    cases.push_back({f.name, seed, method, refine_mode::batched, threads});
            }
    return cases;
}

Graph load(const edge_list& list) {
    std::ostringstream report;
    return Graph::from_edges(list, report);
}

class methods : public ::testing::TestWithParam<method_case> {};
class bound_searches : public ::testing::TestWithParam<std::string> {};

TEST_P(methods, every_method_gives_the_naive_eccentricities) {
    const method_case& c = GetParam();
    const edge_list list = testing::family_named(c.family).make(c.seed);
    const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
    Graph g = load(list);
    g.set_method(c.method);
    g.set_refine_mode(c.mode);
    g.set_min_parallel_size(0);  // the threads even on these small graphs
    g.set_threads(c.threads);
    if (c.threads > 2) g.set_spread_limits(spread_everything);
    g.create_landmark(std::min(10, g.vertex_num));
    g.compute_ecc();
    EXPECT_TRUE(bounds_exact(g, ecc));
    for (int group = 0; group < g.landmark_num; ++group) EXPECT_EQ(g.get_unmch(group), 0) << "group " << group;
}

INSTANTIATE_TEST_SUITE_P(engine, methods, ::testing::ValuesIn(all_method_cases()), [](const auto& info) {
    return info.param.family + "_seed" + std::to_string(info.param.seed) + "_" + method_name(info.param.method) +
           "_" + (info.param.mode == refine_mode::plain ? "plain" : "batched") + "_" +
           std::to_string(info.param.threads) + "_threads";
});

std::vector<std::pair<int, int>> bounds_of(const Graph& g) {
    std::vector<std::pair<int, int>> bounds;
    for (const Vertex& v : g.vertices) bounds.emplace_back(v.ecc_lower, v.ecc_upper);
    return bounds;
}

// The groups are the same state for state on any number of threads: a long group's
// batches grow wider with more threads and discard more, but apply the same sources in
// the same order.
TEST_P(bound_searches, groups_hold_the_same_bounds_after_every_group_on_any_thread_count) {
    for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const edge_list list = testing::family_named(GetParam()).make(seed);
        std::vector<Graph> runs;
        for (const unsigned threads : {1u, 2u, 3u, 8u, 3u, 8u}) {
            runs.push_back(load(list));
            runs.back().set_method(ecc_method::groups);
            runs.back().set_min_parallel_size(0);  // the threads even on these small graphs
            runs.back().set_threads(threads);
            if (runs.size() > 4) runs.back().set_spread_limits(spread_everything);
            runs.back().create_landmark(std::min(10, list.vertex_num));
        }
        for (int group = 0; group < runs.front().landmark_num; ++group) {
            for (Graph& g : runs) g.compute_ecc(group);
            for (std::size_t r = 1; r < runs.size(); ++r)
                ASSERT_EQ(bounds_of(runs[r]), bounds_of(runs.front())) << "after group " << group << ", run " << r;
        }
        for (std::size_t r = 1; r < runs.size(); ++r)
            EXPECT_EQ(runs[r].stats().iterations_per_group, runs.front().stats().iterations_per_group);
    }
}


// On several threads a round's sources are searched at once and applied together: the
// bounds must hold after each round too.
TEST_P(bound_searches, keep_true_bounds_after_every_search) {
    for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed)
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(threads) + " threads");
        const edge_list list = testing::family_named(GetParam()).make(seed);
        const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
        Graph g = load(list);
        g.set_min_parallel_size(0);  // the threads even on these small graphs
        g.set_threads(threads);
        g.create_landmark(std::min(10, g.vertex_num));
        bound_refinement phase(g);
        std::int64_t checked = 0;
        phase.observe([&](const Graph& now) {
            ++checked;
            ASSERT_TRUE(bounds_hold(now, ecc)) << "after search " << checked;
        });
        phase.run();
        // One check a round: a search each on one thread.
        if (threads == 1)
            EXPECT_EQ(checked, g.stats().bound_searches);
        else
            EXPECT_LE(checked, g.stats().bound_searches);
        EXPECT_TRUE(bounds_exact(g, ecc));
    }
}

// The potential a round sums on its way is the one a pass of its own sums: asked twice,
// the first answer is the round's and the second the pass's. On several threads too,
// where the round's slices and the pass's may differ.
TEST_P(bound_searches, a_round_sums_the_potential_a_pass_would) {
    for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed)
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(threads) + " threads");
        Graph g = load(testing::family_named(GetParam()).make(seed));
        g.set_min_parallel_size(0);  // the threads even on these small graphs
        g.set_threads(threads);
        g.create_landmark(std::min(10, g.vertex_num));
        bound_refinement phase(g);
        while (!phase.done()) {
            phase.search_step();
            const double summed_by_round = phase.potential();
            ASSERT_EQ(summed_by_round, phase.potential());
        }
    }
}

// A sweep between searches keeps every bound true, and gives the same bounds on any
// number of threads, since each candidate reads its neighbours' bounds as they stood.
TEST_P(bound_searches, neighbour_sweeps_keep_true_bounds_on_any_thread_count) {
    for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const edge_list list = testing::family_named(GetParam()).make(seed);
        const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
        std::vector<std::vector<std::pair<int, int>>> swept;
        for (const unsigned threads : {1u, 3u}) {
            Graph g = load(list);
            g.set_min_parallel_size(0);  // the threads even on these small graphs
            g.set_threads(threads);
            // Each slice of the sweep is a single search's round on one thread, so that
            // the two runs search from the same sources.
            g.create_landmark(std::min(10, g.vertex_num));
            g.set_threads(1);
            bound_refinement phase(g);
            g.set_threads(threads);
            swept.emplace_back();
            while (!phase.done()) {
                g.set_threads(1);
                phase.search_step();
                g.set_threads(threads);
                phase.sweep_neighbours();
                ASSERT_TRUE(bounds_hold(g, ecc)) << threads << " threads";
                const auto now = bounds_of(g);
                swept.back().insert(swept.back().end(), now.begin(), now.end());
            }
            EXPECT_TRUE(bounds_exact(g, ecc));
        }
        EXPECT_EQ(swept[0], swept[1]);
    }
}

// The farthest layers' bounds hold on every family, and are the same on any number of
// threads, the layers' passes spread or not; with passes of 4 sources, the layers wider
// than a pass are taken too, in several passes.
TEST_P(bound_searches, farthest_layers_keep_true_bounds_on_any_thread_count) {
    for (std::uint64_t seed = 1; seed <= seeds_per_family; ++seed)
    for (const std::size_t batch : {std::size_t{128}, std::size_t{4}}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", passes of " + std::to_string(batch));
        const edge_list list = testing::family_named(GetParam()).make(seed);
        const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
        std::vector<std::vector<std::pair<int, int>>> layered;
        std::vector<std::int64_t> searches;
        for (const unsigned threads : {1u, 3u, 8u}) {
            Graph g = load(list);
            g.set_min_parallel_size(0);  // the threads even on these small graphs
            g.set_threads(threads);
            g.set_max_batch(batch);
            if (threads == 8) g.set_spread_limits(spread_everything);
            g.create_landmark(std::min(10, g.vertex_num));
            g.bound_by_farthest_layers();
            ASSERT_TRUE(bounds_hold(g, ecc)) << threads << " threads";
            layered.push_back(bounds_of(g));
            searches.push_back(g.stats().searches);
        }
        EXPECT_EQ(layered[1], layered[0]);
        EXPECT_EQ(layered[2], layered[0]);
        EXPECT_EQ(searches[1], searches[0]);
        EXPECT_EQ(searches[2], searches[0]);
    }
}

// A measuring step's passes go to the threads as they come free, each from what the
// searches learnt before the step, so which thread ran which pass never shows: runs on
// as many threads make the same searches and measure as many vertices, and every
// eccentricity is the naive one. The family's preferential attachment at 10,000 vertices
// and 4 links, with passes of 64 sources, makes measuring steps wide enough to hand out;
// 5,000 vertices, or 3 links, made none.
TEST(measuring_passes, count_the_same_whichever_thread_runs_them_on_any_thread_count) {
    const edge_list list = testing::preferential_graph(10000, 4, 1);
    const std::vector<int> ecc = naive_eccentricities(list.vertex_num, list.edges);
    for (const unsigned threads : {3u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::vector<std::pair<std::int64_t, std::int64_t>> made;
        for (int run = 0; run < 2; ++run) {
            Graph g = load(list);
            g.set_min_parallel_size(0);  // the threads even on this small graph
            g.set_threads(threads);
            g.set_max_batch(64);
            g.create_landmark(10);
            g.compute_ecc();
            ASSERT_TRUE(bounds_exact(g, ecc));
            made.emplace_back(g.stats().searches, g.stats().measured_sources);
        }
        EXPECT_EQ(made[1], made[0]);
    }
}

// A settled vertex bounds its neighbours within one of its eccentricity.
TEST(neighbour_sweep, settles_what_a_settled_neighbour_decides) {
    // The path 0 - 1 - 2 - 3 - 4 (eccentricities 4 3 2 3 4) with 2 settled and 1, 3
    // loosely bounded: 1 and 3 get 3 from above, and 3 already from below.
    const edge_list list{{{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 5};
    Graph g = load(list);
    g.create_landmark(1);
    const std::vector<std::pair<int, int>> start = {{4, 4}, {3, 6}, {2, 2}, {1, 9}, {4, 4}};
    for (std::size_t v = 0; v < start.size(); ++v)
        std::tie(g.vertices[v].ecc_lower, g.vertices[v].ecc_upper) = start[v];
    bound_refinement phase(g);
    phase.sweep_neighbours();
    const std::vector<std::pair<int, int>> swept = {{4, 4}, {3, 3}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_EQ(bounds_of(g), swept);
    EXPECT_TRUE(phase.done());
}

// A side x side grid with a tenth of its pairs left out, drawn from a fixed seed (the
// generator's output is fixed by the standard): its eccentricities are no plain grid's.
edge_list cut_grid(int side) {
    edge_list list;
    std::mt19937_64 draws(7);
    auto id = [side](int r, int c) { return r * side + c; };
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            if (c + 1 < side && draws() % 10 != 0) list.edges.emplace_back(id(r, c), id(r, c + 1));
            if (r + 1 < side && draws() % 10 != 0) list.edges.emplace_back(id(r, c), id(r + 1, c));
        }
    list.vertex_num = side * side;
    return list;
}

// A round's sources are chosen together from the bounds as they stand. On a grid the
// best candidates of a turn lie side by side, and a round of them settles about what
// one of them would: they must be taken apart, and the rim, once it yields little, must
// not take a source in every round.
TEST(bound_rounds, spread_over_a_grid_cost_about_the_searches_one_thread_makes) {
    const edge_list list = cut_grid(300);
    std::vector<std::int64_t> searches;
    std::vector<std::vector<std::pair<int, int>>> bounds;
    for (const unsigned threads : {1u, 2u, 8u}) {
        Graph g = load(list);
        g.set_method(ecc_method::bounds);
        g.set_min_parallel_size(0);
        g.set_threads(threads);
        g.create_landmark(10);
        g.compute_ecc();
        searches.push_back(g.stats().bound_searches);
        bounds.push_back(bounds_of(g));
    }
    EXPECT_EQ(bounds[1], bounds[0]);
    EXPECT_EQ(bounds[2], bounds[0]);
    // 161 searches on one thread, 142 on 2 and 210 on 8; 220 and 312 when each round
    // took its best side by side and its rim source every time.
    EXPECT_LE(searches[1], searches[0] * 11 / 10);
    EXPECT_LE(searches[2], searches[0] * 3 / 2);
}

std::vector<std::string> family_names() {
    std::vector<std::string> names;
    for (const auto& f : testing::all_families()) names.push_back(f.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(engine, bound_searches, ::testing::ValuesIn(family_names()),
                         [](const auto& info) { return info.param; });

struct pendant_case {
    const char* name;
    std::vector<std::pair<int, int>> pairs;
};

// Pendants settle with their neighbour, never searched from themselves: on a single
// edge neither end is a pendant (each is the other's farthest vertex, not one past it).
TEST(pendant_rule, fires_only_where_the_neighbour_has_another_neighbour) {
    std::vector<pendant_case> cases = {
        {"single edge", {{0, 1}}},
        {"single edge, repeated", {{0, 1}, {1, 0}}},
        {"path of 3", {{0, 1}, {1, 2}}},
        {"star", {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
        {"path of 3 and an edge apart", {{0, 1}, {1, 2}, {3, 4}}},
    };
    // A tree with long hanging chains: a spine 0..20 with chains of 5 and 8 hanging
    // from 7 and 13, and a leaf on every chain vertex.
    pendant_case chains{"tree with hanging chains", {}};
    for (int v = 0; v < 20; ++v) chains.pairs.emplace_back(v, v + 1);
    int next = 21;
    for (const auto& [at, length] : {std::pair{7, 5}, std::pair{13, 8}}) {
        int previous = at;
        for (int i = 0; i < length; ++i, ++next) {
            chains.pairs.emplace_back(previous, next);
            previous = next;
        }
    }
    for (int v = 21; v < next; ++v) chains.pairs.emplace_back(v, next + v - 21);
    cases.push_back(chains);

    for (const pendant_case& c : cases) {
        int vertex_num = 0;
        for (const auto& [u, v] : c.pairs) vertex_num = std::max({vertex_num, u + 1, v + 1});
        const edge_list list{c.pairs, vertex_num};
        const std::vector<int> ecc = naive_eccentricities(vertex_num, c.pairs);
        for (const int landmarks : {1, std::min(10, vertex_num)}) {
            Graph g = load(list);
            g.create_landmark(landmarks);
            bound_refinement phase(g);
            phase.observe([&](const Graph& now) { ASSERT_TRUE(bounds_hold(now, ecc)) << c.name; });
            phase.run();
            EXPECT_TRUE(bounds_exact(g, ecc)) << c.name << ", " << landmarks << " landmarks";
        }
    }
}

}  // namespace
}  // namespace ecc

namespace ecc {
namespace {

// A tree that holds a landmark is settled by two searches past the landmarks'; a component
// that only looks like one by its vertices (a repeated pair, a self-pair) or has a cycle
// goes the usual way. Random trees, each around a star centre of high degree so that the
// landmarks fall in all of them, beside a cycle and an isolated vertex.
TEST(tree_components, settle_by_two_searches_each_and_nothing_else_does) {
    struct tree_case {
        const char* name;
        bool repeat;     // one tree's pair given twice
        bool self_pair;  // a self-pair in one tree
        int shortcut_trees;
    };
    const std::vector<tree_case> cases = {
        {"forest", false, false, 3},
        {"forest with a repeated pair", true, false, 2},
        {"forest with a self-pair", false, true, 2},
    };
    for (const tree_case& c : cases) {
        std::mt19937_64 random(11);
        std::vector<std::pair<int, int>> pairs;
        int next = 0;
        for (int tree = 0; tree < 3; ++tree) {
            const int centre = next++;
            for (int leaf = 0; leaf < 12; ++leaf) pairs.emplace_back(centre, next++);
            // Then grown at random, each new vertex hung on an earlier one of the tree.
            for (int grown = 0; grown < 200; ++grown, ++next)
                pairs.emplace_back(centre + static_cast<int>(random() % static_cast<std::uint64_t>(next - centre)), next);
        }
        if (c.repeat) pairs.push_back(pairs[5]);
        if (c.self_pair) pairs.emplace_back(pairs[7].second, pairs[7].second);
        for (int v = 0; v < 40; ++v) pairs.emplace_back(next + v, next + (v + 1) % 40);  // a cycle, no landmark
        next += 40;
        pairs.emplace_back(next, next);  // isolated
        const int vertex_num = next + 1;
        const std::vector<int> ecc = naive_eccentricities(vertex_num, pairs);
        for (const unsigned threads : {1u, 3u}) {
            Graph g = load(edge_list{pairs, vertex_num});
            g.set_threads(threads);
            g.create_landmark(10);
            const std::int64_t before = g.stats().searches;
            g.compute_ecc();
            EXPECT_TRUE(bounds_exact(g, ecc)) << c.name << ", " << threads << " threads";
            if (c.shortcut_trees == 3)
                EXPECT_EQ(g.stats().searches - before, 2 * c.shortcut_trees) << c.name << ", " << threads << " threads";
            else
                EXPECT_GT(g.stats().searches - before, 2 * c.shortcut_trees) << c.name << ", " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace ecc
