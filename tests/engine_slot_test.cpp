// The four-slot layout's searches: both steps give every vertex its naive distance, visit
// in the offsets' search's order (ascending neighbours, repeats taken once), and report
// the entries that search reads; the layout is made only for graphs it suits, and the
// step is chosen by how foreseeable the graph's tests are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "families.h"
#include "graph/graph.h"
#include "input/csr.h"
#include "input/memory_budget.h"
#include "oracle.h"
#include "search/slot_adjacency.h"

namespace ecc {
namespace {

struct laid_out {
    csr_layout csr;
    slot_adjacency slots;
};

laid_out lay_out(const edge_list& list) {
    laid_out graph{build_csr(list.edges, static_cast<std::size_t>(list.vertex_num)), {}};
    graph.slots = slot_adjacency::build(graph.csr.offset.data(), graph.csr.adjacency.data(),
                                        static_cast<std::size_t>(list.vertex_num));
    return graph;
}

// The order a search from source visits in, taking each vertex's distinct neighbours in
// ascending order.
std::vector<int> visiting_order(const edge_list& list, int source) {
    std::vector<std::set<int>> neighbours(static_cast<std::size_t>(list.vertex_num));
    for (const auto& [u, v] : list.edges) {
        if (u == v) continue;
        neighbours[static_cast<std::size_t>(u)].insert(v);
        neighbours[static_cast<std::size_t>(v)].insert(u);
    }
    std::vector<int> order{source};
    std::vector<bool> seen(static_cast<std::size_t>(list.vertex_num));
    seen[static_cast<std::size_t>(source)] = true;
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const int w : neighbours[static_cast<std::size_t>(order[i])])
            if (!seen[static_cast<std::size_t>(w)]) {
                seen[static_cast<std::size_t>(w)] = true;
                order.push_back(w);
            }
    return order;
}

TEST(slot_adjacency, both_steps_search_as_the_offsets_search_does_on_every_family) {
    int laid = 0;
    for (const testing::family& family : testing::all_families()) {
        for (std::uint64_t seed = 1; seed <= 25; ++seed) {
            const edge_list list = family.make(seed);
            laid_out graph = lay_out(list);
            if (graph.slots.empty()) continue;
            ++laid;
            const std::vector<int> degree = testing::naive_degrees(list.vertex_num, list.edges);
            const auto n = static_cast<std::size_t>(list.vertex_num);
            // Exactly one entry past the vertices: a write further is a fault the
            // sanitizer run reports.
            std::vector<int> dist(n, not_reached);
            std::vector<int> queue(n + 1);
            const int stride = list.vertex_num > 300 ? 37 : 1;
            for (int source = 0; source < list.vertex_num; source += stride) {
                const std::vector<int> expected = testing::naive_distances(list.vertex_num, list.edges, source);
                const std::vector<int> order = visiting_order(list, source);
                std::int64_t entries = 0;
                for (const int v : order) entries += degree[static_cast<std::size_t>(v)];
                for (const bool arithmetic : {false, true}) {
                    graph.slots.set_branch_free(arithmetic);
                    const std::size_t reached = graph.slots.search(source, dist.data(), queue.data());
                    const std::string where = family.name + " seed " + std::to_string(seed) + " source " +
                                              std::to_string(source) + (arithmetic ? " arithmetic" : " branching");
                    ASSERT_EQ(std::vector<int>(queue.begin(), queue.begin() + static_cast<long>(reached)), order)
                        << where;
                    ASSERT_EQ(dist, expected) << where;
                    ASSERT_EQ(graph.slots.component_entries(source, graph.csr.offset.data()), entries) << where;
                    std::fill(dist.begin(), dist.end(), not_reached);
                }
            }
        }
    }
    // Paths, cycles, cut grids, trees, sparse graphs and unions with repeats, self-pairs
    // and unnamed ids: most seeds of most families.
    EXPECT_GT(laid, 150);
}

TEST(slot_adjacency, is_made_where_few_vertices_have_more_than_four_distinct_neighbours) {
    const auto made = [](const edge_list& list) { return !lay_out(list).slots.empty(); };
    // A ring of 64 listed twice over, both ways: each vertex's eight entries name two.
    edge_list doubled{{}, 64};
    for (int v = 0; v < 64; ++v)
        for (const auto& pair : {std::pair{v, (v + 1) % 64}, std::pair{(v + 1) % 64, v}})
            for (int repeat = 0; repeat < 2; ++repeat) doubled.edges.push_back(pair);
    EXPECT_TRUE(made(doubled));
    // A star of 63 leaves has one vertex of many neighbours in 64: a sixty-fourth; of
    // 62, one in 63: more.
    edge_list star{{}, 64};
    for (int leaf = 1; leaf <= 63; ++leaf) star.edges.emplace_back(0, leaf);
    EXPECT_TRUE(made(star));
    star.edges.pop_back();
    star.vertex_num = 63;
    EXPECT_FALSE(made(star));
    EXPECT_FALSE(made(testing::family_named("preferential_attachment").make(25)));
    EXPECT_FALSE(made(edge_list{}));
}

TEST(slot_adjacency, is_left_out_where_the_rest_of_the_run_would_not_fit_beside_it) {
    if (!memory_available()) GTEST_SKIP() << "no limits known here";
    const edge_list list = testing::family_named("cut_grid").make(25);
    const csr_layout csr = build_csr(list.edges, static_cast<std::size_t>(list.vertex_num));
    const auto n = static_cast<std::size_t>(list.vertex_num);
    EXPECT_TRUE(slot_adjacency::build(csr.offset.data(), csr.adjacency.data(), n, std::uint64_t{1} << 62).empty());
    EXPECT_FALSE(slot_adjacency::build(csr.offset.data(), csr.adjacency.data(), n, 0).empty());
}

TEST(slot_adjacency, takes_the_arithmetic_step_where_the_tests_cannot_be_foreseen) {
    const auto chosen = [](const edge_list& list) {
        laid_out graph = lay_out(list);
        const auto n = static_cast<std::size_t>(list.vertex_num);
        std::vector<int> dist(n, not_reached);
        std::vector<int> queue(n + 1);
        graph.slots.choose_step(dist.data(), queue.data());
        EXPECT_EQ(std::count(dist.begin(), dist.end(), not_reached), list.vertex_num);
        return graph.slots.branch_free();
    };
    // A path in order: each vertex's first neighbour is reached, its second is new.
    edge_list path{{}, 5000};
    for (int v = 0; v + 1 < 5000; ++v) path.edges.emplace_back(v, v + 1);
    EXPECT_FALSE(chosen(path));
    // A ladder closed into a ring, 2 x 2500 vertices, its ids shuffled: three neighbours
    // a vertex, which of them are new in no order the ids foresee. Id 0 is alone, so the
    // measure must go on past its own search.
    std::vector<int> id(5000);
    for (int v = 0; v < 5000; ++v) id[static_cast<std::size_t>(v)] = v + 1;
    std::uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    for (std::size_t i = id.size() - 1; i > 0; --i) std::swap(id[i], id[next() % (i + 1)]);
    edge_list scattered{{{0, 0}}, 5001};
    for (int v = 0; v < 2500; ++v) {
        scattered.edges.emplace_back(id[static_cast<std::size_t>(v)], id[static_cast<std::size_t>((v + 1) % 2500)]);
        scattered.edges.emplace_back(id[static_cast<std::size_t>(2500 + v)],
                                     id[static_cast<std::size_t>(2500 + (v + 1) % 2500)]);
        scattered.edges.emplace_back(id[static_cast<std::size_t>(v)], id[static_cast<std::size_t>(2500 + v)]);
    }
    EXPECT_TRUE(chosen(scattered));
}

}  // namespace
}  // namespace ecc
