// The run: the path line, the timed loading with its counts line, the timed landmark
// phase and refinement, and the radius and diameter. Times are processor time.
#include "run.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "error.h"
#include "graph.h"
#include "progress.h"

namespace ecc {

namespace {

constexpr int landmarks_wanted = 10;

void check_output() {
    if (!std::cout) throw output_error::from_errno();
}

// The seconds go out only after the clock is read, the label already written.
void write_elapsed(const char* label, std::clock_t start) {
    std::cout << label;
    const std::clock_t end = std::clock();
    std::cout << static_cast<double>(end - start) / 1000000.0 << " sec" << std::endl;
    check_output();
}

}  // namespace

void test_graph(std::string name) {
    progress_display progress;
    const std::string path = "data/" + name;
    progress.clear();
    std::cout << path << std::endl;
    check_output();

    const std::clock_t load_start = std::clock();
    if (std::puts("loading graph ...") == EOF) throw output_error::from_errno();
    Graph graph(path, progress.line_stream(std::cout), progress.listener());
    check_output();
    progress.clear();
    write_elapsed("loading graph time = ", load_start);
    if (graph.vertex_num == 0) throw input_error(path + " holds no edges");

    const std::clock_t compute_start = std::clock();
    graph.set_progress_listener(progress.listener());
    graph.create_landmark(std::min(landmarks_wanted, graph.vertex_num));
    graph.compute_ecc();
    int r = unbounded;
    int d = 0;
    for (const Vertex& v : graph.vertices) {
        r = std::min(r, v.ecc_lower);
        d = std::max(d, v.ecc_lower);
    }
    progress.clear();
    std::cout << "r = " << r << ", d = " << d << std::endl;
    check_output();
    write_elapsed("The time to calculate the ecc is ", compute_start);
}

}  // namespace ecc
