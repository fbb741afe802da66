// The public interface's weighted graphs: against the naive Dijkstra oracle on the graph
// families, with integer and decimal weights given as int64 or int32 ends, for every
// answer (every vertex, r and d with the center and periphery, a few vertices) and the
// largest component, on 1 and 3 threads; unit weights against the hop engine; the
// weights it refuses; distances as doubles and text; progress and stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stop_token>
#include <string>
#include <vector>

#include <ecc/ecc.h>

#include "families.h"
#include "weighted_oracle.h"

namespace {

using ecc::testing::weighting;
using pair_list = std::vector<std::pair<int, int>>;

// The same ends are kept in both widths, so that a test can call either form of the interface
// without converting again.
struct ends {
    std::vector<std::int64_t> first, second;
    std::vector<std::int32_t> first32, second32;
};

ends ends_of(const pair_list& pairs) {
    ends e;
    for (const auto& [u, v] : pairs) {
        e.first.push_back(u);
        e.second.push_back(v);
        e.first32.push_back(u);
        e.second32.push_back(v);
    }
    return e;
}

// The vertices of the largest component, ascending; a tie to the one holding the smallest id.
std::vector<std::int64_t> naive_largest_component(int n, const pair_list& pairs) {
    // Every pair is entered from both ends because the graph is undirected. A pair of a vertex
    // with itself is harmless: by the time it is looked at, the vertex is already marked seen.
    std::vector<std::vector<int>> next(static_cast<std::size_t>(n));
    for (const auto& [u, v] : pairs) {
        next[static_cast<std::size_t>(u)].push_back(v);
        next[static_cast<std::size_t>(v)].push_back(u);
    }
    std::vector<char> seen(static_cast<std::size_t>(n), 0);
    std::vector<std::int64_t> best;
    for (int s = 0; s < n; ++s) {
        if (seen[static_cast<std::size_t>(s)]) continue;
        // The component's vertex list is also the queue of its breadth-first search: vertices are
        // appended at the end while head moves through them.
        std::vector<std::int64_t> part{s};
        seen[static_cast<std::size_t>(s)] = 1;
        // The loop goes by index and reads the size afresh each time, because push_back may move
        // the storage and would leave an iterator dangling.
        for (std::size_t head = 0; head < part.size(); ++head)
            for (const int t : next[static_cast<std::size_t>(part[head])])
                if (!seen[static_cast<std::size_t>(t)]) {
                    seen[static_cast<std::size_t>(t)] = 1;
                    part.push_back(t);
                }
        if (part.size() > best.size()) best = part;  // s ascends: the first of a size holds the smallest id
    }
    // The search leaves the vertices in the order it met them, whereas the results are compared in
    // ascending ids.
    std::sort(best.begin(), best.end());
    return best;
}

// Here ecc[i] belongs to ids[i], not to vertex i. For a component whose ids have gaps, the result
// is still in the ids of the caller.
std::vector<std::int64_t> ids_at(const std::vector<std::int64_t>& ids, const std::vector<std::int64_t>& ecc,
                                 std::int64_t value) {
    std::vector<std::int64_t> at;
    for (std::size_t i = 0; i < ecc.size(); ++i)
        if (ecc[i] == value) at.push_back(ids[i]);
    return at;
}

struct library_case {
    std::string family;
    weighting how;
    std::uint64_t seed;
    bool decimal;    // the weights given as doubles, hundredths of the drawn integers
    bool component;  // largest_component
};

// This text is also the name of the parameter in GoogleTest, so it is joined with underscores
// rather than spaces.
std::string describe(const library_case& c) {
    return c.family + "_" + ecc::testing::weighting_name(c.how) + "_seed_" + std::to_string(c.seed) +
           (c.decimal ? "_decimal" : "_integer") + (c.component ? "_largest_component" : "");
}

void PrintTo(const library_case& c, std::ostream* os) { *os << describe(c); }

// Whether weights are decimal follows from the parity of the seed: seed 2 gives decimals, seeds 1
// and 25 integers. Each is run on the whole graph and on its largest component.
std::vector<library_case> library_cases() {
    std::vector<library_case> cases;
    for (const auto& f : ecc::testing::all_families())
        for (const weighting how : {weighting::small, weighting::wide, weighting::zeros, weighting::repeats})
            for (const std::uint64_t seed : {1, 2, 25})
                for (const bool component : {false, true}) cases.push_back({f.name, how, seed, seed % 2 == 0, component});
    return cases;
}

class weighted_library : public ::testing::TestWithParam<library_case> {};

// The oracle works once in whole numbers, and its answers are rescaled to the graph's units and
// cut down to the vertices asked for. Every request on every thread count is then compared with
// that one set of values.
TEST_P(weighted_library, every_answer_is_the_naives_on_1_and_3_threads) {
    const library_case& c = GetParam();
    auto w = ecc::testing::weighted_family(c.family, c.seed, c.how);
    // Decimal weights: hundredths, with one that needs both digits so that the scale is 2.
    if (c.decimal && !w.weights.empty()) w.weights[0] = w.weights[0] * 10 + 3;
    const int n = w.list.vertex_num;
    const std::vector<std::int64_t> naive = ecc::testing::naive_weighted_eccentricities(n, w.list.edges, w.weights);
    const ends e = ends_of(w.list.edges);
    std::vector<double> decimals;
    // The oracle keeps the integers and the library gets hundredths of them. A first weight of 7
    // has become 73 above and is passed as 0.73; its last digit is always 3, so it cannot be
    // written with fewer than two decimals.
    for (const std::int64_t x : w.weights) decimals.push_back(static_cast<double>(x) / 100);
    // The decimal cases go in through 32-bit ends and the integer cases through 64-bit ends, so
    // both widths are covered without doubling the cases.
    const ecc::input_graph graph =
        c.decimal ? ecc::input_graph::from_weighted_ends(e.first32, e.second32, decimals)
                  : ecc::input_graph::from_weighted_ends(e.first, e.second, w.weights);
    ASSERT_TRUE(graph.weighted());
    ASSERT_EQ(graph.vertex_count(), n);
    // A scale of 2 is certain only if the first pair joins two different vertices, because the
    // weight of a self pair does not count towards it. Otherwise -1 means that the scale is not
    // predicted.
    const int scale = c.decimal && !w.weights.empty() && w.list.edges[0].first != w.list.edges[0].second ? 2 : -1;
    if (scale >= 0) {
        ASSERT_EQ(graph.decimals(), scale);
    }
    if (!c.decimal) {
        ASSERT_EQ(graph.decimals(), 0);
    }
    // The oracle's distances in the graph's units.
    std::vector<std::int64_t> expected = naive;
    if (c.decimal) {
        ASSERT_LE(graph.decimals(), 2);
        // Naive distances are in hundredths, and each decimal the graph does without divides them
        // by 10: at one decimal 250 becomes 25. The remainder is asserted first, so that no digit
        // is lost silently.
        for (std::int64_t& x : expected)
            for (int k = graph.decimals(); k < 2; ++k) {
                ASSERT_EQ(x % 10, 0);
                x /= 10;
            }
    }
    std::vector<std::int64_t> ids;
    if (c.component) {
        ids = naive_largest_component(n, w.list.edges);
    } else {
        for (int v = 0; v < n; ++v) ids.push_back(v);
    }
    std::vector<std::int64_t> want;
    // Eccentricities are taken within a vertex's own component, so those of the largest component
    // are picked from the run over the whole graph and need no second oracle run.
    for (const std::int64_t v : ids) want.push_back(expected[static_cast<std::size_t>(v)]);
    const std::int64_t r = *std::min_element(want.begin(), want.end());
    const std::int64_t d = *std::max_element(want.begin(), want.end());

    std::vector<ecc::work_counts> work;
    for (const unsigned threads : {1u, 3u}) {
        const std::string what = describe(c) + ", " + std::to_string(threads) + " threads";
        ecc::compute_options options;
        options.threads = threads;
        options.largest_component = c.component;
        options.center = options.periphery = true;
        const ecc::result all = ecc::compute(graph, options);
        EXPECT_TRUE(all.weighted) << what;
        EXPECT_EQ(all.decimals, graph.decimals()) << what;
        // A weighted result leaves the hop fields unset, empty or -1, so that distances in scaled
        // units cannot be read as hops by mistake.
        EXPECT_TRUE(all.eccentricity.empty()) << what;
        EXPECT_EQ(all.radius, -1) << what;
        EXPECT_EQ(all.distance_eccentricity, want) << what;
        // The ids are filled in only for a component. For the whole graph the list stays empty, as
        // position i is then vertex i.
        EXPECT_EQ(std::vector<std::int64_t>(all.vertex_ids.begin(), all.vertex_ids.end()),
                  c.component ? ids : std::vector<std::int64_t>{})
            << what;
        EXPECT_EQ(all.vertex_count, static_cast<std::int64_t>(ids.size())) << what;
        EXPECT_EQ(all.distance_radius, r) << what;
        EXPECT_EQ(all.distance_diameter, d) << what;
        EXPECT_EQ(all.center, ids_at(ids, want, r)) << what;
        EXPECT_EQ(all.periphery, ids_at(ids, want, d)) << what;
        EXPECT_EQ(all.radius_value(), ecc::distance_value(r, all.decimals)) << what;
        ASSERT_EQ(all.eccentricity_values().size(), want.size()) << what;
        work.push_back(all.work);

        // The options keep the thread count, the component and both sets from above; only the
        // answer changes, so any difference in the results comes from that.
        options.answer = ecc::answer::extremes;
        const ecc::result ends_only = ecc::compute(graph, options);
        EXPECT_TRUE(ends_only.distance_eccentricity.empty()) << what;
        EXPECT_EQ(ends_only.distance_radius, r) << what;
        EXPECT_EQ(ends_only.distance_diameter, d) << what;
        EXPECT_EQ(ends_only.center, all.center) << what;
        EXPECT_EQ(ends_only.periphery, all.periphery) << what;
        // Finding just the extremes must not cost more searches than settling every vertex.
        EXPECT_LE(ends_only.work.searches, all.work.searches) << what;

        // The ids are out of order and the last comes twice, which shows that answers follow the
        // order of the request, one for each entry.
        std::vector<std::int64_t> few = {ids.back(), ids.front(), ids[ids.size() / 2], ids.back()};
        const ecc::result some = ecc::compute(graph, few, options);
        std::vector<std::int64_t> some_want;
        for (const std::int64_t v : few) some_want.push_back(expected[static_cast<std::size_t>(v)]);
        EXPECT_EQ(some.distance_eccentricity, some_want) << what;
        // The options still ask for extremes, yet a list of vertices takes precedence, and a few
        // eccentricities do not tell the radius or diameter, so both read -1.
        EXPECT_EQ(some.distance_radius, -1) << what;
        EXPECT_EQ(some.distance_diameter, -1) << what;
    }
    // The first entry is the run on one thread and the second the run on three; the number of
    // searches must not depend on the threads.
    EXPECT_EQ(work[0].searches, work[1].searches) << describe(c);
    EXPECT_EQ(work[0].bound_searches, work[1].bound_searches) << describe(c);
}

INSTANTIATE_TEST_SUITE_P(families, weighted_library, ::testing::ValuesIn(library_cases()),
                         [](const auto& info) { return describe(info.param); });

// ---- unit weights: the hop engine's results

TEST(weighted_unit_weights, give_the_hop_engines_results_on_every_family_on_3_threads) {
    for (const auto& f : ecc::testing::all_families())
        for (const std::uint64_t seed : {1, 2, 3, 25, 50}) {
            const ecc::edge_list list = f.make(seed);
            const ends e = ends_of(list.edges);
            // With every weight 1 a distance equals a number of hops, so the two engines must
            // agree on every field they share.
            const std::vector<std::int64_t> ones(list.edges.size(), 1);
            const std::vector<double> ones_decimal(list.edges.size(), 1.0);
            ecc::compute_options options;
            options.threads = 3;
            options.center = options.periphery = true;
            for (const bool component : {false, true}) {
                options.largest_component = component;
                const std::string what = f.name + " seed " + std::to_string(seed) + (component ? " component" : "");
                const ecc::result hops = ecc::compute(ecc::input_graph::from_ends(e.first, e.second), options);
                for (const bool decimal : {false, true}) {
                    const ecc::input_graph weighted =
                        decimal ? ecc::input_graph::from_weighted_ends(e.first, e.second, ones_decimal)
                                : ecc::input_graph::from_weighted_ends(e.first, e.second, ones);
                    EXPECT_EQ(weighted.decimals(), 0) << what;
                    // The input graph counts the pairs of the whole graph, while the result of a
                    // component run counts only those of the component. The two can be compared
                    // only when no component was asked for.
                    if (!component) {
                        EXPECT_EQ(weighted.edge_count(), hops.edge_count) << what;
                    }
                    const ecc::result by_distance = ecc::compute(weighted, options);
                    // The sizes are asserted first, since the loop below indexes both vectors by
                    // the length of the hop result.
                    ASSERT_EQ(by_distance.distance_eccentricity.size(), hops.eccentricity.size()) << what;
                    for (std::size_t i = 0; i < hops.eccentricity.size(); ++i)
                        ASSERT_EQ(by_distance.distance_eccentricity[i], hops.eccentricity[i]) << what << " at " << i;
                    EXPECT_EQ(by_distance.distance_radius, hops.radius) << what;
                    EXPECT_EQ(by_distance.distance_diameter, hops.diameter) << what;
                    EXPECT_EQ(by_distance.center, hops.center) << what;
                    EXPECT_EQ(by_distance.periphery, hops.periphery) << what;
                    EXPECT_EQ(by_distance.vertex_ids, hops.vertex_ids) << what;
                    EXPECT_EQ(by_distance.edge_count, hops.edge_count) << what;
                }
            }
        }
}

// Large enough to be renumbered in search order: results come back in the caller's ids,
// and the tie between the two components goes to the one holding the smallest id.
TEST(weighted_unit_weights, a_renumbered_graph_gives_the_hop_engines_results) {
    const ecc::edge_list list = ecc::testing::tied_components(50000, 3);
    const ends e = ends_of(list.edges);
    const std::vector<std::int64_t> ones(list.edges.size(), 1);
    for (const bool component : {false, true}) {
        ecc::compute_options options;
        options.largest_component = component;
        const ecc::result hops = ecc::compute(ecc::input_graph::from_ends(e.first, e.second), options);
        const ecc::result by_distance = ecc::compute(ecc::input_graph::from_weighted_ends(e.first, e.second, ones), options);
        // This must stop the test on a mismatch: std::equal with three iterators reads the second
        // range as far as the first goes and would run past a shorter one.
        ASSERT_EQ(by_distance.distance_eccentricity.size(), hops.eccentricity.size());
        EXPECT_TRUE(std::equal(hops.eccentricity.begin(), hops.eccentricity.end(), by_distance.distance_eccentricity.begin()));
        EXPECT_EQ(by_distance.vertex_ids, hops.vertex_ids);
        EXPECT_EQ(by_distance.distance_radius, hops.radius);
        EXPECT_EQ(by_distance.distance_diameter, hops.diameter);
        // A fixed value is checked as well, so that the two engines cannot pass by agreeing on the
        // same wrong diameter.
        EXPECT_EQ(hops.diameter, 49999);
    }
}

// ---- what it refuses

struct refused_case {
    // Without a vertex_count the number of vertices is left to the library to work out; the one
    // case that sets it uses 4 with largest id 4, where at least 5 is needed.
    std::string name;
    pair_list pairs;
    std::vector<double> weights;
    std::optional<std::int64_t> vertex_count;
    std::string message;
};

TEST(weighted_refuses, with_a_message_naming_the_weight_or_pair) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<refused_case> cases = {
        {"lengths", {{0, 1}, {1, 2}}, {1.0}, std::nullopt, "the arrays of ends and weights differ in length: 2 and 1"},
        {"negative", {{0, 1}, {1, 2}}, {1.0, -0.25}, std::nullopt, "weight at index 1 is negative: -0.25"},
        {"nan", {{0, 1}}, {nan}, std::nullopt, "weight at index 0 is not a number"},
        {"id", {{0, -1}}, {1.0}, std::nullopt, "pair at index 0: vertex id -1 is out of range (0 to 2147483646)"},
        {"count", {{0, 4}}, {1.0}, 4, "vertex_count 4 is not above the largest id, 4"},
    };
    // Each refusal must come while the graph is being built, before any compute call, and as an
    // input_error carrying the exact message.
    for (const refused_case& c : cases) {
        std::vector<std::int64_t> first, second;
        for (const auto& [u, v] : c.pairs) {
            first.push_back(u);
            second.push_back(v);
        }
        try {
            (void)ecc::input_graph::from_weighted_ends(first, second, c.weights, c.vertex_count);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const ecc::input_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
    // The table holds doubles only, so integer weights, which go through another overload, get
    // their own negative weight here.
    const std::vector<std::int64_t> first = {0, 1}, second = {1, 2};
    const std::vector<std::int64_t> negative = {4, -3};
    EXPECT_THROW((void)ecc::input_graph::from_weighted_ends(first, second, negative), ecc::input_error);
}

TEST(weighted_graph, without_pairs_and_with_isolated_ids) {
    // The empty vector of doubles selects the decimal overload, and the graph it makes must still
    // be marked as weighted.
    const std::vector<std::int64_t> none;
    const std::vector<double> no_weights;
    const ecc::result empty = ecc::compute(ecc::input_graph::from_weighted_ends(none, none, no_weights));
    EXPECT_TRUE(empty.weighted);
    EXPECT_EQ(empty.vertex_count, 0);
    EXPECT_EQ(empty.distance_radius, 0);
    EXPECT_EQ(empty.distance_diameter, 0);
    // Vertex 2 appears only in a pair with itself, and the count of 5 adds 3 and 4 with no pairs
    // at all. Only the pair 0-1 remains as an edge, so its weight of 2.5 alone sets one decimal,
    // and 25 units is the whole distance.
    const std::vector<std::int64_t> first = {0, 2}, second = {1, 2};
    const std::vector<double> weights = {2.5, 7};
    const ecc::input_graph g = ecc::input_graph::from_weighted_ends(first, second, weights, 5);
    EXPECT_EQ(g.edge_count(), 1);
    EXPECT_EQ(g.decimals(), 1);
    const ecc::result r = ecc::compute(g);
    EXPECT_EQ(r.distance_eccentricity, (std::vector<std::int64_t>{25, 25, 0, 0, 0}));
    EXPECT_EQ(r.eccentricity_values(), (std::vector<double>{2.5, 2.5, 0, 0, 0}));
    // An isolated vertex has eccentricity 0, so the radius is 0 even though the only edge has a
    // positive weight.
    EXPECT_EQ(r.distance_radius, 0);
    EXPECT_EQ(r.distance_diameter, 25);
    EXPECT_EQ(r.diameter_value(), 2.5);
    EXPECT_EQ(ecc::format_distance(r.distance_diameter, r.decimals), "2.5");
    // The ids end at 4, so 5 is the first one outside and must be refused rather than used as an
    // index.
    EXPECT_THROW((void)ecc::compute(g, std::vector<std::int64_t>{5}), ecc::input_error);
}

// The example of the library's page.
TEST(weighted_graph, the_triangle_of_the_library_page) {
    const std::vector<std::int64_t> first = {0, 1, 2}, second = {1, 2, 0};
    // The direct pair 2-0 weighs 3, but the way through 1 is 0.5 + 1.25 = 1.75. In hundredths
    // vertices 0 and 2 are therefore 175 apart, and vertex 1 has its farthest vertex at 125.
    const std::vector<double> weights = {0.5, 1.25, 3};
    const ecc::input_graph graph = ecc::input_graph::from_weighted_ends(first, second, weights);
    const ecc::result r = ecc::compute(graph);
    EXPECT_EQ(graph.decimals(), 2);
    EXPECT_EQ(r.distance_eccentricity, (std::vector<std::int64_t>{175, 125, 175}));
    EXPECT_EQ(ecc::format_distance(r.distance_radius, r.decimals), "1.25");
    EXPECT_EQ(ecc::format_distance(r.distance_diameter, r.decimals), "1.75");
}

TEST(weighted_format, distances_as_the_program_shows_them) {
    EXPECT_EQ(ecc::format_distance(1234, 0), "1234");
    EXPECT_EQ(ecc::format_distance(125, 1), "12.5");
    EXPECT_EQ(ecc::format_distance(30, 1), "3");
    // A number shorter than its decimals is filled with zeros after the point: 1 at three decimals
    // is 0.001.
    EXPECT_EQ(ecc::format_distance(1, 3), "0.001");
    EXPECT_EQ(ecc::distance_value(1, 1), 0.1);
    // Past 17 significant digits the text is the double's shortest, which reads back to it.
    const std::int64_t long_one = 123456789012345678;
    EXPECT_EQ(std::stod(ecc::format_distance(long_one, 3)), ecc::distance_value(long_one, 3));
}

// ---- progress and stopping

TEST(weighted_progress, tells_the_stages_and_a_stop_ends_the_computation) {
    const auto w = ecc::testing::weighted_family("cut_grid", 25, weighting::wide);
    const ends e = ends_of(w.list.edges);
    const ecc::input_graph graph = ecc::input_graph::from_weighted_ends(e.first, e.second, w.weights);
    std::vector<ecc::progress> seen;
    ecc::compute_options options;
    // The callback writes to a local vector without a lock, so it relies on reports arriving one
    // at a time and on the vector outliving the call.
    options.on_progress = [&](const ecc::progress& p) { seen.push_back(p); };
    const ecc::result r = ecc::compute(graph, options);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().what, ecc::progress::stage::landmarks);
    EXPECT_EQ(seen.back().what, ecc::progress::stage::settling);
    // The last report must show the work as complete, so that a progress display does not stop
    // short of its end.
    EXPECT_EQ(seen.back().done, seen.back().total);
    for (const ecc::progress& p : seen) EXPECT_LE(p.done, p.total);

    std::stop_source stop;
    int calls = 0;
    // The token is tied to the source above, so a request made inside the callback is seen by the
    // computation that is calling it.
    options.stop = stop.get_token();
    options.on_progress = [&](const ecc::progress&) {
        // The stop is asked for at the second report, when the computation is already under way,
        // so the test covers leaving in the middle and not just a token already set at the start.
        if (++calls == 2) stop.request_stop();
    };
    EXPECT_THROW((void)ecc::compute(graph, options), ecc::cancelled);
    // The graph is used again after the cancelled run, this time with default options, and must
    // give the same eccentricities: stopping leaves the input unchanged.
    EXPECT_EQ(ecc::compute(graph).distance_eccentricity, r.distance_eccentricity);
}

}  // namespace
