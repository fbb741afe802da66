// ecc_library FILE [THREADS [METHOD [RUNS [ANSWER [lcc]]]]]: the public interface timed on
// one file, as a program of its own would use it: read once, then compute RUNS times
// (default 3) on the same graph, each timed in processor seconds (std::clock, as the
// program's time lines) and in wall seconds. One line a run, labelled with the file, the
// threads, the method and the answer, so that it can be set beside the program's "The
// time to calculate the ecc is" line of the same build.
//
// ANSWER is what compute() is asked for: every (every vertex, the default), extremes (r
// and d alone), center (r and d with the center and the periphery, whose sizes are
// shown), or vertices=K (the eccentricities of K vertices evenly spaced over the ids,
// compute(graph, vertices); r and d are then -1). lcc computes the largest component only.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include <ecc/ecc.h>

#include "library_args.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: ecc_library FILE [THREADS [auto|groups|bounds [RUNS [every|extremes|center|vertices=K "
                     "[lcc]]]]]\n");
        return 2;
    }
    try {
        std::string method;
        ecc::compute_options options = ecc_bench::options_from_args(argc, argv, method);
        const int runs = argc > 4 ? std::stoi(argv[4]) : 3;
        const std::string answer = argc > 5 ? argv[5] : "every";
        options.largest_component = argc > 6 && std::string(argv[6]) == "lcc";
        long long sampled = -1;
        if (answer == "extremes" || answer == "center") options.answer = ecc::answer::extremes;
        if (answer == "center") options.center = options.periphery = true;
        if (answer.rfind("vertices=", 0) == 0) sampled = std::stoll(answer.substr(9));
        if (answer != "every" && answer != "extremes" && answer != "center" && sampled < 0)
            throw std::invalid_argument("unknown answer " + answer);
        const std::clock_t load_start = std::clock();
        const ecc::input_graph graph = ecc::input_graph::read(argv[1]);
        std::printf("%s: %lld vertices, %lld edges, read in %.3f s\n", argv[1], static_cast<long long>(graph.vertex_count()),
                    static_cast<long long>(graph.edge_count()),
                    static_cast<double>(std::clock() - load_start) / CLOCKS_PER_SEC);
        std::vector<std::int64_t> chosen;
        for (long long i = 0; i < sampled && graph.vertex_count() > 0; ++i)
            chosen.push_back(i * graph.vertex_count() / sampled);
        for (int run = 1; run <= runs; ++run) {
            const std::clock_t start = std::clock();
            const auto wall_start = std::chrono::steady_clock::now();
            const ecc::result r = sampled >= 0 ? ecc::compute(graph, chosen, options) : ecc::compute(graph, options);
            const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
            std::printf("run %d, %u threads, %s, %s: r = %d, d = %d, center %zu, periphery %zu, %lld searches, compute "
                        "%.4f s processor, %.4f s wall\n",
                        run, options.threads, method.c_str(), answer.c_str(), r.radius, r.diameter, r.center.size(),
                        r.periphery.size(), static_cast<long long>(r.work.searches), cpu, wall);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ecc_library: %s\n", e.what());
        return 1;
    }
    return 0;
}
