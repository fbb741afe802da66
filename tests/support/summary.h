// Radius, diameter and unsettled count read off an engine run, as the driver reads them.
#pragma once

#include <algorithm>

#include "graph/graph.h"

namespace ecc::testing {

struct run_summary {
    int radius = unbounded;
    int diameter = 0;
    int unsettled = 0;
};

inline run_summary summarise(const Graph& g) {
    run_summary s;
    for (const Vertex& v : g.vertices) {
        s.unsettled += v.ecc_lower != v.ecc_upper ? 1 : 0;
        s.radius = std::min(s.radius, v.ecc_lower);
        s.diameter = std::max(s.diameter, v.ecc_lower);
    }
    return s;
}

}  // namespace ecc::testing
