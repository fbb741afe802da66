// Known answers on real graphs: each file is loaded as the program loads it, run through
// the engine as the program runs it (10 landmarks, the default refine mode), and its
// counts, radius and diameter compared with figures found once by a plain search from
// every vertex. The
// bundled data/ files must be there (and each must have a row); the shared collection
// beside the repository is used when present.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "summary.h"

#ifndef ECC_SOURCE_DIR
#error "ECC_SOURCE_DIR must name the repository root"
#endif

namespace ecc {
namespace {

namespace fs = std::filesystem;

struct data_case {
    const char* name;
    const char* directory;  // relative to the repository root
    const char* file;
    bool bundled;  // part of the repository, so never skipped
    int vertices;
    int edges;
    int radius;
    int diameter;
};

void PrintTo(const data_case& c, std::ostream* os) { *os << c.directory << '/' << c.file; }

const data_case data_cases[] = {
    {"bundled_facebook_combined", "data", "facebook_combined.txt", true, 4039, 88234, 4, 8},
    {"shared_facebook_combined", "../shared/data", "facebook_combined.txt", false, 4039, 88234, 4, 8},
    {"shared_p2p_Gnutella08", "../shared/data", "p2p-Gnutella08.txt", false, 6301, 20777, 1, 9},
    {"shared_p2p_Gnutella08_with_header", "../shared/data", "p2p-Gnutella08-with-header.txt", false, 6301, 20777, 1, 9},
    {"shared_minnesota", "../shared/data", "minnesota.txt", false, 2642, 3303, 1, 99},
    // The same roads as a MatrixMarket file, plain and gzip-compressed.
    {"bundled_minnesota_matrix_market", "tests/data", "minnesota.mtx", true, 2642, 3303, 1, 99},
    {"bundled_minnesota_matrix_market_gzip", "tests/data", "minnesota.mtx.gz", true, 2642, 3303, 1, 99},
    // One weighted edge a line: read as pairs across lines it would be 113 edges, r 2, d 3.
    {"bundled_karate_club_weighted", "tests/data", "karate_club_weighted.txt", true, 34, 78, 3, 5},
};

fs::path path_of(const data_case& c) { return fs::path(ECC_SOURCE_DIR) / c.directory / c.file; }

class real_data : public ::testing::TestWithParam<data_case> {};

TEST_P(real_data, radius_and_diameter_are_the_known_ones) {
    const data_case& c = GetParam();
    const fs::path path = path_of(c);
    if (!c.bundled && !fs::exists(path)) GTEST_SKIP() << "no " << path;
    std::ostringstream report;
    Graph g = Graph::from_edges(read_edge_list(path.string()), report);
    EXPECT_EQ(report.str(), "The number of vertices is " + std::to_string(c.vertices) + " and the number of edges is " +
                                std::to_string(c.edges) + "\n");
    for (const ecc_method method : {ecc_method::automatic, ecc_method::groups, ecc_method::bounds}) {
        Graph g = Graph::from_edges(read_edge_list(path.string()), report);
        g.set_method(method);
        g.create_landmark(std::min(10, g.vertex_num));
        g.compute_ecc();
        const auto [r, d, unsettled] = testing::summarise(g);
        EXPECT_EQ(unsettled, 0) << method_name(method);
        EXPECT_EQ(r, c.radius) << method_name(method);
        EXPECT_EQ(d, c.diameter) << method_name(method);
    }
}

INSTANTIATE_TEST_SUITE_P(engine, real_data, ::testing::ValuesIn(data_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(real_data_table, has_a_row_for_every_bundled_file) {
    for (const auto& entry : fs::directory_iterator(fs::path(ECC_SOURCE_DIR) / "data")) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().filename().string();
        const bool listed = std::any_of(std::begin(data_cases), std::end(data_cases), [&](const data_case& c) {
            return c.bundled && file == c.file;
        });
        EXPECT_TRUE(listed) << "data/" << file << " has no known answers";
    }
}

}  // namespace
}  // namespace ecc
