// ecc_prefix FILE SECONDS
//
// Times the plain and the batched refinement on the same work when the plain path is
// too slow to finish: the plain path refines until SECONDS of processor time have gone
// by, then a fresh graph refines in batched mode up to the very same iteration. Both
// applied the same sources in the same order, so the ratio of their times is a
// like-for-like speed-up over that stretch, nothing extrapolated; the batched time
// includes the sources it searched ahead in its last batch. The landmark phase is not
// timed. Prints one KEY=VALUE line: iterations, plain_s, batched_s, ratio.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include "graph/graph.h"

namespace {

struct stop_here {};

double seconds_since(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

struct prefix_run {
    std::int64_t iterations = 0;
    double seconds = 0;
};

// Refines until stop_after(iterations, seconds) says so, or to the end.
template <typename StopRule>
prefix_run refine(const ecc::edge_list& list, ecc::refine_mode mode, StopRule stop_after) {
    std::ostringstream discard;
    ecc::Graph graph = ecc::Graph::from_edges(list, discard);
    graph.set_refine_mode(mode);
    graph.set_method(ecc::ecc_method::groups);
    graph.create_landmark(std::min(10, graph.vertex_num));
    prefix_run result;
    const std::clock_t start = std::clock();
    graph.set_progress_listener([&](const ecc::progress_event& event) {
        if (event.what != ecc::progress_event::phase::refinement) return;
        if (stop_after(graph.stats().refinement_iterations, start)) throw stop_here{};
    });
    try {
        graph.compute_ecc();
    } catch (const stop_here&) {
    }
    result.seconds = seconds_since(start);
    result.iterations = graph.stats().refinement_iterations;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: ecc_prefix FILE SECONDS\n";
        return 2;
    }
    try {
        const ecc::edge_list list = ecc::read_edge_list(argv[1]);
        if (list.vertex_num == 0) throw std::runtime_error("no vertices");
        const double budget = std::atof(argv[2]);
        const prefix_run plain = refine(list, ecc::refine_mode::plain, [budget](std::int64_t done, std::clock_t start) {
            return done % 16 == 0 && seconds_since(start) > budget;
        });
        const prefix_run batched = refine(list, ecc::refine_mode::batched,
                                          [&plain](std::int64_t done, std::clock_t) { return done >= plain.iterations; });
        std::cout << "iterations=" << plain.iterations << " plain_s=" << plain.seconds << " batched_s=" << batched.seconds
                  << " ratio=" << (batched.seconds > 0 ? plain.seconds / batched.seconds : 0.0) << '\n';
        if (batched.iterations != plain.iterations) {
            std::cerr << "ecc_prefix: the batched run stopped at iteration " << batched.iterations << ", not "
                      << plain.iterations << '\n';
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "ecc_prefix: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
