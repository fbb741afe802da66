// igraph_weighted_ecc FILE --sample K
//
// The weighted reference point: reads "u v w" lines (ids from 0, integer weights; lines
// starting with '#', '%', 'c' or 'p' skipped) with a reader of its own, builds an
// undirected igraph graph on largest id + 1 vertices with those weights (each line one
// edge, as written; a self-pair only names its vertex), and times
// igraph_eccentricity_dijkstra (IGRAPH_ALL) on K evenly spaced vertices, one Dijkstra
// search each, scaling the time to every vertex. Prints one line of KEY=VALUE fields:
//   program vertices edges load_s compute_s sampled sampled_s peak_rss_kb
// Seconds are processor time. Exit status 0, or 2 with a message on stderr.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include <igraph.h>

namespace {

double seconds_since(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

bool read_weighted(const std::string& path, igraph_vector_int_t& ends, igraph_vector_t& weights, igraph_integer_t& n) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    char line[256];
    n = 0;
    while (std::fgets(line, sizeof line, in)) {
        if (line[0] == '#' || line[0] == '%' || line[0] == 'c' || line[0] == 'p' || line[0] == '\n') continue;
        long long u = 0, v = 0, w = 0;
        if (std::sscanf(line, "%lld %lld %lld", &u, &v, &w) != 3 || u < 0 || v < 0 || w < 0) {
            std::fclose(in);
            return false;
        }
        n = std::max<igraph_integer_t>(n, std::max(u, v) + 1);
        if (u == v) continue;
        igraph_vector_int_push_back(&ends, u);
        igraph_vector_int_push_back(&ends, v);
        igraph_vector_push_back(&weights, static_cast<igraph_real_t>(w));
    }
    std::fclose(in);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[2]) != "--sample" || std::stoll(argv[3]) <= 0) {
        std::cerr << "usage: igraph_weighted_ecc FILE --sample K\n";
        return 2;
    }
    const std::clock_t load_start = std::clock();
    igraph_vector_int_t ends;
    igraph_vector_t weights;
    igraph_vector_int_init(&ends, 0);
    igraph_vector_init(&weights, 0);
    igraph_integer_t n = 0;
    if (!read_weighted(argv[1], ends, weights, n)) {
        std::cerr << "igraph_weighted_ecc: " << argv[1] << " is not a list of u v w lines\n";
        return 2;
    }
    igraph_t graph;
    igraph_create(&graph, &ends, n, IGRAPH_UNDIRECTED);
    igraph_vector_int_destroy(&ends);
    const double load_s = seconds_since(load_start);

    const igraph_integer_t count = std::min<igraph_integer_t>(std::stoll(argv[3]), n);
    igraph_vector_int_t sources;
    igraph_vector_int_init(&sources, count);
    for (igraph_integer_t i = 0; i < count; ++i) VECTOR(sources)[i] = i * n / count;
    igraph_vector_t eccentricity;
    igraph_vector_init(&eccentricity, 0);
    const std::clock_t start = std::clock();
    igraph_eccentricity_dijkstra(&graph, &weights, &eccentricity, igraph_vss_vector(&sources), IGRAPH_ALL);
    const double sampled_s = seconds_since(start);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "program=igraph_dijkstra vertices=" << n << " edges=" << igraph_ecount(&graph) << " load_s=" << load_s
              << " compute_s=" << sampled_s / static_cast<double>(count) * static_cast<double>(n) << " sampled=" << count
              << " sampled_s=" << sampled_s << " peak_rss_kb=" << usage.ru_maxrss << std::endl;
    igraph_vector_destroy(&eccentricity);
    igraph_vector_int_destroy(&sources);
    igraph_vector_destroy(&weights);
    igraph_destroy(&graph);
    return 0;
}
