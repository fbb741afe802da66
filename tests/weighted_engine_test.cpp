// The weighted engine by its parts: weights made exact, the weighted neighbour array, the
// three queues of the search with the verifier beside them, and the bound-driven method
// against the naive Dijkstra oracle on every graph family under every weighting, for
// every answer, on 1 and 3 threads with the same work counted. Failures name the
// family, the weighting, the seed and the vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <ecc/error.h>

#include "weighted/distance_search.h"
#include "families.h"
#include "weighted/weighted_csr.h"
#include "weighted/weighted_eccentricities.h"
#include "weighted_oracle.h"
#include "weighted/weights.h"

namespace ecc {
namespace {

using testing::naive_weighted_distances;
using testing::naive_weighted_eccentricities;
using testing::weighting;

// Limits below are written relative to this value: a longest path of most - 1 is accepted and one
// of most is refused.
constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
using pair_list = std::vector<std::pair<int, int>>;

// ---- weights made exact

struct decimal_case {
    // Each weight equals its entry in units divided by 10^decimals, with one scale for the whole
    // list.
    std::vector<double> weights;
    std::vector<std::int64_t> units;
    int decimals;
};

TEST(weighted_weights, decimals_become_fixed_point_at_the_most_digits_after_the_point) {
    const std::vector<decimal_case> cases = {
        {{0.5, 1.25, 3}, {50, 125, 300}, 2},
        {{1.0, 2.0, 7.0}, {1, 2, 7}, 0},
        {{0.1, 0.2}, {1, 2}, 1},
        {{1e-5, 0}, {1, 0}, 5},
        {{1234.5678, 0.001}, {12345678, 10}, 4},
        {{0.30000000000000004}, {30000000000000004}, 17},
        {{1e18}, {1000000000000000000}, 0},
    };
    for (const decimal_case& c : cases) {
        // Every weight goes on the same pair of a two-vertex graph, where a path has one step at
        // most. That keeps the bound on path length from refusing the large weights here.
        const pair_list ends(c.weights.size(), {0, 1});
        const exact_weights exact = exact_decimal_weights(ends, c.weights, 2);
        EXPECT_EQ(exact.units, c.units) << "first weight " << c.weights[0];
        EXPECT_EQ(exact.decimals, c.decimals) << "first weight " << c.weights[0];
    }
}

TEST(weighted_weights, a_self_pairs_weight_counts_neither_for_the_scale_nor_the_bound) {
    const pair_list ends = {{0, 1}, {2, 2}};
    // The 0.125 would need three decimals, but it belongs to the pair 2-2. Only 1.5 sets the
    // scale, so one decimal is enough and it becomes 15.
    const std::vector<double> weights = {1.5, 0.125};
    const exact_weights exact = exact_decimal_weights(ends, weights, 3);
    EXPECT_EQ(exact.decimals, 1);
    EXPECT_EQ(exact.units[0], 15);
    // The weight most is refused on a pair that joins two vertices. Here it sits on the pair 1-1,
    // which no shortest path uses, so it must not count towards the bound.
    const std::vector<std::int64_t> big = {most - 1, most};
    EXPECT_NO_THROW(exact_integer_weights(pair_list{{0, 1}, {1, 1}}, big, 2));
}

struct refusal_case {
    std::string name;
    std::vector<double> decimal;          // used when integer is empty
    std::vector<std::int64_t> integer;
    int vertex_num;
    std::string message;
};

// Three limits are told apart: digits after the point, a single weight after scaling, and the
// longest path. 1e18 beside 0.5 fails the second, as 1e18 * 10 passes the largest int64, about
// 9.22e18. Two weights of most / 2 + 1 fit one by one, but their sum is most + 1.
TEST(weighted_weights, refuses_what_exact_64_bit_distances_cannot_hold) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<refusal_case> cases = {
        {"negative integer", {}, {3, -2}, 2, "weight at index 1 is negative: -2"},
        {"negative decimal", {0.5, -1.5}, {}, 2, "weight at index 1 is negative: -1.5"},
        {"nan", {nan}, {}, 2, "weight at index 0 is not a number"},
        {"infinite", {1, inf}, {}, 2, "weight at index 1 is infinite"},
        {"too many digits", {1e-19}, {}, 2,
         "weight at index 0, 0.0000000000000000001, has 19 digits after the point; exact 64-bit distances hold 18 at most"},
        {"scaled beyond int64", {1e18, 0.5}, {}, 2,
         "weight at index 0, 1000000000000000000, is too large: in units of 10^-1 it does not fit in 64 bits"},
        {"integer path too long", {}, {most / 2 + 1, most / 2 + 1}, 3,
         "the weights are too large: a path could be longer than 9223372036854775806, what 64-bit distances hold"},
        {"decimal path too long", {4e18, 4e18, 4e18}, {}, 4,
         "the weights are too large: a path could be longer than 9223372036854775806, what 64-bit distances hold"},
        {"scaled path too long", {0.5, 5e17, 5e17}, {}, 4,
         "the weights are too large: a path could be longer than 9223372036854775806 units of 10^-1, what 64-bit "
         "distances hold"},
    };
    for (const refusal_case& c : cases) {
        const std::size_t count = c.integer.empty() ? c.decimal.size() : c.integer.size();
        pair_list ends;
        // The pairs form a chain 0-1, 1-2, 2-3, so no pair repeats or joins a vertex to itself,
        // and a path can take in all the weights.
        for (std::size_t i = 0; i < count; ++i) ends.emplace_back(static_cast<int>(i), static_cast<int>(i) + 1);
        try {
            if (c.integer.empty())
                exact_decimal_weights(ends, c.decimal, c.vertex_num);
            else
                exact_integer_weights(ends, c.integer, c.vertex_num);
            // Any exception other than input_error is not caught below and fails the whole test,
            // so a refusal must have the right type as well as the right message.
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const input_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
}

// In the last case three steps of most - 3 would be far beyond 64 bits, but the weights add up to
// (most - 3) + 1 + 1 = most - 1. The smaller of the two bounds has to decide.
TEST(weighted_weights, a_path_just_short_of_the_largest_int64_is_taken) {
    EXPECT_NO_THROW(exact_integer_weights(pair_list{{0, 1}}, std::vector<std::int64_t>{most - 1}, 2));
    EXPECT_THROW(exact_integer_weights(pair_list{{0, 1}}, std::vector<std::int64_t>{most}, 2), input_error);
    // The sum bounds it though the largest times the steps does not.
    EXPECT_NO_THROW(exact_integer_weights(pair_list{{0, 1}, {1, 2}, {2, 3}},
                                          std::vector<std::int64_t>{most - 3, 1, 1}, 4));
}

struct text_case {
    std::int64_t distance;
    int decimals;
    std::string text;
    double value;
};

// Zeros at the end of the fraction are dropped, so 30 at one decimal reads "3", and zeros after
// the point are filled in, so 7 at five decimals reads "0.00007".
TEST(weighted_weights, distances_read_as_doubles_and_text) {
    const std::vector<text_case> cases = {
        {1234, 0, "1234", 1234.0}, {125, 1, "12.5", 12.5}, {1, 1, "0.1", 0.1},   {30, 1, "3", 3.0},
        {0, 3, "0", 0.0},          {3, 1, "0.3", 0.3},     {7, 5, "0.00007", 7e-5},
        {most, 0, "9223372036854775807", 9223372036854775807.0},
    };
    for (const text_case& c : cases) {
        EXPECT_EQ(distance_text(c.distance, c.decimals), c.text) << c.distance << " at " << c.decimals;
        EXPECT_EQ(distance_as_double(c.distance, c.decimals), c.value) << c.distance << " at " << c.decimals;
    }
    // Beyond 2^53 through the exact text: the nearest double, and the text reads back to it.
    const std::int64_t big = (std::int64_t{1} << 60) + 7;
    // 2^60 + 7 is 1152921504606846983, which two decimals turn into 11529215046068469.83.
    // Converting to double first and dividing after would round twice and could end on a
    // neighbouring double.
    EXPECT_EQ(distance_as_double(big, 2), 11529215046068469.83);
    EXPECT_EQ(std::stod(distance_text(big, 2)), distance_as_double(big, 2));
    EXPECT_EQ(distance_as_double(big, 0), static_cast<double>(big));
}

// ---- the neighbour array

TEST(weighted_csr, keeps_the_lightest_of_repeats_and_joins_nothing_for_a_self_pair) {
    // The pair 0-1 comes three times, in both directions, with weights 5, 3 and 4, so 3 must be
    // kept. The pair 2-2 must leave no entry.
    const pair_list pairs = {{0, 1}, {1, 0}, {1, 2}, {2, 2}, {0, 1}};
    const std::vector<std::int64_t> weights = {5, 3, 7, 1, 4};
    const weighted_csr g = build_weighted_csr(pairs, weights, 5);  // 3 and 4 named by nothing
    ASSERT_EQ(g.vertex_num, 5);
    EXPECT_EQ(std::vector<int>(g.neighbours(0).begin(), g.neighbours(0).end()), std::vector<int>{1});
    EXPECT_EQ(g.weights(0)[0], 3);
    EXPECT_EQ(std::vector<int>(g.neighbours(1).begin(), g.neighbours(1).end()), (std::vector<int>{0, 2}));
    // Weights stand at the same positions as the neighbours they belong to: 3 leads from 1 to 0
    // and 7 from 1 to 2.
    EXPECT_EQ(std::vector<std::int64_t>(g.weights(1).begin(), g.weights(1).end()), (std::vector<std::int64_t>{3, 7}));
    EXPECT_EQ(g.degree(2), 1);
    EXPECT_EQ(g.degree(3), 0);
    EXPECT_EQ(g.degree(4), 0);
    // Two distinct pairs are left, 0-1 and 1-2, and each is stored once from either end, which
    // makes four entries.
    EXPECT_EQ(g.target.size(), 4u);
}

// ---- the searches and the verifier

std::vector<std::int64_t> as_oracle_shows(std::vector<std::int64_t> dist) {
    // The oracle marks a vertex it cannot reach with -1. The vector is taken by value, so the
    // caller's distances keep their own marker for the checks that follow.
    for (std::int64_t& d : dist)
        if (d == unreached_distance) d = -1;
    return dist;
}

template <typename Queue>
Queue queue_for(const weighted_csr& g) {
    // The bucket queue has to be told the largest weight when it is built; the other two need
    // nothing. A graph with no pairs has no largest element to dereference, so 0 is passed.
    if constexpr (std::is_same_v<Queue, bucket_queue>)
        return bucket_queue(g.weight.empty() ? 0 : *std::max_element(g.weight.begin(), g.weight.end()));
    else
        return Queue();
}

// One dist, one reached and one queue serve every source in turn, so the test also covers what a
// search leaves behind. A search must find dist filled with unreached_distance, and the reset at
// the end of each turn restores that.
template <typename Queue>
void expect_exact_searches(const testing::weighted_list& w, const std::string& what) {
    const weighted_csr g = build_weighted_csr(w.list.edges, w.weights, w.list.vertex_num);
    std::vector<std::int64_t> dist(static_cast<std::size_t>(g.vertex_num), unreached_distance);
    std::vector<int> reached;
    Queue queue = queue_for<Queue>(g);
    // About eight sources are spread over the ids: 1000 vertices give a step of 142 and sources 0
    // to 994. The max keeps the step at 1 for fewer than 7 vertices, where a step of 0 would loop
    // forever.
    for (int s = 0; s < g.vertex_num; s += std::max(1, g.vertex_num / 7)) {
        const std::int64_t farthest = shortest_distances(g, s, dist, reached, queue);
        const std::vector<std::int64_t> naive = naive_weighted_distances(w.list.vertex_num, w.list.edges, w.weights, s);
        ASSERT_EQ(as_oracle_shows(dist), naive) << what << " source " << s;
        // The verifier is run on distances already shown equal to the oracle's, so a false here is
        // a fault of the verifier itself.
        EXPECT_TRUE(distances_exact(g, s, dist)) << what << " source " << s;
        // The -1 of unreached vertices cannot win this maximum, because the source itself is at 0.
        EXPECT_EQ(farthest, *std::max_element(naive.begin(), naive.end())) << what << " source " << s;
        EXPECT_EQ(reached.size(), static_cast<std::size_t>(std::count_if(naive.begin(), naive.end(),
                                                                         [](std::int64_t d) { return d >= 0; })));
        // Only the entries listed in reached are put back, which avoids clearing the whole array.
        // The check after it fails if a search wrote a distance without listing its vertex, since
        // that stale value would spoil the next search.
        for (const int v : reached) dist[static_cast<std::size_t>(v)] = unreached_distance;
        ASSERT_TRUE(std::all_of(dist.begin(), dist.end(), [](std::int64_t d) { return d == unreached_distance; }));
    }
}

TEST(weighted_search, every_queue_gives_the_naive_distances_on_every_family_and_weighting) {
    for (const auto& f : testing::all_families())
        for (const weighting how : testing::all_weightings())
            for (const std::uint64_t seed : {1, 2, 3, 25}) {
                const auto w = testing::weighted_family(f.name, seed, how);
                const std::string what = f.name + " " + testing::weighting_name(how) + " seed " + std::to_string(seed);
                expect_exact_searches<binary_heap>(w, what + " binary heap");
                expect_exact_searches<radix_heap>(w, what + " radix heap");
                expect_exact_searches<bucket_queue>(w, what + " bucket queue");
            }
}

TEST(weighted_search, the_longest_path_taken_is_searched_without_wrapping) {
    // Vertex 1 settles at most - 2 with the pair back to 0 weighing most - 2 again. Plainly added,
    // that is 2 * most - 4, which does not fit in int64, so the search has to compare without
    // forming such a sum.
    const weighted_csr g = build_weighted_csr(pair_list{{0, 1}, {1, 2}}, std::vector<std::int64_t>{most - 2, 1}, 3);
    std::vector<std::int64_t> dist(3, unreached_distance);
    std::vector<int> reached;
    radix_heap queue;
    EXPECT_EQ(shortest_distances(g, 0, dist, reached, queue), most - 1);
    EXPECT_EQ(dist, (std::vector<std::int64_t>{0, most - 2, most - 1}));
    // The last vertex at the largest distance is not mistaken for one unreached.
    EXPECT_EQ(reached.size(), 3u);
}

// Checking that no pair offers a shorter way is not enough, and neither is checking that each
// distance is met by some neighbour. The cases below break one condition at a time.
TEST(weighted_search, the_verifier_refuses_distances_too_short_or_too_long) {
    // 0 -1- 1 -0- 2, and 3 alone.
    const weighted_csr g = build_weighted_csr(pair_list{{0, 1}, {1, 2}}, std::vector<std::int64_t>{1, 0}, 4);
    const std::int64_t none = unreached_distance;
    EXPECT_TRUE(distances_exact(g, 0, std::vector<std::int64_t>{0, 1, 1, none}));
    // No pair offers a shorter way here, and the pair 1-2 of weight 0 lets each of the two vouch
    // for the other. Neither is reached from the source at distance 0, as 0-1 weighs 1, so the
    // support must lead back to the source.
    EXPECT_FALSE(distances_exact(g, 0, std::vector<std::int64_t>{0, 0, 0, none}));  // met only by each other
    // Vertex 1 claims 2 although the pair 0-1 gives it 0 + 1 = 1.
    EXPECT_FALSE(distances_exact(g, 0, std::vector<std::int64_t>{0, 2, 2, none}));
    // Vertex 2 is marked unreached although its neighbour 1 is reached.
    EXPECT_FALSE(distances_exact(g, 0, std::vector<std::int64_t>{0, 1, none, none}));
    // Vertex 3 has no neighbours, so a finite distance of 5 has nothing to come from.
    EXPECT_FALSE(distances_exact(g, 0, std::vector<std::int64_t>{0, 1, 1, 5}));
    // The same distances that were right from 0 are wrong from 1, because a source must be at 0
    // from itself.
    EXPECT_FALSE(distances_exact(g, 1, std::vector<std::int64_t>{0, 1, 1, none}));
}

// ---- the method against the oracle

struct weighted_case {
    std::string family;
    weighting how;
    std::uint64_t seed;
};

std::string describe(const weighted_case& c) {
    return c.family + " " + testing::weighting_name(c.how) + " seed " + std::to_string(c.seed);
}

void PrintTo(const weighted_case& c, std::ostream* os) { *os << describe(c); }

// Every family meets every weighting on eight seeds. The larger graphs are added once per family
// for two weightings only, since the oracle's cost grows fast with the vertices.
std::vector<weighted_case> weighted_cases() {
    std::vector<weighted_case> cases;
    for (const auto& f : testing::all_families())
        for (const weighting how : testing::all_weightings())
            for (std::uint64_t seed = 1; seed <= 8; ++seed) cases.push_back({f.name, how, seed});
    // One graph of a thousand vertices or more from every family.
    for (const auto& f : testing::all_families()) cases.push_back({f.name, weighting::wide, 25});
    for (const auto& f : testing::all_families()) cases.push_back({f.name, weighting::zeros, 50});
    return cases;
}

class weighted_oracle : public ::testing::TestWithParam<weighted_case> {};

// The counts are compared as one value, so a difference in any kind of search between thread
// counts fails the test.
struct run_counts {
    std::int64_t searches, landmark_searches, bound_searches;
    bool operator==(const run_counts&) const = default;
};

run_counts counts_of(const weighted_outcome& o) { return {o.searches, o.landmark_searches, o.bound_searches}; }

// Ids come out ascending, so the result can be compared with settled_at as a plain vector.
std::vector<std::int64_t> ids_at(const std::vector<std::int64_t>& ecc, std::int64_t value) {
    std::vector<std::int64_t> ids;
    for (std::size_t v = 0; v < ecc.size(); ++v)
        if (ecc[v] == value) ids.push_back(static_cast<std::int64_t>(v));
    return ids;
}

// An extremes run may leave vertices unsettled. Their entries are not checked as eccentricities,
// so a matching value counts only together with the settled flag.
std::vector<std::int64_t> settled_at(const weighted_outcome& o, std::int64_t value) {
    std::vector<std::int64_t> ids;
    for (std::size_t v = 0; v < o.eccentricity.size(); ++v)
        if (o.settled[v] && o.eccentricity[v] == value) ids.push_back(static_cast<std::int64_t>(v));
    return ids;
}

// For each thread count the same graph answers three requests: all vertices, the extremes, then a
// chosen few. Each is held against one oracle run, and the work of each is stored so that the
// thread counts can be compared at the end.
TEST_P(weighted_oracle, every_answer_alike_on_1_and_3_threads) {
    const weighted_case& c = GetParam();
    const auto w = testing::weighted_family(c.family, c.seed, c.how);
    const std::vector<std::int64_t> naive = naive_weighted_eccentricities(w.list.vertex_num, w.list.edges, w.weights);
    // The extremes of no vertices are taken as 0, as the engine reports them; min_element on an
    // empty range would give an iterator that cannot be dereferenced.
    const std::int64_t r = naive.empty() ? 0 : *std::min_element(naive.begin(), naive.end());
    const std::int64_t d = naive.empty() ? 0 : *std::max_element(naive.begin(), naive.end());
    const weighted_csr g = build_weighted_csr(w.list.edges, w.weights, w.list.vertex_num);

    std::vector<int> chosen;  // a few vertices, one of them twice
    // With 1000 vertices this picks 0, 200, 400, 600 and 800, and the line after adds 0 again to
    // show that a repeated choice does no harm.
    for (int v = 0; v < g.vertex_num; v += std::max(1, g.vertex_num / 5)) chosen.push_back(v);
    chosen.push_back(chosen.front());

    // Center and periphery are requested one at a time, never both, so that neither can be right
    // merely because the work for the other settled its vertices.
    for (const bool center : {false, true}) {
        const bool periphery = !center;
        std::vector<run_counts> every, extremes, few;
        for (const unsigned threads : {1u, 3u}) {
            const std::string what = describe(c) + ", " + std::to_string(threads) + " threads";
            weighted_request request;
            request.threads = threads;
            const weighted_outcome all = weighted_eccentricities(g, request);
            ASSERT_EQ(all.eccentricity.size(), naive.size()) << what;
            for (std::size_t v = 0; v < naive.size(); ++v) {
                ASSERT_TRUE(all.settled[v]) << what << ": vertex " << v;
                ASSERT_EQ(all.eccentricity[v], naive[v]) << what << ": vertex " << v;
            }
            EXPECT_EQ(all.radius, r) << what;
            EXPECT_EQ(all.diameter, d) << what;
            every.push_back(counts_of(all));

            // The same request object is changed step by step, so the thread count carries over,
            // and the center and periphery flags stay set for the chosen run below.
            request.what = weighted_request::kind::extremes;
            request.center = center;
            request.periphery = periphery;
            const weighted_outcome ends = weighted_eccentricities(g, request);
            EXPECT_EQ(ends.radius, r) << what << " extremes";
            EXPECT_EQ(ends.diameter, d) << what << " extremes";
            if (center) {
                // The set must be complete as well as correct: a center vertex that was left
                // unsettled would be absent on the left and fail the comparison.
                EXPECT_EQ(settled_at(ends, r), ids_at(naive, r)) << what << " center";
            } else {
                EXPECT_EQ(settled_at(ends, d), ids_at(naive, d)) << what << " periphery";
            }
            for (std::size_t v = 0; v < naive.size(); ++v) {
                // Vertices outside the requested set may stay open, but whatever is marked settled
                // must be exact.
                if (ends.settled[v]) {
                    ASSERT_EQ(ends.eccentricity[v], naive[v]) << what << " extremes: vertex " << v;
                }
            }
            extremes.push_back(counts_of(ends));

            request.what = weighted_request::kind::chosen;
            request.chosen = chosen;
            const weighted_outcome some = weighted_eccentricities(g, request);
            for (const int v : chosen) {
                ASSERT_TRUE(some.settled[static_cast<std::size_t>(v)]) << what << " chosen: vertex " << v;
                ASSERT_EQ(some.eccentricity[static_cast<std::size_t>(v)], naive[static_cast<std::size_t>(v)])
                    << what << " chosen: vertex " << v;
            }
            few.push_back(counts_of(some));
        }
        // Index 0 holds the run on one thread and index 1 the run on three. Equal counts mean that
        // the choice of searches does not depend on how the threads are timed.
        EXPECT_EQ(every[0], every[1]) << describe(c) << ": the work differs with the threads";
        EXPECT_EQ(extremes[0], extremes[1]) << describe(c) << ": the work differs with the threads";
        EXPECT_EQ(few[0], few[1]) << describe(c) << ": the work differs with the threads";
    }
}

// GoogleTest takes only letters, digits and underscores in the name of a parameter, so the spaces
// of describe are replaced.
INSTANTIATE_TEST_SUITE_P(families, weighted_oracle, ::testing::ValuesIn(weighted_cases()), [](const auto& info) {
    std::string name = describe(info.param);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST(weighted_rounds, any_round_size_gives_the_same_eccentricities_on_any_thread_count) {
    const auto w = testing::weighted_family("cut_grid", 25, weighting::small);
    const std::vector<std::int64_t> naive = naive_weighted_eccentricities(w.list.vertex_num, w.list.edges, w.weights);
    const weighted_csr g = build_weighted_csr(w.list.edges, w.weights, w.list.vertex_num);
    // The round size may change how many searches are run but not their result, so only the
    // eccentricities are compared, against an oracle run made once for all twelve combinations.
    for (const int round : {1, 2, 5, 16})
        for (const unsigned threads : {1u, 2u, 8u}) {
            weighted_request request;
            request.threads = threads;
            request.round_sources = round;
            EXPECT_EQ(weighted_eccentricities(g, request).eccentricity, naive)
                << "round " << round << ", " << threads << " threads";
        }
}

TEST(weighted_degenerate, graphs_without_pairs_or_vertices) {
    const weighted_csr empty = build_weighted_csr({}, {}, 0);
    const weighted_outcome none = weighted_eccentricities(empty, {});
    EXPECT_TRUE(none.eccentricity.empty());
    EXPECT_EQ(none.radius, 0);
    EXPECT_EQ(none.diameter, 0);
    EXPECT_EQ(none.searches, 0);
    // The only pair joins 2 to itself, so all three vertices are isolated. Each has eccentricity
    // 0, which must be known without a single search.
    const weighted_csr alone = build_weighted_csr(pair_list{{2, 2}}, std::vector<std::int64_t>{4}, 3);
    const weighted_outcome zeros = weighted_eccentricities(alone, {});
    EXPECT_EQ(zeros.eccentricity, (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_EQ(zeros.searches, 0);
}

}  // namespace
}  // namespace ecc
