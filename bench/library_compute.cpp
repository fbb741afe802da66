// ecc_library FILE [THREADS [METHOD [RUNS]]]: the public interface timed on one file, as
// a program of its own would use it: read once, then compute RUNS times (default 3) on
// the same graph, each timed in processor seconds (std::clock, as the program's time
// lines) and in wall seconds. One line a run, labelled with the file, the threads and
// the method, so that it can be set beside the program's "The time to calculate the ecc
// is" line of the same build.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

#include <ecc/ecc.h>

#include "library_args.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ecc_library FILE [THREADS [auto|groups|bounds [RUNS]]]\n");
        return 2;
    }
    try {
        std::string method;
        const ecc::compute_options options = ecc_bench::options_from_args(argc, argv, method);
        const int runs = argc > 4 ? std::stoi(argv[4]) : 3;
        const std::clock_t load_start = std::clock();
        const ecc::input_graph graph = ecc::input_graph::read(argv[1]);
        std::printf("%s: %lld vertices, %lld edges, read in %.3f s\n", argv[1], static_cast<long long>(graph.vertex_count()),
                    static_cast<long long>(graph.edge_count()),
                    static_cast<double>(std::clock() - load_start) / CLOCKS_PER_SEC);
        for (int run = 1; run <= runs; ++run) {
            const std::clock_t start = std::clock();
            const auto wall_start = std::chrono::steady_clock::now();
            const ecc::result r = ecc::compute(graph, options);
            const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
            std::printf("run %d, %u threads, %s: r = %d, d = %d, %lld searches, compute %.3f s processor, %.3f s wall\n", run,
                        options.threads, method.c_str(), r.radius, r.diameter, static_cast<long long>(r.work.searches), cpu,
                        wall);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ecc_library: %s\n", e.what());
        return 1;
    }
    return 0;
}
