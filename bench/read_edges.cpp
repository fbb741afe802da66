// ecc_read FILE [--weighted] [--repeat N]
//
// Reads FILE through the parser alone (read_edge_list, no graph built), N times (5 by
// default), hop or weighted reading, and prints one line of KEY=VALUE fields:
//   reading pairs vertices decimals best_wall_s median_wall_s
// For comparing the two readings of one file, and a change of the parser with the one
// before it: run them alternately on an idle machine.
// Exit status 0; 1 when the file is refused (the message on standard error); 2 on bad
// arguments.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "input/edge_list.h"
#include "input/error.h"

int main(int argc, char** argv) {
    std::string path;
    bool weighted = false;
    int repeat = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--weighted") {
            weighted = true;
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::atoi(argv[++i]);
        } else if (path.empty() && arg.rfind("--", 0) != 0) {
            path = arg;
        } else {
            path.clear();
            break;
        }
    }
    if (path.empty() || repeat < 1) {
        std::cerr << "usage: ecc_read FILE [--weighted] [--repeat N]\n";
        return 2;
    }
    std::vector<double> seconds;
    ecc::edge_list list;
    try {
        for (int i = 0; i < repeat; ++i) {
            const auto start = std::chrono::steady_clock::now();
            list = ecc::read_edge_list(path, {}, weighted ? ecc::reading::weighted : ecc::reading::hops);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    } catch (const ecc::input_error& e) {
        std::cerr << "ecc_read: " << e.what() << '\n';
        return 1;
    }
    std::sort(seconds.begin(), seconds.end());
    std::cout << "reading=" << (weighted ? "weighted" : "hops") << " pairs=" << list.edges.size()
              << " vertices=" << list.vertex_num << " decimals=" << list.decimals << " best_wall_s=" << seconds.front()
              << " median_wall_s=" << seconds[seconds.size() / 2] << '\n';
    return 0;
}
