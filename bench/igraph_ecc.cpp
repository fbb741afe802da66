// igraph_ecc FILE [--sample K]
//
// The reference point: reads the same edge list with a reader of its own (pairs of
// decimal ids, lines starting with '#' or '%' skipped), builds an undirected igraph graph
// on largest id + 1 vertices (self-pairs only name a vertex, as in ecc), and times
// igraph_eccentricity over all vertices (IGRAPH_ALL), which is one breadth-first search
// per vertex. igraph measures each vertex within its own component and gives isolated
// vertices 0, as ecc does. Prints one line of KEY=VALUE fields:
//   vertices edges load_s compute_s r d peak_rss_kb ecc_hash
// Seconds are processor time; ecc_hash is computed as ecc_bench computes it.
// --sample K times igraph_eccentricity on K evenly spaced vertices instead and scales the
// time to every vertex, as ecc_bench --plain-sample does (compute_s is then that
// estimate, sampled=K is added, and r, d and ecc_hash are left out): where a search from
// every vertex would take hours.
// Exit status 0, or 2 with a message on stderr.
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include <igraph.h>

namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct parsed_pairs {
    igraph_vector_int_t ends;  // u0 v0 u1 v1 ...
    igraph_integer_t vertex_num = 0;
};

// Returns false when the text is not pairs of non-negative ids.
bool read_pairs(std::FILE* in, parsed_pairs& out) {
    igraph_integer_t pending = -1;
    bool at_line_start = true;
    int c = std::getc(in);
    while (c != EOF) {
        if (at_line_start && (c == '#' || c == '%')) {
            while (c != EOF && c != '\n') c = std::getc(in);
            continue;
        }
        if (c == '\n') {
            at_line_start = true;
            c = std::getc(in);
        } else if (c == ' ' || c == '\t' || c == '\r') {
            c = std::getc(in);
        } else if (c >= '0' && c <= '9') {
            igraph_integer_t id = 0;
            for (; c >= '0' && c <= '9'; c = std::getc(in)) {
                id = id * 10 + (c - '0');
                if (id > 2147483646) return false;
            }
            at_line_start = false;
            if (id + 1 > out.vertex_num) out.vertex_num = id + 1;
            if (pending < 0) {
                pending = id;
            } else {
                if (pending != id) {
                    igraph_vector_int_push_back(&out.ends, pending);
                    igraph_vector_int_push_back(&out.ends, id);
                }
                pending = -1;
            }
        } else {
            return false;
        }
    }
    return pending < 0;
}

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double seconds_since(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// The eccentricities of `count` evenly spaced vertices, their time scaled to all.
int print_sampled(igraph_t& graph, igraph_integer_t count, double load_s) {
    const igraph_integer_t n = igraph_vcount(&graph);
    igraph_vector_int_t sources;
    igraph_vector_int_init(&sources, count);
    for (igraph_integer_t i = 0; i < count; ++i) VECTOR(sources)[i] = i * n / count;
    igraph_vector_t eccentricity;
    igraph_vector_init(&eccentricity, 0);
    const std::clock_t compute_start = std::clock();
    igraph_eccentricity(&graph, &eccentricity, igraph_vss_vector(&sources), IGRAPH_ALL);
    const double sampled_s = seconds_since(compute_start);
    const double compute_s = count > 0 ? sampled_s / static_cast<double>(count) * static_cast<double>(n) : 0;
    std::cout << "program=igraph vertices=" << n << " edges=" << igraph_ecount(&graph) << " load_s=" << load_s
              << " compute_s=" << compute_s << " sampled=" << count << " peak_rss_kb=" << peak_rss_kb() << std::endl;
    igraph_vector_destroy(&eccentricity);
    igraph_vector_int_destroy(&sources);
    igraph_destroy(&graph);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    long long sample = 0;  // 0: every vertex
    if (argc == 4 && std::string(argv[2]) == "--sample") {
        try {
            sample = std::stoll(argv[3]);
        } catch (const std::exception&) {
            sample = -1;
        }
    }
    if ((argc != 2 && argc != 4) || sample < 0 || (argc == 4 && sample == 0)) {
        std::cerr << "usage: igraph_ecc FILE [--sample K]\n";
        return 2;
    }
    const std::unique_ptr<std::FILE, file_closer> in(std::fopen(argv[1], "rb"));
    if (!in) {
        std::perror(argv[1]);
        return 2;
    }

    const std::clock_t load_start = std::clock();
    parsed_pairs pairs;
    igraph_vector_int_init(&pairs.ends, 0);
    if (!read_pairs(in.get(), pairs)) {
        std::cerr << "igraph_ecc: " << argv[1] << " is not an edge list of non-negative ids\n";
        igraph_vector_int_destroy(&pairs.ends);
        return 2;
    }
    igraph_t graph;
    igraph_create(&graph, &pairs.ends, pairs.vertex_num, IGRAPH_UNDIRECTED);
    igraph_vector_int_destroy(&pairs.ends);
    const double load_s = seconds_since(load_start);

    const igraph_integer_t vertex_count = igraph_vcount(&graph);
    if (sample > 0) return print_sampled(graph, std::min<igraph_integer_t>(sample, vertex_count), load_s);

    igraph_vector_t eccentricity;
    igraph_vector_init(&eccentricity, 0);
    const std::clock_t compute_start = std::clock();
    igraph_eccentricity(&graph, &eccentricity, igraph_vss_all(), IGRAPH_ALL);
    const double compute_s = seconds_since(compute_start);

    const igraph_integer_t n = igraph_vector_size(&eccentricity);
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (igraph_integer_t i = 0; i < n; ++i) {
        auto value = static_cast<std::uint32_t>(VECTOR(eccentricity)[i]);
        for (int byte = 0; byte < 4; ++byte, value >>= 8) hash = (hash ^ (value & 0xffU)) * 0x100000001b3ULL;
    }
    const long long r = n > 0 ? static_cast<long long>(igraph_vector_min(&eccentricity)) : 0;
    const long long d = n > 0 ? static_cast<long long>(igraph_vector_max(&eccentricity)) : 0;

    std::cout << "program=igraph vertices=" << igraph_vcount(&graph) << " edges=" << igraph_ecount(&graph)
              << " load_s=" << load_s << " compute_s=" << compute_s << " r=" << r << " d=" << d
              << " peak_rss_kb=" << peak_rss_kb() << " ecc_hash=" << std::hex << hash << std::dec << std::endl;
    igraph_vector_destroy(&eccentricity);
    igraph_destroy(&graph);
    return 0;
}
