// eccentricities [FILE]: the radius, the diameter and the first few eccentricities of the
// graph in the edge-list FILE, or, without one, of a small graph built from pairs in
// memory: a path 0-1-2-3-4 with a triangle 5-6-7 beside it, and an isolated vertex 8.
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include <ecc/ecc.h>

int main(int argc, char** argv) {
    try {
        ecc::input_graph graph;
        if (argc > 1) {
            graph = ecc::input_graph::read(argv[1]);
        } else {
            const std::vector<std::pair<int, int>> pairs{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 6}, {6, 7}, {7, 5}};
            graph = ecc::input_graph::from_pairs(pairs, 9);
        }
        ecc::compute_options options;
        options.threads = 0;  // every core this process may run on
        const ecc::result r = ecc::compute(graph, options);

        std::printf("%lld vertices, %lld edges\n", static_cast<long long>(r.vertex_count),
                    static_cast<long long>(r.edge_count));
        std::printf("r = %d, d = %d\n", r.radius, r.diameter);
        for (std::size_t v = 0; v < r.eccentricity.size() && v < 10; ++v)
            std::printf("eccentricity of %zu: %d\n", v, r.eccentricity[v]);
        std::printf("%lld searches\n", static_cast<long long>(r.work.searches));
    } catch (const ecc::input_error& e) {  // a file that cannot be read, bad pairs, too large
        std::fprintf(stderr, "eccentricities: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "eccentricities: %s\n", e.what());
        return 1;
    }
    return 0;
}
