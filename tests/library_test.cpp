// The public interface as another program uses it: include/ecc/ecc.h alone, against the
// naive oracle on every graph family, with every method on one thread and on three,
// the whole graph and its largest component, the graph built from pairs, from two
// arrays of ends of either width, and from a file; every refusal of bad input with its
// message; a stop requested from another thread; the progress callback; a graph
// computed again after a finished, a failed and a cancelled computation; and graphs
// whose ids are labels (relabelled), against the oracle on the same families.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <ecc/ecc.h>

#include "families.h"
#include "oracle.h"

namespace {

using pair_list = std::vector<std::pair<int, int>>;

// Its labels become parts of the parameterised test names below, where gtest takes only letters,
// digits and underscores. The switch has no default, so a compiler can warn of an enumerator left
// out; automatic falls to the last return.
const char* method_label(ecc::method m) {
    switch (m) {
        case ecc::method::groups: return "groups";
        case ecc::method::bounds: return "bounds";
        case ecc::method::automatic: break;
    }
    return "auto";
}

// How a case hands its pairs over.
enum class built_by { pairs, ends64, ends32 };

// Hands the same pairs over through one of three entry points, so a caller can compare them on
// equal input. Without a vertex_count the graph ends at its largest id: the pair 7 7 alone makes 8
// vertices.
ecc::input_graph build(const pair_list& pairs, built_by how, std::optional<std::int64_t> vertex_count = std::nullopt) {
    if (how == built_by::pairs) return ecc::input_graph::from_pairs(pairs, vertex_count);
    std::vector<std::int64_t> first64, second64;
    std::vector<std::int32_t> first32, second32;
    for (const auto& [u, v] : pairs) {
        first64.push_back(u);
        second64.push_back(v);
        first32.push_back(u);
        second32.push_back(v);
    }
    if (how == built_by::ends64) return ecc::input_graph::from_ends(first64, second64, vertex_count);
    return ecc::input_graph::from_ends(std::span<const std::int32_t>(first32), std::span<const std::int32_t>(second32),
                                       vertex_count);
}

// Names the element type, so that a braced list of plain ints selects the 64-bit overload of
// from_ends; the temporary vector lives until that call returns.
std::vector<std::int64_t> longs(std::initializer_list<std::int64_t> v) { return v; }
std::vector<std::int32_t> ints(std::initializer_list<std::int32_t> v) { return v; }

// Options without designated initializers, which g++ 12 warns of under -Wextra.
ecc::compute_options options_with(ecc::method m = ecc::method::automatic, unsigned threads = 1, bool component = false,
                                  ecc::progress_callback on_progress = {}, std::stop_token stop = {}) {
    // The defaults ask for a plain run: the callback is empty, and a default std::stop_token has
    // no stop state, so its stop_requested() stays false.
    ecc::compute_options o;
    o.method = m;
    o.threads = threads;
    o.largest_component = component;
    o.on_progress = std::move(on_progress);
    o.stop = std::move(stop);
    return o;
}

// Compares counters rather than results, to show that a repeated computation took the same course
// and did not merely reach the same answer. A counter added to work_counts is compared only once
// it is added here too.
bool same_work(const ecc::work_counts& a, const ecc::work_counts& b) {
    return a.searches == b.searches && a.landmark_searches == b.landmark_searches && a.bound_searches == b.bound_searches &&
           a.measured_sources == b.measured_sources && a.unreached_searches == b.unreached_searches &&
           a.refinement_iterations == b.refinement_iterations;
}

// The ids of the largest component, ascending, ties to the one holding the smallest id.
std::vector<int> naive_largest_component(int vertex_num, const pair_list& pairs) {
    // Scans ids upwards and starts a search from each one not yet seen, so a component is found at
    // its smallest id and its members are collected in ascending order, as the binary search in
    // joining_pairs needs.
    std::vector<int> best;
    std::vector<bool> seen(static_cast<std::size_t>(vertex_num), false);
    for (int v = 0; v < vertex_num; ++v) {
        if (seen[static_cast<std::size_t>(v)]) continue;
        // The oracle marks unreached vertices with a negative distance; whatever is at 0 or more
        // belongs to the component of v, v itself included.
        const std::vector<int> dist = ecc::testing::naive_distances(vertex_num, pairs, v);
        std::vector<int> members;
        for (int w = 0; w < vertex_num; ++w)
            if (dist[static_cast<std::size_t>(w)] >= 0) {
                members.push_back(w);
                seen[static_cast<std::size_t>(w)] = true;
            }
        // Strictly greater, so the component found first keeps a tie: of {0, 3} and {1, 2} the
        // first stays, as it holds id 0. With >= the last one would win.
        if (members.size() > best.size()) best = members;
    }
    return best;
}

// The edge count the library is expected to report: repeats count, self-pairs do not, so {0,1}
// {1,1} {1,0} gives 2. An empty within means the whole graph. Looking up u alone is enough because
// within is a whole component, and both ends of a pair lie in the same one.
std::int64_t joining_pairs(const pair_list& pairs, const std::vector<int>& within) {
    std::int64_t count = 0;
    for (const auto& [u, v] : pairs)
        if (u != v && (within.empty() || std::binary_search(within.begin(), within.end(), u))) ++count;
    return count;
}

// The components' facts the result must give, from a search from each component.
ecc::component_facts naive_components(int vertex_num, const pair_list& pairs, const std::vector<int>& eccentricity) {
    ecc::component_facts facts;
    if (vertex_num == 0) return facts;
    const int radius = *std::min_element(eccentricity.begin(), eccentricity.end());
    const int diameter = *std::max_element(eccentricity.begin(), eccentricity.end());
    std::vector<bool> seen(static_cast<std::size_t>(vertex_num), false);
    for (int v = 0; v < vertex_num; ++v) {
        if (seen[static_cast<std::size_t>(v)]) continue;
        const std::vector<int> dist = ecc::testing::naive_distances(vertex_num, pairs, v);
        std::int64_t size = 0;
        bool holds_r = false;
        bool holds_d = false;
        for (int w = 0; w < vertex_num; ++w)
            if (dist[static_cast<std::size_t>(w)] >= 0) {
                seen[static_cast<std::size_t>(w)] = true;
                ++size;
                holds_r |= eccentricity[static_cast<std::size_t>(w)] == radius;
                holds_d |= eccentricity[static_cast<std::size_t>(w)] == diameter;
            }
        ++facts.count;
        facts.largest = std::max(facts.largest, size);
        if (holds_r) facts.radius_within = std::max(facts.radius_within, size);
        if (holds_d) facts.diameter_within = std::max(facts.diameter_within, size);
    }
    return facts;
}

// The pairs joining two different vertices, each as (smaller, larger), ascending.
pair_list naive_joining_pairs(const pair_list& pairs) {
    pair_list joining;
    for (const auto& [u, v] : pairs)
        if (u != v) joining.emplace_back(std::min(u, v), std::max(u, v));
    std::sort(joining.begin(), joining.end());
    return joining;
}

void expect_same_facts(const ecc::component_facts& got, const ecc::component_facts& wanted) {
    EXPECT_EQ(got.count, wanted.count);
    EXPECT_EQ(got.largest, wanted.largest);
    EXPECT_EQ(got.radius_within, wanted.radius_within);
    EXPECT_EQ(got.diameter_within, wanted.diameter_within);
}

// ---- the oracle ----

struct oracle_case {
    std::string family;
    std::uint64_t seed = 0;
    ecc::method method = ecc::method::automatic;
    unsigned threads = 1;
    bool component = false;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of oracle_case;
// without it a failing case would be printed as raw bytes.
void PrintTo(const oracle_case& c, std::ostream* os) {
    *os << c.family << " seed " << c.seed << ' ' << method_label(c.method) << ' ' << c.threads << " threads"
        << (c.component ? " largest component" : "");
}

// Gives 5 x 3 x 2 x 2 = 60 cases a family. The seeds also pick the way the pairs are handed over
// (seed % 3 in the test): 3 gives pairs, 1, 4 and 25 give ends64, and 2 gives ends32, so dropping
// seed 2 or 3 would leave one entry point untested here.
std::vector<oracle_case> oracle_cases() {
    std::vector<oracle_case> cases;
    for (const auto& f : ecc::testing::all_families())
        for (const std::uint64_t seed : {1, 2, 3, 4, 25})
            for (const ecc::method m : {ecc::method::automatic, ecc::method::groups, ecc::method::bounds})
                for (const unsigned threads : {1u, 3u})
                    for (const bool component : {false, true}) cases.push_back({f.name, seed, m, threads, component});
    return cases;
}

class library_oracle : public ::testing::TestWithParam<oracle_case> {};

TEST_P(library_oracle, gives_the_naive_eccentricities_and_the_same_again) {
    const oracle_case& c = GetParam();
    const ecc::edge_list list = ecc::testing::family_named(c.family).make(c.seed);
    const int n = list.vertex_num;
    const std::vector<int> naive = ecc::testing::naive_eccentricities(n, list.edges);
    const auto how = static_cast<built_by>(c.seed % 3);
    const ecc::input_graph graph = build(list.edges, how);
    ASSERT_EQ(graph.vertex_count(), n);
    ASSERT_EQ(graph.edge_count(), joining_pairs(list.edges, {}));
    // Only a vertex without neighbours has eccentricity 0.
    EXPECT_EQ(graph.isolated_count(), std::count(naive.begin(), naive.end(), 0));

    ecc::compute_options options;
    options.method = c.method;
    options.threads = c.threads;
    options.largest_component = c.component;
    const ecc::result got = ecc::compute(graph, options);

    std::vector<int> ids;  // the oracle's vertices, in the result's order
    if (c.component) {
        ids = naive_largest_component(n, list.edges);
        EXPECT_EQ(got.vertex_ids, std::vector<std::int64_t>(ids.begin(), ids.end()));
        EXPECT_EQ(got.edge_count, joining_pairs(list.edges, ids));
    } else {
        for (int v = 0; v < n; ++v) ids.push_back(v);
        EXPECT_TRUE(got.vertex_ids.empty());
        EXPECT_EQ(got.edge_count, graph.edge_count());
    }
    ASSERT_EQ(got.eccentricity.size(), ids.size());
    EXPECT_EQ(got.vertex_count, static_cast<std::int64_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(got.eccentricity[i], naive[static_cast<std::size_t>(ids[i])]) << "vertex " << ids[i];
    EXPECT_EQ(got.radius, *std::min_element(got.eccentricity.begin(), got.eccentricity.end()));
    EXPECT_EQ(got.diameter, *std::max_element(got.eccentricity.begin(), got.eccentricity.end()));
    EXPECT_GE(got.work.searches, got.work.landmark_searches);
    EXPECT_GT(got.work.landmark_searches, 0);
    if (c.component) {
        expect_same_facts(got.components, {1, got.vertex_count, got.vertex_count, got.vertex_count});
    } else {
        expect_same_facts(got.components, naive_components(n, list.edges, naive));
    }
    // The pairs given back build the same graph.
    const pair_list given_back = graph.pairs();
    EXPECT_EQ(given_back, naive_joining_pairs(list.edges));
    const ecc::input_graph rebuilt = ecc::input_graph::from_pairs(given_back, graph.vertex_count());
    EXPECT_EQ(rebuilt.vertex_count(), graph.vertex_count());
    EXPECT_EQ(rebuilt.edge_count(), graph.edge_count());

    // The graph is put back as loaded: the same results and the same work, every time.
    const ecc::result again = ecc::compute(graph, options);
    EXPECT_EQ(again.eccentricity, got.eccentricity);
    EXPECT_EQ(again.vertex_ids, got.vertex_ids);
    EXPECT_TRUE(same_work(again.work, got.work));
    ecc::input_graph given_up = build(list.edges, how);
    const ecc::result taken = ecc::compute(std::move(given_up), options);
    EXPECT_EQ(taken.eccentricity, got.eccentricity);
    EXPECT_EQ(taken.vertex_ids, got.vertex_ids);
    EXPECT_EQ(given_up.vertex_count(), 0);
}

// The ids of r whose eccentricity is value, as the caller numbers them, ascending.
std::vector<std::int64_t> ids_with(const ecc::result& r, int value) {
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < r.eccentricity.size(); ++i)
        if (r.eccentricity[i] == value) ids.push_back(r.vertex_ids.empty() ? static_cast<std::int64_t>(i) : r.vertex_ids[i]);
    return ids;
}

// r and d alone, the center and the periphery, and chosen vertices, few or many, repeats
// too: each the same as from every vertex's eccentricity, on the same graph.
void expect_the_answers_of_every_vertex(const ecc::input_graph& graph, const ecc::result& every,
                                        ecc::compute_options options, std::uint64_t seed) {
    const std::vector<std::int64_t> center = ids_with(every, every.radius);
    const std::vector<std::int64_t> periphery = ids_with(every, every.diameter);
    options.answer = ecc::answer::extremes;
    for (const int lists : {0, 1, 2, 3}) {
        options.center = (lists & 1) != 0;
        options.periphery = (lists & 2) != 0;
        const ecc::result got = ecc::compute(graph, options);
        EXPECT_EQ(got.radius, every.radius) << "lists " << lists;
        EXPECT_EQ(got.diameter, every.diameter) << "lists " << lists;
        EXPECT_TRUE(got.eccentricity.empty());
        EXPECT_EQ(got.vertex_count, every.vertex_count);
        EXPECT_EQ(got.edge_count, every.edge_count);
        EXPECT_EQ(got.center, options.center ? center : std::vector<std::int64_t>{}) << "lists " << lists;
        EXPECT_EQ(got.periphery, options.periphery ? periphery : std::vector<std::int64_t>{}) << "lists " << lists;
        EXPECT_GE(got.work.searches, got.work.landmark_searches);
        const ecc::result again = ecc::compute(graph, options);
        EXPECT_TRUE(same_work(again.work, got.work));
        EXPECT_EQ(again.center, got.center);
    }
    options.answer = ecc::answer::every_vertex;
    options.center = options.periphery = false;
    // Few, in any order and repeated; then every vertex, from the last to the first.
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < every.eccentricity.size(); ++i)
        ids.push_back(every.vertex_ids.empty() ? static_cast<std::int64_t>(i) : every.vertex_ids[i]);
    std::mt19937_64 random(seed);
    std::vector<std::int64_t> few;
    for (int i = 0; i < 5 && !ids.empty(); ++i) few.push_back(ids[random() % ids.size()]);
    if (!few.empty()) few.push_back(few.front());
    std::vector<std::int64_t> many(ids.rbegin(), ids.rend());
    for (const std::vector<std::int64_t>* asked : {&few, &many}) {
        const ecc::result got = ecc::compute(graph, *asked, options);
        ASSERT_EQ(got.eccentricity.size(), asked->size());
        for (std::size_t i = 0; i < asked->size(); ++i) {
            const std::size_t at = static_cast<std::size_t>(
                std::lower_bound(ids.begin(), ids.end(), (*asked)[i]) - ids.begin());
            ASSERT_EQ(got.eccentricity[i], every.eccentricity[at]) << "vertex " << (*asked)[i];
        }
        EXPECT_EQ(got.radius, -1);
        EXPECT_EQ(got.diameter, -1);
        EXPECT_EQ(got.vertex_count, every.vertex_count);
    }
}

TEST_P(library_oracle, answers_the_extremes_and_chosen_vertices_as_every_vertex_does) {
    const oracle_case& c = GetParam();
    const ecc::edge_list list = ecc::testing::family_named(c.family).make(c.seed);
    const ecc::input_graph graph = build(list.edges, static_cast<built_by>(c.seed % 3));
    const ecc::compute_options options = options_with(c.method, c.threads, c.component);
    const ecc::result every = ecc::compute(graph, options);
    expect_the_answers_of_every_vertex(graph, every, options, c.seed);
    // The graph given up answers the same.
    ecc::compute_options extremes = options;
    extremes.answer = ecc::answer::extremes;
    extremes.center = extremes.periphery = true;
    const ecc::result kept = ecc::compute(graph, extremes);
    ecc::input_graph given_up = build(list.edges, static_cast<built_by>(c.seed % 3));
    const ecc::result taken = ecc::compute(std::move(given_up), extremes);
    EXPECT_EQ(taken.radius, kept.radius);
    EXPECT_EQ(taken.diameter, kept.diameter);
    EXPECT_EQ(taken.center, kept.center);
    EXPECT_EQ(taken.periphery, kept.periphery);
    EXPECT_EQ(given_up.vertex_count(), 0);
}

// Test names must be unique within the suite, so each field of the case goes into the name, as in
// cut_grid_25_auto_3_threads_largest_component.
INSTANTIATE_TEST_SUITE_P(families, library_oracle, ::testing::ValuesIn(oracle_cases()), [](const auto& info) {
    const oracle_case& c = info.param;
    return c.family + "_" + std::to_string(c.seed) + "_" + method_label(c.method) + "_" + std::to_string(c.threads) +
           (c.threads == 1 ? "_thread" : "_threads") + (c.component ? "_largest_component" : "");
});

// ---- ids as labels ----

// Distinct labels for vertices 0 .. n - 1 in no order, spread over 0 .. 2^63 - 1 and
// holding both ends of it, so that results must come out sorted by label, not by vertex.
std::vector<std::int64_t> scattered_labels(int n, std::uint64_t seed) {
    std::vector<std::int64_t> labels;
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (int v = 0; v < n; ++v) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The high bits random, the low ones v itself: distinct, in 0 .. 2^63 - 1.
        labels.push_back(static_cast<std::int64_t>((state >> 1) & ~std::uint64_t{0xFFFFF}) | v);
    }
    if (n > 0) labels[0] = 0;
    if (n > 1) labels[static_cast<std::size_t>(n - 1)] = INT64_MAX;
    return labels;
}

struct relabel_case {
    std::string family;
    std::uint64_t seed = 0;
    unsigned threads = 1;
    bool component = false;
};

void PrintTo(const relabel_case& c, std::ostream* os) {
    *os << c.family << " seed " << c.seed << ' ' << c.threads << " threads" << (c.component ? " largest component" : "");
}

std::vector<relabel_case> relabel_cases() {
    std::vector<relabel_case> cases;
    for (const auto& f : ecc::testing::all_families())
        for (const std::uint64_t seed : {1, 2, 7})
            for (const unsigned threads : {1u, 3u})
                for (const bool component : {false, true}) cases.push_back({f.name, seed, threads, component});
    return cases;
}

class library_relabel : public ::testing::TestWithParam<relabel_case> {};

// The graph of a family with its ids replaced by scattered labels: only the ids named are
// vertices, the results are theirs in ascending label order (the largest component's
// ties going to the smallest label), and each is the naive eccentricity of its vertex.
TEST_P(library_relabel, names_the_vertices_by_label_in_ascending_order) {
    const relabel_case& c = GetParam();
    const ecc::edge_list list = ecc::testing::family_named(c.family).make(c.seed);
    const std::vector<int> naive = ecc::testing::naive_eccentricities(list.vertex_num, list.edges);
    const std::vector<std::int64_t> label = scattered_labels(list.vertex_num, c.seed);
    std::vector<std::int64_t> first, second;
    std::vector<std::pair<std::int64_t, int>> named;  // (label, vertex) of every id named
    for (const auto& [u, v] : list.edges) {
        first.push_back(label[static_cast<std::size_t>(u)]);
        second.push_back(label[static_cast<std::size_t>(v)]);
        named.emplace_back(first.back(), u);
        named.emplace_back(second.back(), v);
    }
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    // The oracle's own relabelling: rank in label order.
    std::vector<int> rank(static_cast<std::size_t>(list.vertex_num), -1);
    for (std::size_t i = 0; i < named.size(); ++i) rank[static_cast<std::size_t>(named[i].second)] = static_cast<int>(i);
    pair_list ranked;
    for (const auto& [u, v] : list.edges) ranked.emplace_back(rank[static_cast<std::size_t>(u)], rank[static_cast<std::size_t>(v)]);
    std::vector<int> expected_ranks;
    if (c.component) {
        expected_ranks = naive_largest_component(static_cast<int>(named.size()), ranked);
    } else {
        for (std::size_t i = 0; i < named.size(); ++i) expected_ranks.push_back(static_cast<int>(i));
    }

    const ecc::input_graph graph = ecc::input_graph::from_labelled_ends(first, second);
    EXPECT_TRUE(graph.relabelled());
    ASSERT_EQ(graph.vertex_count(), static_cast<std::int64_t>(named.size()));
    EXPECT_EQ(graph.edge_count(), joining_pairs(list.edges, {}));
    // Self-pairs name vertices that no pair joins to another.
    EXPECT_EQ(graph.isolated_count(),
              std::count_if(named.begin(), named.end(),
                            [&naive](const auto& at) { return naive[static_cast<std::size_t>(at.second)] == 0; }));
    ecc::compute_options options = options_with(ecc::method::automatic, c.threads, c.component);
    options.center = options.periphery = true;
    const ecc::result got = ecc::compute(graph, options);
    ASSERT_EQ(got.vertex_ids.size(), expected_ranks.size());
    ASSERT_EQ(got.eccentricity.size(), expected_ranks.size());
    std::vector<std::int64_t> center, periphery;
    for (std::size_t i = 0; i < expected_ranks.size(); ++i) {
        const auto& [expected_label, vertex] = named[static_cast<std::size_t>(expected_ranks[i])];
        ASSERT_EQ(got.vertex_ids[i], expected_label) << "place " << i;
        ASSERT_EQ(got.eccentricity[i], naive[static_cast<std::size_t>(vertex)]) << "label " << expected_label;
        if (got.eccentricity[i] == got.radius) center.push_back(expected_label);
        if (got.eccentricity[i] == got.diameter) periphery.push_back(expected_label);
    }
    EXPECT_EQ(got.center, center);
    EXPECT_EQ(got.periphery, periphery);
    if (!got.eccentricity.empty()) {
        EXPECT_EQ(got.radius, *std::min_element(got.eccentricity.begin(), got.eccentricity.end()));
        EXPECT_EQ(got.diameter, *std::max_element(got.eccentricity.begin(), got.eccentricity.end()));
    }

    // A few vertices alone, by label, in any order and repeated.
    if (!got.vertex_ids.empty()) {
        const std::vector<std::int64_t> asked = {got.vertex_ids.back(), got.vertex_ids.front(), got.vertex_ids.back()};
        const ecc::result few = ecc::compute(graph, asked, options);
        EXPECT_EQ(few.eccentricity,
                  (std::vector<int>{got.eccentricity.back(), got.eccentricity.front(), got.eccentricity.back()}));
    }
    // r and d alone, with the lists by label; every vertex by label, last first.
    ecc::compute_options extremes = options;
    extremes.answer = ecc::answer::extremes;
    const ecc::result alone = ecc::compute(graph, extremes);
    EXPECT_EQ(alone.radius, got.radius);
    EXPECT_EQ(alone.diameter, got.diameter);
    EXPECT_EQ(alone.center, got.center);
    EXPECT_EQ(alone.periphery, got.periphery);
    const std::vector<std::int64_t> every_label(got.vertex_ids.rbegin(), got.vertex_ids.rend());
    EXPECT_EQ(ecc::compute(graph, every_label, options).eccentricity,
              std::vector<int>(got.eccentricity.rbegin(), got.eccentricity.rend()));
    // Given up, the same.
    ecc::input_graph given_up = ecc::input_graph::from_labelled_ends(first, second);
    const ecc::result taken = ecc::compute(std::move(given_up), options);
    EXPECT_EQ(taken.vertex_ids, got.vertex_ids);
    EXPECT_EQ(taken.eccentricity, got.eccentricity);
}

INSTANTIATE_TEST_SUITE_P(families, library_relabel, ::testing::ValuesIn(relabel_cases()), [](const auto& info) {
    const relabel_case& c = info.param;
    return c.family + "_" + std::to_string(c.seed) + "_" + std::to_string(c.threads) +
           (c.threads == 1 ? "_thread" : "_threads") + (c.component ? "_largest_component" : "");
});

// A large graph is renumbered in search order as it is built: its labels still come
// back in order, each with its own eccentricity (a path: |i - j| is known).
TEST(library_relabel_renumbered, a_long_path_keeps_its_labels_in_order) {
    constexpr int n = 200000;
    std::vector<std::int64_t> first, second;
    const auto label_of = [](int i) { return std::int64_t{1} << 40 | static_cast<std::int64_t>(n - 1 - i) * 1000003; };
    for (int i = 0; i + 1 < n; ++i) {
        first.push_back(label_of(i));
        second.push_back(label_of(i + 1));
    }
    const ecc::result r = ecc::compute(ecc::input_graph::from_labelled_ends(first, second));
    ASSERT_EQ(r.vertex_ids.size(), static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Ascending labels run the path backwards: place k holds vertex n - 1 - k.
        const int i = n - 1 - k;
        ASSERT_EQ(r.vertex_ids[static_cast<std::size_t>(k)], label_of(i));
        ASSERT_EQ(r.eccentricity[static_cast<std::size_t>(k)], std::max(i, n - 1 - i));
    }
    // r and d alone: the two middle vertices and the two ends, by label, ascending.
    ecc::compute_options extremes;
    extremes.answer = ecc::answer::extremes;
    extremes.center = extremes.periphery = true;
    const ecc::result ends = ecc::compute(ecc::input_graph::from_labelled_ends(first, second), extremes);
    EXPECT_EQ(ends.radius, n / 2);
    EXPECT_EQ(ends.diameter, n - 1);
    EXPECT_EQ(ends.center, (std::vector<std::int64_t>{label_of(n / 2), label_of(n / 2 - 1)}));
    EXPECT_EQ(ends.periphery, (std::vector<std::int64_t>{label_of(n - 1), label_of(0)}));
}

TEST(library_relabel_refuses, an_id_that_is_no_label_named) {
    const ecc::input_graph graph = ecc::input_graph::from_labelled_ends(longs({5, 1000000000000}), longs({1000000000000, 7}));
    try {
        (void)ecc::compute(graph, longs({6}));
        ADD_FAILURE() << "no input_error";
    } catch (const ecc::input_error& e) {
        EXPECT_EQ(std::string(e.what()), "vertex 6 is not in the graph (no pair names it)");
    }
    EXPECT_EQ(ecc::compute(graph, longs({1000000000000, 5})).eccentricity, (std::vector<int>{1, 2}));
}

TEST(library_relabel_file, reads_the_files_ids_as_labels) {
    const std::string path = (std::filesystem::temp_directory_path() / ("ecc-relabel-" + std::to_string(::getpid()))).string();
    std::ofstream(path) << "# ids beyond 2^31\n9223372036854775807 3000000000\n3000000000 12\n12 12\n";
    ecc::read_options reading;
    reading.relabel = true;
    const ecc::input_graph graph = ecc::input_graph::read(path, reading);
    std::filesystem::remove(path);
    EXPECT_TRUE(graph.relabelled());
    EXPECT_EQ(graph.vertex_count(), 3);
    EXPECT_EQ(graph.edge_count(), 2);
    const ecc::result r = ecc::compute(graph);
    EXPECT_EQ(r.vertex_ids, longs({12, 3000000000, 9223372036854775807}));
    EXPECT_EQ(r.eccentricity, (std::vector<int>{2, 1, 2}));
    // The labels name the vertices; the chart still shows the whole graph.
    EXPECT_FALSE(r.largest_component);
    EXPECT_EQ(ecc::plot_svg(r).find("largest connected component"), std::string::npos);
    ecc::compute_options component;
    component.largest_component = true;
    EXPECT_TRUE(ecc::compute(graph, component).largest_component);
    ecc::compute_options extremes;
    extremes.answer = ecc::answer::extremes;
    extremes.center = true;
    const ecc::result just_r_d = ecc::compute(graph, extremes);
    EXPECT_TRUE(just_r_d.vertex_ids.empty());
    EXPECT_EQ(just_r_d.center, longs({3000000000}));
    EXPECT_EQ(just_r_d.diameter, 2);
}

// ---- what the graph holds ----

// A tie goes to the component holding the smallest of the caller's ids, whatever the
// engine's numbering (tied_components: the search order numbers the other one first).
TEST(library_largest_component, a_tie_goes_to_the_smallest_id_of_a_renumbered_graph) {
    constexpr int half = 60000;
    const pair_list pairs = ecc::testing::tied_components(half, 3).edges;
    ecc::compute_options options;
    options.largest_component = true;
    const ecc::result r = ecc::compute(ecc::input_graph::from_pairs(pairs), options);
    ASSERT_EQ(r.vertex_ids.size(), static_cast<std::size_t>(half));
    EXPECT_EQ(r.components.count, 1);
    EXPECT_EQ(r.vertex_ids.front(), 0);
    EXPECT_EQ(r.vertex_ids.back(), half - 1);
    EXPECT_EQ(r.radius, half / 2);
    EXPECT_EQ(r.diameter, half - 1);
}

// A graph large enough to be renumbered: the lists and the chosen vertices come back in
// the caller's ids, of the whole graph and of its largest component.
TEST(library_largest_component, extremes_and_chosen_vertices_in_the_callers_ids_of_a_renumbered_graph) {
    const pair_list pairs = ecc::testing::tied_components(60000, 5).edges;
    const ecc::input_graph graph = ecc::input_graph::from_pairs(pairs);
    for (const bool component : {false, true}) {
        SCOPED_TRACE(component ? "largest component" : "whole graph");
        const ecc::compute_options options = options_with(ecc::method::automatic, 1, component);
        const ecc::result every = ecc::compute(graph, options);
        expect_the_answers_of_every_vertex(graph, every, options, 5);
    }
}

// An id that is no vertex, or no vertex of the largest component, is refused by name.
TEST(library_refuses_vertices, an_id_that_is_no_vertex) {
    const pair_list pairs = {{0, 1}, {1, 2}, {4, 5}};
    const ecc::input_graph graph = ecc::input_graph::from_pairs(pairs);
    struct refusal {
        std::int64_t id;
        bool component;
        std::string message;
    };
    for (const refusal& r : std::vector<refusal>{{6, false, "vertex 6 is not in the graph (ids 0 to 5)"},
                                                 {-1, false, "vertex -1 is not in the graph (ids 0 to 5)"},
                                                 {4, true, "vertex 4 is not in the largest component"},
                                                 {3, true, "vertex 3 is not in the largest component"}}) {
        const std::vector<std::int64_t> asked = {0, r.id};
        try {
            ecc::compute(graph, asked, options_with(ecc::method::automatic, 1, r.component));
            ADD_FAILURE() << "vertex " << r.id << " accepted";
        } catch (const ecc::input_error& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
    const std::vector<std::int64_t> asked = {2, 0, 2};
    const ecc::result r = ecc::compute(graph, asked, options_with(ecc::method::automatic, 1, true));
    EXPECT_EQ(r.eccentricity, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(ecc::compute(ecc::input_graph(), std::vector<std::int64_t>{}).eccentricity.size(), 0u);
    EXPECT_THROW(ecc::compute(ecc::input_graph(), std::vector<std::int64_t>{0}), ecc::input_error);
}

// A graph renumbered in search order gives its pairs back in the caller's ids, and its
// components are told in them.
TEST(library_graph, a_renumbered_graph_gives_its_pairs_back_and_tells_its_components) {
    constexpr int half = 60000;
    const pair_list pairs = ecc::testing::tied_components(half, 5).edges;
    const ecc::input_graph graph = ecc::input_graph::from_pairs(pairs);
    EXPECT_EQ(graph.pairs(), naive_joining_pairs(pairs));
    const ecc::result r = ecc::compute(graph);
    expect_same_facts(r.components, {2, half, half, half});
}

TEST(library_graph, vertex_count_adds_isolated_vertices_after_the_largest_id) {
    for (const built_by how : {built_by::pairs, built_by::ends64, built_by::ends32}) {
        const ecc::input_graph graph = build({{0, 1}, {1, 1}, {1, 0}}, how, 5);
        EXPECT_EQ(graph.vertex_count(), 5);
        EXPECT_EQ(graph.edge_count(), 2);  // repeats counted, the self-pair not
        EXPECT_EQ(graph.isolated_count(), 3);
        const ecc::result r = ecc::compute(graph);
        EXPECT_EQ(r.eccentricity, (std::vector<int>{1, 1, 0, 0, 0}));
        EXPECT_EQ(r.radius, 0);
        EXPECT_EQ(r.diameter, 1);
    }
}

// A zero weight makes a joined vertex's eccentricity 0 too: the count is of vertices
// without neighbours, as on a graph without weights.
TEST(library_graph, counts_the_vertices_without_neighbours_with_weights_too) {
    const std::vector<std::int64_t> first = {0, 1, 4, 2};
    const std::vector<std::int64_t> second = {1, 2, 4, 1};
    const std::vector<std::int64_t> weights = {0, 0, 7, 0};
    const ecc::input_graph graph = ecc::input_graph::from_weighted_ends(first, second, weights, 6);
    EXPECT_EQ(graph.vertex_count(), 6);
    EXPECT_EQ(graph.isolated_count(), 3);  // 3, the self-paired 4, and 5
    EXPECT_EQ(ecc::input_graph::from_ends(first, second, 6).isolated_count(), 3);
}

TEST(library_graph, without_pairs_has_no_vertices_unless_counted) {
    const ecc::input_graph none = ecc::input_graph::from_pairs({});
    EXPECT_EQ(none.vertex_count(), 0);
    EXPECT_EQ(none.isolated_count(), 0);
    EXPECT_EQ(ecc::input_graph().isolated_count(), 0);
    EXPECT_EQ(ecc::input_graph::from_pairs({}, 3).isolated_count(), 3);
    const ecc::result r = ecc::compute(none, options_with(ecc::method::automatic, 1, true));
    EXPECT_TRUE(r.eccentricity.empty());
    EXPECT_EQ(r.radius, 0);
    EXPECT_EQ(r.diameter, 0);
    const ecc::result three = ecc::compute(ecc::input_graph::from_pairs({}, 3));
    EXPECT_EQ(three.eccentricity, (std::vector<int>{0, 0, 0}));
    const ecc::result empty = ecc::compute(ecc::input_graph());
    EXPECT_EQ(empty.vertex_count, 0);
}

// ---- files ----

class library_file : public ::testing::Test {
protected:
    // mkdtemp makes a new directory and writes its name over the X's in place, so it needs the
    // writable buffer of pattern. A separate directory for each test keeps tests run side by side
    // from meeting in one file. dir_ is set only once the directory exists, so TearDown removes
    // nothing else.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ecc-library-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, closed and flushed at the end of this statement, so the text
        // is on disk before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(library_file, reads_what_the_pairs_give_and_tells_the_bytes_read) {
    // Mixes what the reader must pass over (a comment, a carriage return before a line feed, an
    // empty line) with a ring 0 1 2 3 and a self-pair.
    const std::string text = "# a comment\n0 1\n1 2\r\n2 3\n\n3 0\n7 7\n";
    const std::string path = write("g.txt", text);
    std::vector<ecc::progress> seen;
    const ecc::input_graph graph = ecc::input_graph::read(path, [&](const ecc::progress& p) { seen.push_back(p); });
    // The self-pair 7 7 adds no edge but names id 7, so there are 8 vertices, with 4, 5 and 6
    // isolated. In the ring of four each vertex has its opposite at distance 2.
    EXPECT_EQ(graph.vertex_count(), 8);
    EXPECT_EQ(graph.edge_count(), 4);
    const ecc::result r = ecc::compute(graph);
    EXPECT_EQ(r.eccentricity, (std::vector<int>{2, 2, 2, 2, 0, 0, 0, 0}));
    ASSERT_FALSE(seen.empty());
    // The last report must show the whole file read, counting comments and line ends: done and
    // total are bytes of the file, not pairs.
    EXPECT_EQ(seen.back().what, ecc::progress::stage::loading);
    EXPECT_EQ(seen.back().done, text.size());
    EXPECT_EQ(seen.back().total, text.size());
}

// A weighted file read through the door: exact distances in units of 10^-decimals, the
// same as the same weights handed over in memory.
TEST_F(library_file, reads_weights_exactly_as_the_file_writes_them) {
    // A path 0-1-2-3 of 0.1, 0.2 and 1.25, a heavier repeat of 0-1, a self-pair, and 5 alone.
    const std::string path = write("w.txt", "# weighted\n0 1 0.1\n1 2 .2\n2 3 1.25e0\n0 1 7\n2 2 0.5\n5 5 1\n");
    ecc::read_options weighted;
    weighted.weighted = true;
    const ecc::input_graph graph = ecc::input_graph::read(path, weighted);
    ASSERT_TRUE(graph.weighted());
    EXPECT_EQ(graph.decimals(), 2);
    EXPECT_EQ(graph.vertex_count(), 6);
    const ecc::result r = ecc::compute(graph);
    ASSERT_TRUE(r.weighted);
    EXPECT_EQ(r.decimals, 2);
    EXPECT_EQ(r.distance_eccentricity, (std::vector<std::int64_t>{155, 145, 125, 155, 0, 0}));
    EXPECT_EQ(ecc::format_distance(r.distance_radius, r.decimals), "0");
    EXPECT_EQ(ecc::format_distance(r.distance_diameter, r.decimals), "1.55");
    const std::vector<std::int64_t> first{0, 1, 2, 0, 2, 5};
    const std::vector<std::int64_t> second{1, 2, 3, 1, 2, 5};
    const std::vector<double> weights{0.1, 0.2, 1.25, 7, 0.5, 1};
    EXPECT_EQ(ecc::compute(ecc::input_graph::from_weighted_ends(first, second, weights)).distance_eccentricity,
              r.distance_eccentricity);

    const std::string bad = write("bad.txt", "0 1 0.5\n1 2\n");
    try {
        (void)ecc::input_graph::read(bad, weighted);
        ADD_FAILURE() << "no input_error";
    } catch (const ecc::input_error& e) {
        EXPECT_EQ(std::string(e.what()), bad + ":2: expected a weight after the two vertex ids");
    }
    weighted.relabel = true;
    EXPECT_THROW((void)ecc::input_graph::read(path, weighted), ecc::input_error);
}

TEST_F(library_file, refuses_with_the_programs_messages) {
    const std::string bad = write("bad.txt", "0 1\n2 x\n");
    try {
        (void)ecc::input_graph::read(bad);
        ADD_FAILURE() << "no input_error";
    } catch (const ecc::input_error& e) {
        // Compares the whole message: path, line number counted from 1, and the token refused.
        EXPECT_EQ(std::string(e.what()), bad + ":2: expected a vertex id, found 'x'");
    }
    const std::string odd = write("odd.txt", "0 1\n2\n");
    EXPECT_THROW((void)ecc::input_graph::read(odd), ecc::input_error);
    const std::string missing = (dir_ / "missing.txt").string();
    try {
        (void)ecc::input_graph::read(missing);
        ADD_FAILURE() << "no input_error";
    } catch (const ecc::input_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot open " + missing + ": No such file or directory");
    }
}

TEST_F(library_file, dash_reads_standard_input_named_so_in_messages) {
    const std::string path = write("in.txt", "0 1\n1 2\n-3 4\n");
    // Standard input belongs to the whole process, so a duplicate is kept and put back afterwards;
    // otherwise later tests in the same run would read from this file.
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    const int file = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::dup2(file, STDIN_FILENO), STDIN_FILENO);
    ::close(file);
    // Kept outside the try so that standard input is restored before the message is checked,
    // whether or not the read threw.
    std::string message;
    try {
        (void)ecc::input_graph::read("-");
    } catch (const ecc::input_error& e) {
        message = e.what();
    }
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(message, "standard input:3: vertex id -3 is out of range (0 to 2147483646)");
}

// ---- pairs in memory refused ----

struct refusal {
    // name becomes the test's name, build makes the call that must throw, and message is the
    // complete text expected of what().
    const char* name;
    std::function<void()> build;
    const char* message;
};

void PrintTo(const refusal& r, std::ostream* os) { *os << r.name; }

class library_refuses : public ::testing::TestWithParam<refusal> {};

// A memory_error is caught ahead of input_error and counted as a failure, so running short of
// memory cannot pass for a refusal of bad input.
TEST_P(library_refuses, with_a_message_naming_the_pair) {
    try {
        GetParam().build();
        ADD_FAILURE() << "no input_error";
    } catch (const ecc::memory_error& e) {
        ADD_FAILURE() << "memory_error: " << e.what();
    } catch (const ecc::input_error& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}


INSTANTIATE_TEST_SUITE_P(
    bad_input, library_refuses,
    ::testing::Values(
        refusal{"negative_id_in_pairs", [] { (void)ecc::input_graph::from_pairs(pair_list{{0, 1}, {2, -1}}); },
                "pair at index 1: vertex id -1 is out of range (0 to 2147483646)"},
        refusal{"largest_int_in_pairs", [] { (void)ecc::input_graph::from_pairs(pair_list{{INT_MAX, 0}}); },
                "pair at index 0: vertex id 2147483647 is out of range (0 to 2147483646)"},
        refusal{"negative_id_in_ends", [] { (void)ecc::input_graph::from_ends(longs({0, -5}), longs({1, 2})); },
                "pair at index 1: vertex id -5 is out of range (0 to 2147483646)"},
        refusal{"id_too_large_in_ends",
                [] { (void)ecc::input_graph::from_ends(longs({0, 1, 2}), longs({1, 2, 4294967296})); },
                "pair at index 2: vertex id 4294967296 is out of range (0 to 2147483646)"},
        refusal{"negative_id_in_narrow_ends", [] {
                    const auto a = ints({3}), b = ints({-2});
                    (void)ecc::input_graph::from_ends(std::span<const std::int32_t>(a), std::span<const std::int32_t>(b));
                },
                "pair at index 0: vertex id -2 is out of range (0 to 2147483646)"},
        refusal{"lengths_differ", [] { (void)ecc::input_graph::from_ends(longs({0, 1, 2}), longs({1, 2})); },
                "the arrays of ends differ in length: 3 and 2"},
        refusal{"negative_label", [] { (void)ecc::input_graph::from_labelled_ends(longs({0, 1}), longs({INT64_MAX, -1})); },
                "pair at index 1: vertex id -1 is out of range (0 to 9223372036854775807)"},
        refusal{"label_lengths_differ", [] { (void)ecc::input_graph::from_labelled_ends(longs({0}), longs({1, 2})); },
                "the arrays of ends differ in length: 1 and 2"},
        refusal{"vertex_count_at_the_largest_id", [] { (void)ecc::input_graph::from_pairs(pair_list{{0, 7}}, 7); },
                "vertex_count 7 is not above the largest id, 7"},
        refusal{"vertex_count_negative", [] { (void)ecc::input_graph::from_pairs({}, -1); },
                "vertex_count -1 is out of range (0 to 2147483647)"},
        refusal{"vertex_count_too_large", [] { (void)ecc::input_graph::from_pairs({}, 2147483648LL); },
                "vertex_count 2147483648 is out of range (0 to 2147483647)"}),
    [](const auto& info) { return std::string(info.param.name); });

// 2147483647 is the largest count the range check lets through, so the refusal has to come from
// the estimate of memory. Only the start of the message is compared, since the amounts after it
// may differ between machines.
TEST(library_refuses_memory, a_vertex_count_too_large_for_memory_before_taking_it) {
    try {
        (void)ecc::input_graph::from_pairs(pair_list{{0, 1}}, 2147483647);
        ADD_FAILURE() << "no memory_error";
    } catch (const ecc::memory_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("not enough memory: this graph needs about ", 0), 0u) << e.what();
    }
}

// Ids far apart: the refusal says where relabelling would help, and only there; the same
// ids relabelled make two vertices.
TEST(library_refuses_memory, sparse_ids_are_marked_for_a_relabel_hint) {
    try {
        (void)ecc::input_graph::from_ends(longs({1000000007}), longs({2000000011}));
        ADD_FAILURE() << "no memory_error";
    } catch (const ecc::memory_error& e) {
        EXPECT_TRUE(e.ids_unnamed());
        EXPECT_TRUE(std::string(e.what()).ends_with("(the largest id, 2000000011, makes 2000000012 vertices, one for each id from 0)"))
            << e.what();
        EXPECT_TRUE(e.with_relabel_hint("--relabel")
                        .ends_with("makes 2000000012 vertices, one for each id from 0; --relabel counts only the ids named)"))
            << e.with_relabel_hint("--relabel");
    }
    try {
        (void)ecc::input_graph::from_pairs(pair_list{{0, 1}}, 2147483647);
        ADD_FAILURE() << "no memory_error";
    } catch (const ecc::memory_error& e) {
        // Every id up to the largest named: nothing for relabelling to drop.
        EXPECT_FALSE(e.ids_unnamed()) << e.what();
        EXPECT_EQ(e.with_relabel_hint("--relabel"), std::string(e.what()));
    }
    EXPECT_EQ(ecc::input_graph::from_labelled_ends(longs({1000000007}), longs({2000000011})).vertex_count(), 2);
}

// ---- stopping and telling ----

// A random tree of n vertices, 3 <= n.
pair_list random_tree(int n) {
    // Vertex v is joined to one of 0 .. v - 1, so the result is connected, has no cycle and has n
    // - 1 pairs. The first pair is always {1, 0}, as anything modulo 1 is 0. The fixed starting
    // state gives the same tree on every run, and the shift keeps the upper 31 bits, since the low
    // bits of such a generator repeat after short periods.
    pair_list pairs;
    std::uint64_t state = 12345;
    for (int v = 1; v < n; ++v) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        pairs.emplace_back(v, static_cast<int>((state >> 33) % static_cast<std::uint64_t>(v)));
    }
    return pairs;
}

// The same with one pair more, which closes a triangle on 0, 1 and 2: no tree, so that its
// eccentricities take many searches to settle (a tree takes two past the landmarks').
pair_list random_tree_and_a_triangle(int n) {
    // pairs[0] is {1, 0} and pairs[1] is {2, p}. If p is 0 the added pair is {2, 1}, otherwise {2,
    // 0}; either way it is new and closes the triangle, giving n pairs in all.
    pair_list pairs = random_tree(n);
    // 1 hangs on 0, and 2 on 0 or 1: the pair joins 2 to the other one.
    pairs.emplace_back(2, pairs[1].second == 0 ? 1 : 0);
    return pairs;
}

// Linux lists one entry per thread of the process here, besides the dot entries skipped below.
// Where the directory cannot be opened the count is 0, and a comparison of two such counts holds
// trivially.
std::size_t threads_now() {
    std::size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(dir);
    }
    return count;
}

// A thread joined may linger in /proc for a moment after: waits (a few seconds at most)
// until no more than most are listed, and returns how many are.
std::size_t threads_once_gone(std::size_t most) {
    // Polls up to 500 times 10 ms, about 5 seconds. If threads are still there the last count is
    // returned as it is, so the caller's expectation fails showing the number.
    std::size_t count = threads_now();
    for (int i = 0; i < 500 && count > most; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = threads_now();
    }
    return count;
}

struct stop_case {
    ecc::method method;
    unsigned threads;
    bool component;
};

void PrintTo(const stop_case& c, std::ostream* os) {
    *os << method_label(c.method) << ' ' << c.threads << " threads" << (c.component ? " largest component" : "");
}

class library_stop : public ::testing::TestWithParam<stop_case> {};

// The stop is requested from another thread once the computation has told its first
// progress, and the callback holds the computation until then, so that the stop always
// arrives half-way; the computation must then end with cancelled, leave no thread of
// its own behind, and leave the graph to compute again as if nothing had happened.
TEST_P(library_stop, from_another_thread_ends_the_computation_and_the_graph_computes_again) {
    const stop_case& c = GetParam();
    // Large enough (vertices and edges together) for the engine to use the threads asked.
    pair_list pairs = random_tree_and_a_triangle(110000);
    // The tree has ids 0 to 109999, so this also leaves 110000 to 110004 isolated; a
    // largest-component run must drop all seven.
    pairs.emplace_back(110005, 110006);  // a second component, for the largest one
    const ecc::input_graph graph = ecc::input_graph::from_pairs(pairs);
    ecc::compute_options options = options_with(c.method, c.threads, c.component);
    // Taken before the stop and the callback are put into options, as the undisturbed result to
    // compare with.
    const ecc::result expected = ecc::compute(graph, options);
    // Guards the premise of the test: if few searches followed the landmarks, the computation
    // could finish before it noticed the stop, and the test would fail for the wrong reason.
    ASSERT_GT(expected.work.searches, expected.work.landmark_searches + 2) << "the tree is settled too soon to stop";

    // A runtime may start a helper thread of its own with the first thread made (the
    // thread sanitizer does): one is made and joined first, so that it is counted here.
    std::thread([] {}).join();
    // Allows for the main thread and one helper, so the baseline is not raised by the thread just
    // joined.
    const std::size_t threads_before = threads_once_gone(2);
    std::stop_source stop;
    std::atomic<bool> told{false};
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> on_caller{true};
    options.stop = stop.get_token();
    options.on_progress = [&](const ecc::progress&) {
        on_caller = on_caller && std::this_thread::get_id() == caller;
        told = true;
        while (!stop.stop_requested()) std::this_thread::yield();
    };
    std::thread stopper([&] {
        while (!told) std::this_thread::yield();
        stop.request_stop();
    });
    // launch::async forces a thread of its own; a deferred task would not start during wait_for.
    // The task gives true only for cancelled and false for a normal finish; any other exception
    // comes out of get().
    auto computing = std::async(std::launch::async, [&] {
        try {
            (void)ecc::compute(graph, options);
        } catch (const ecc::cancelled&) {
            return true;
        }
        return false;
    });
    // A hang guard, not a measure of speed.
    if (computing.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        stop.request_stop();
        stopper.join();
        FAIL() << "compute() did not end after the stop";
    }
    stopper.join();
    EXPECT_TRUE(computing.get()) << "compute() finished instead of throwing cancelled";
    // Waits rather than counting once, because the threads of the stopper and of std::async have
    // also just ended and may still be listed.
    EXPECT_LE(threads_once_gone(threads_before), threads_before);

    // Built afresh: options still holds the token whose stop was requested, and a stop cannot be
    // taken back, so reusing it would cancel this run too.
    const ecc::result again = ecc::compute(graph, options_with(c.method, c.threads, c.component));
    EXPECT_EQ(again.eccentricity, expected.eccentricity);
    EXPECT_TRUE(same_work(again.work, expected.work));
}

// 3 methods x 2 thread counts x 2 choices of component: 12 cases, each on the large graph.
std::vector<stop_case> stop_cases() {
    std::vector<stop_case> cases;
    for (const ecc::method m : {ecc::method::automatic, ecc::method::groups, ecc::method::bounds})
        for (const unsigned threads : {1u, 3u})
            for (const bool component : {false, true}) cases.push_back({m, threads, component});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(methods, library_stop, ::testing::ValuesIn(stop_cases()), [](const auto& info) {
    const stop_case& c = info.param;
    return std::string(method_label(c.method)) + "_" + std::to_string(c.threads) +
           (c.threads == 1 ? "_thread" : "_threads") + (c.component ? "_largest_component" : "");
});

TEST(library_stop_early, a_stop_requested_before_compute_ends_it_at_once) {
    const ecc::input_graph graph = ecc::input_graph::from_pairs(random_tree(100));
    std::stop_source stop;
    stop.request_stop();
    bool told = false;
    EXPECT_THROW((void)ecc::compute(graph, options_with(ecc::method::automatic, 1, false, [&](const ecc::progress&) { told = true; }, stop.get_token())),
                 ecc::cancelled);
    // The stop must be noticed before the first progress report, so the callback is not called
    // even once.
    EXPECT_FALSE(told);
    EXPECT_EQ(ecc::compute(graph).vertex_count, 100);
}

TEST(library_progress, tells_every_stage_on_the_calling_thread_within_its_totals) {
    const pair_list pairs = random_tree_and_a_triangle(3000);
    const ecc::input_graph graph = ecc::input_graph::from_pairs(pairs);
    for (const unsigned threads : {1u, 3u}) {
        std::vector<ecc::progress> seen;
        bool on_caller = true;
        const std::thread::id caller = std::this_thread::get_id();
        // Appends to seen without a lock, which holds only while the reports come on the calling
        // thread; on_caller checks exactly that and stays false after one report from elsewhere.
        const auto record = [&](const ecc::progress& p) {
            on_caller = on_caller && std::this_thread::get_id() == caller;
            seen.push_back(p);
        };
        const ecc::result r = ecc::compute(graph, options_with(ecc::method::automatic, threads, false, record));
        EXPECT_TRUE(on_caller);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().what, ecc::progress::stage::landmarks);
        EXPECT_EQ(seen.back().what, ecc::progress::stage::settling);
        for (const ecc::progress& p : seen) {
            EXPECT_LE(p.done, p.total);
            // A report counts the searches made so far, so it may not exceed the final total.
            EXPECT_LE(p.searches, r.work.searches);
            if (p.what == ecc::progress::stage::settling) {
                // While settling, the total is the number of vertices, here 3000, not a number of
                // searches.
                EXPECT_EQ(p.total, 3000u);
            }
        }
    }
}

// What a callback throws ends the computation (the Python module raises its
// interrupt so), and the graph computes again.
TEST(library_progress, an_exception_from_the_callback_ends_the_computation) {
    // Derives from nothing, so the test passes only if this very type comes out of compute(),
    // neither swallowed nor turned into an error of the library.
    struct interrupted {};
    const ecc::input_graph graph = ecc::input_graph::from_pairs(random_tree_and_a_triangle(3000));
    const ecc::result expected = ecc::compute(graph);
    int calls = 0;
    const auto interrupt = [&](const ecc::progress& p) {
        // The stage is tested first, so only settling reports are counted; throwing at the third
        // breaks off in the middle of that stage, after the landmarks are done.
        if (p.what == ecc::progress::stage::settling && ++calls == 3) throw interrupted{};
    };
    EXPECT_THROW((void)ecc::compute(graph, options_with(ecc::method::automatic, 1, false, interrupt)), interrupted);
    EXPECT_EQ(ecc::compute(graph).eccentricity, expected.eccentricity);
}

// Two callers on one graph are served one after the other, each with the whole result.
TEST(library_callers, from_2_threads_on_one_graph_get_the_same_results) {
    const ecc::input_graph graph = ecc::input_graph::from_pairs(random_tree(5000));
    const ecc::result expected = ecc::compute(graph);
    // Sized before the threads start: each caller writes only its own element and the vector does
    // not move, so no lock is needed. i is captured by copy because the loop goes on changing it.
    std::vector<ecc::result> got(2);
    std::vector<std::thread> callers;
    // Goes down by one as each caller finishes; the loop below reads the counts until it reaches
    // 0, so they are read while computations may be running. A tree of 5000 vertices has 4999
    // edges.
    std::atomic<int> computing{2};
    for (std::size_t i = 0; i < got.size(); ++i)
        callers.emplace_back([&, i] {
            got[i] = ecc::compute(graph, options_with(ecc::method::automatic, 2));
            --computing;
        });
    // The counts may be read meanwhile.
    bool counts_kept = true;
    while (computing > 0) counts_kept = counts_kept && graph.vertex_count() == 5000 && graph.edge_count() == 4999;
    // Joined before got is read and before anything is checked, so no thread is still writing a
    // result.
    for (std::thread& t : callers) t.join();
    EXPECT_TRUE(counts_kept);
    for (const ecc::result& r : got) EXPECT_EQ(r.eccentricity, expected.eccentricity);
}

TEST(library_threads, zero_means_the_cores_this_process_may_use) {
    EXPECT_GE(ecc::available_cores(), 1u);
    const ecc::input_graph graph = ecc::input_graph::from_pairs(random_tree(500));
    // The number of threads may change the speed but not the eccentricities, so the run with 0 is
    // compared with one on default options, whatever machine it runs on.
    EXPECT_EQ(ecc::compute(graph, options_with(ecc::method::automatic, 0)).eccentricity, ecc::compute(graph).eccentricity);
}

}  // namespace
