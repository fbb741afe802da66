// The bit-parallel search against a plain search from each source, at every width
// (one to four words of source bits), with sources spread over several components. The
// batched refinement against the plain one is in engine_members_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "families.h"
#include "graph/graph.h"
#include "oracle.h"
#include "parallel/thread_pool.h"
#include "search/multi_search.h"

namespace ecc {
namespace {

// A graph in two flat arrays: the neighbours of vertex v stand in adjacency from offsets[v] up to
// but not including offsets[v + 1], so offsets holds one entry more than there are vertices.
// view() hands out raw pointers into both vectors, so the flat_graph must outlive the view and
// neither vector may be resized while it is in use.
struct flat_graph {
    std::vector<int> adjacency;
    std::vector<std::size_t> offsets;
    adjacency_view view() const { return {adjacency.data(), offsets.data()}; }
};

// Gathers each vertex's neighbours in a list of its own, then joins the lists in vertex order.
// With 3 vertices and the pairs 0-1 and 1-2 the lists are {1}, {0, 2}, {1}, which gives adjacency
// 1 0 2 1 and offsets 0 1 3 4. A repeated pair stays repeated in both lists.
flat_graph flatten(const edge_list& list) {
    std::vector<std::vector<int>> lists(static_cast<std::size_t>(list.vertex_num));
    for (const auto& [u, v] : list.edges) {
        // A self-pair would put the vertex twice in its own list and shorten no distance.
        if (u == v) continue;
        lists[static_cast<std::size_t>(u)].push_back(v);
        lists[static_cast<std::size_t>(v)].push_back(u);
    }
    flat_graph g;
    // The leading 0 gives vertex 0 its start; an isolated vertex then has two equal offsets, an
    // empty range.
    g.offsets.push_back(0);
    for (const auto& l : lists) {
        g.adjacency.insert(g.adjacency.end(), l.begin(), l.end());
        g.offsets.push_back(g.adjacency.size());
    }
    return g;
}

// Each case builds its graph afresh in SetUp from a family and a seed. The edge list is kept
// beside the flattened graph because the naive oracle reads the one and the search under test the
// other.
class multi_search_test : public ::testing::TestWithParam<std::tuple<std::string, std::uint64_t>> {
protected:
    void SetUp() override {
        family_name = std::get<0>(GetParam());
        seed = std::get<1>(GetParam());
        list = testing::family_named(family_name).make(seed);
        n = list.vertex_num;
        graph = flatten(list);
        all.resize(static_cast<std::size_t>(n));
        std::iota(all.begin(), all.end(), 0);
    }

    std::string family_name;
    std::uint64_t seed = 0;
    edge_list list;
    int n = 0;
    flat_graph graph;
    std::vector<int> all;  // every vertex, ascending: the candidates of an unrestricted search
};

// Every level of these small graphs spread over the threads, in parts of a few vertices.
constexpr multi_search::spread_limits spread_everything{0, 1};

TEST_P(multi_search_test, distances_and_farthest_match_plain_searches) {
    // Every edge between two different vertices is counted twice here, once from each end, as
    // adjacency holds it.
    const std::int64_t all_edges = static_cast<std::int64_t>(graph.adjacency.size());
    std::mt19937_64 rng(seed);

    // The counts fall on both sides of the word limits: 64 sources fill one word, 65 need a
    // second, 129 a third, and 256 fill all four. A graph with fewer vertices caps the count,
    // since the sources are distinct.
    for (const std::size_t wanted : {1, 2, 63, 64, 65, 128, 129, 200, 256}) {
        const std::size_t count = std::min<std::size_t>(wanted, static_cast<std::size_t>(n));
        std::vector<int> sources = all;
        std::shuffle(sources.begin(), sources.end(), rng);
        sources.resize(count);
        // Gives about a third of the vertices a column in the distance table, numbered in
        // ascending vertex order, and leaves -1 for the others. If 2 and 5 are the first drawn,
        // slot[2] is 0 and slot[5] is 1, and slotted maps the columns back to vertices.
        std::vector<int> slot(static_cast<std::size_t>(n), -1);
        std::vector<int> slotted;
        for (int v = 0; v < n; ++v)
            if (rng() % 3 == 0) {
                slot[static_cast<std::size_t>(v)] = static_cast<int>(slotted.size());
                slotted.push_back(v);
            }
        // One row for each source, one column for each slotted vertex: with 10 columns, source 2
        // and column 3 meet at entry 23. The table starts as unreached, which is what an entry
        // must still read at the end if its vertex lies in another component.
        std::vector<std::uint16_t> distances(count * slotted.size(), multi_search::unreached);
        // No farthest distance can be -7, so an entry the search failed to write shows up in the
        // comparison.
        std::vector<int> farthest(count, -7);
        multi_search search;
        // Reserves just the words this count needs, rounded up: 64 sources take 1 and 65 take 2.
        search.reserve(static_cast<std::size_t>(n), (count + 63) / 64);
        search.run(graph.view(), sources, all, all_edges, slot.data(), slotted.size(), distances.data(),
                   farthest.data());

        for (std::size_t i = 0; i < count; ++i) {
            const auto expected = testing::naive_distances(n, list.edges, sources[i]);
            // The oracle marks unreachable vertices with -1 and the source itself with 0, so the
            // maximum covers the source's own component and is 0 for an isolated source.
            EXPECT_EQ(farthest[i], *std::max_element(expected.begin(), expected.end()))
                << family_name << " seed " << seed << " sources " << count << " source " << sources[i];
            for (std::size_t s = 0; s < slotted.size(); ++s) {
                const int want = expected[static_cast<std::size_t>(slotted[s])];
                const std::uint16_t got = distances[i * slotted.size() + s];
                ASSERT_EQ(got == multi_search::unreached ? -1 : int{got}, want)
                    << family_name << " seed " << seed << " sources " << count << " source " << sources[i]
                    << " vertex " << slotted[s];
            }
        }
        // The working masks are left clean: a second search gives the same distances.
        std::vector<std::uint16_t> again(distances.size(), multi_search::unreached);
        search.run(graph.view(), sources, all, all_edges, slot.data(), slotted.size(), again.data(),
                   farthest.data());
        ASSERT_EQ(again, distances) << family_name << " seed " << seed << " sources " << count;
    }
}

// One search object without a pool sets the expected distances, farthest values and work; objects
// spread over 3 and 8 threads must then match all three exactly.
TEST_P(multi_search_test, levels_spread_over_threads_record_what_one_thread_does) {
    const std::int64_t all_edges = static_cast<std::int64_t>(graph.adjacency.size());
    std::mt19937_64 rng(seed + 2000);
    thread_pool three(3);
    thread_pool eight(8);
    for (const std::size_t wanted : {1, 64, 100, 256}) {
        const std::size_t count = std::min<std::size_t>(wanted, static_cast<std::size_t>(n));
        std::vector<int> sources = all;
        std::shuffle(sources.begin(), sources.end(), rng);
        sources.resize(count);
        std::vector<int> slot(static_cast<std::size_t>(n), -1);
        std::size_t slotted = 0;
        // slotted serves as the next free column and, after the loop, as the number of columns.
        for (int v = 0; v < n; ++v)
            if (rng() % 2 == 0) slot[static_cast<std::size_t>(v)] = static_cast<int>(slotted++);
        // Whole searches, and searches ended once half of the wanted vertices are complete.
        for (const std::size_t stop : {std::size_t{0}, slotted / 2}) {
            multi_search alone;
            alone.reserve(static_cast<std::size_t>(n), multi_search::max_words);
            std::vector<std::uint16_t> expected(count * slotted, multi_search::unreached);
            std::vector<int> expected_farthest(count, -1);
            // The search adapts its choice of level direction from run to run, and so its
            // work: compared run by run.
            std::int64_t expected_work[2];
            // Both runs write to the same arrays, but each keeps its own work count, to be matched
            // with the spread search's run of the same number.
            for (std::int64_t& w : expected_work)
                w = alone.run(graph.view(), sources, all, all_edges, slot.data(), slotted, expected.data(),
                              expected_farthest.data(), stop);
            for (thread_pool* pool : {&three, &eight}) {
                // A new object for each pool, so that its first and second runs have the same
                // history behind them as those of the search on one thread.
                multi_search spread;
                spread.reserve(static_cast<std::size_t>(n), multi_search::max_words);
                spread.spread_over(pool, spread_everything);
                // Twice, to see that the spread levels leave their storage clean.
                for (int run = 0; run < 2; ++run) {
                    // Fresh arrays for each run: results left from the first could otherwise hide
                    // a write that the second missed.
                    std::vector<std::uint16_t> got(count * slotted, multi_search::unreached);
                    std::vector<int> got_farthest(count, -1);
                    const std::int64_t work = spread.run(graph.view(), sources, all, all_edges, slot.data(), slotted,
                                                         got.data(), got_farthest.data(), stop);
                    const auto where = family_name + " seed " + std::to_string(seed) + " sources " +
                                       std::to_string(count) + " threads " + std::to_string(pool->size()) +
                                       " stop " + std::to_string(stop) + " run " + std::to_string(run);
                    ASSERT_EQ(got, expected) << where;
                    ASSERT_EQ(got_farthest, expected_farthest) << where;
                    ASSERT_EQ(work, expected_work[run]) << where;
                }
            }
        }
    }
}

// With the stop set to the number of wanted vertices, the search may end before it has seen the
// whole component. The distances are therefore checked, but the farthest values are not.
TEST_P(multi_search_test, an_early_end_still_gives_every_wanted_distance) {
    // Sources and wanted vertices from one component, as in refinement: that of the
    // vertex of highest degree, where the landmarks would be.
    int hub = 0;
    // The strict comparison keeps the lowest-numbered vertex among those of equal degree.
    for (int v = 1; v < n; ++v)
        if (graph.view().degree(v) > graph.view().degree(hub)) hub = v;
    const auto from_hub = testing::naive_distances(n, list.edges, hub);
    std::vector<int> component;
    for (int v = 0; v < n; ++v)
        if (from_hub[static_cast<std::size_t>(v)] >= 0) component.push_back(v);
    std::mt19937_64 rng(seed + 1000);
    std::vector<int> sources = component;
    std::shuffle(sources.begin(), sources.end(), rng);
    sources.resize(std::min<std::size_t>(sources.size(), 100));
    std::vector<int> slot(static_cast<std::size_t>(n), -1);
    std::vector<int> slotted;
    for (const int v : component)
        if (rng() % 4 == 0) {
            slot[static_cast<std::size_t>(v)] = static_cast<int>(slotted.size());
            slotted.push_back(v);
        }
    // The draw may pick nothing in a small component. One wanted vertex is then forced, because a
    // stop of 0 means a whole search and there would be no distance to check. The component is
    // never empty, as it holds at least the hub.
    if (slotted.empty()) {
        slot[static_cast<std::size_t>(component.back())] = 0;
        slotted.push_back(component.back());
    }
    std::vector<std::uint16_t> distances(sources.size() * slotted.size(), multi_search::unreached);
    std::vector<int> farthest(sources.size(), 0);
    multi_search search;
    search.reserve(static_cast<std::size_t>(n), multi_search::max_words);
    search.run(graph.view(), sources, all, static_cast<std::int64_t>(graph.adjacency.size()), slot.data(),
               slotted.size(), distances.data(), farthest.data(), slotted.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const auto expected = testing::naive_distances(n, list.edges, sources[i]);
        // Sources and wanted vertices share a component, so no entry may stay unreached and the
        // values are compared without turning that mark into -1.
        for (std::size_t s = 0; s < slotted.size(); ++s)
            ASSERT_EQ(int{distances[i * slotted.size() + s]}, expected[static_cast<std::size_t>(slotted[s])])
                << family_name << " seed " << seed << " source " << sources[i] << " vertex " << slotted[s];
    }
}

// On the path 0 - 1 - 2 - 3 - 4 with sources 0 and 3, vertex 1 is at distances 1 and 2, so its
// full level is 2; vertex 0 is at 0 and 3, so its level is 3.
TEST_P(multi_search_test, full_levels_are_each_vertex_largest_distance_from_the_sources) {
    // Every source reaches every vertex of the sources' component and no other: there the
    // level at which the last source arrives is the largest distance, elsewhere nothing.
    const auto from_first = testing::naive_distances(n, list.edges, 0);
    std::vector<int> component;
    for (int v = 0; v < n; ++v)
        if (from_first[static_cast<std::size_t>(v)] >= 0) component.push_back(v);
    std::mt19937_64 rng(seed + 3000);
    thread_pool three(3);
    for (const std::size_t wanted : {1, 5, 64, 130}) {
        std::vector<int> sources = component;
        std::shuffle(sources.begin(), sources.end(), rng);
        sources.resize(std::min(sources.size(), wanted));
        // Vertices outside the component keep -1, which the comparison below matches with an
        // untouched unreached entry. Inside it, the maximum is built up one source at a time.
        std::vector<int> expected(static_cast<std::size_t>(n), -1);
        for (const int s : sources) {
            const auto d = testing::naive_distances(n, list.edges, s);
            for (const int v : component)
                expected[static_cast<std::size_t>(v)] =
                    std::max(expected[static_cast<std::size_t>(v)], d[static_cast<std::size_t>(v)]);
        }
        for (const bool spread : {false, true}) {
            multi_search search;
            search.reserve(static_cast<std::size_t>(n), multi_search::max_words);
            if (spread) search.spread_over(&three, spread_everything);
            std::vector<std::uint16_t> full_at(static_cast<std::size_t>(n), multi_search::unreached);
            std::vector<int> farthest(sources.size(), 0);
            // No slots and no distance table are given here, and the stop of 0 lets the search run
            // to its end, so that the last source's arrival is recorded at every vertex. The
            // farthest values are passed in but not compared.
            search.run(graph.view(), sources, all, static_cast<std::int64_t>(graph.adjacency.size()), nullptr, 0,
                       nullptr, farthest.data(), 0, full_at.data());
            for (int v = 0; v < n; ++v) {
                const std::uint16_t got = full_at[static_cast<std::size_t>(v)];
                ASSERT_EQ(got == multi_search::unreached ? -1 : int{got}, expected[static_cast<std::size_t>(v)])
                    << family_name << " seed " << seed << " sources " << sources.size() << " spread " << spread
                    << " vertex " << v;
            }
        }
    }
}

// Six families with four seeds make 24 graphs for each test above. The name generator must give
// every case a different name made of letters, digits and underscores, so a family added here
// needs a name of that form.
INSTANTIATE_TEST_SUITE_P(families, multi_search_test,
                         ::testing::Combine(::testing::Values("union", "union_one_landmark_component",
                                                              "preferential_attachment", "small_world",
                                                              "cut_grid", "path"),
                                            ::testing::Values<std::uint64_t>(3, 7, 25, 50)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_seed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace ecc
