/*
 * Runs the eccentricity engine on seeded random graphs and requires both of its bounds to equal
 * the naive result at every vertex.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "families.h"
#include "graph.h"
#include "oracle.h"

namespace ecc {
namespace {

// The landmark count is capped at the vertex count, so a 3-vertex graph asks for 3, not 10. Seeds
// 25 and 50 make most families draw 1000 to 2000 vertices, which dominates the running time.
TEST(smoke, engine_matches_oracle) {
    for (const auto& fam : testing::all_families()) {
        for (std::uint64_t seed = 1; seed <= 50; ++seed) {
            edge_list list = fam.make(seed);
            const auto expected = testing::naive_eccentricities(list.vertex_num, list.edges);
            std::ostringstream report;
            Graph g = Graph::from_edges(list, report);
            if (g.vertex_num == 0) continue;
            g.create_landmark(std::min(10, g.vertex_num));
            g.compute_ecc();
            for (int v = 0; v < g.vertex_num; ++v) {
                ASSERT_EQ(g.vertices[v].ecc_lower, expected[v]) << fam.name << " seed " << seed << " vertex " << v;
                ASSERT_EQ(g.vertices[v].ecc_upper, expected[v]) << fam.name << " seed " << seed << " vertex " << v;
            }
        }
    }
}

}  // namespace
}  // namespace ecc
