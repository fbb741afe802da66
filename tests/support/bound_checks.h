// Checks of a Graph's bounds against the naive eccentricities, for GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "graph/graph.h"

namespace ecc::testing {

// Every bound is a true bound: lower <= eccentricity <= upper.
inline ::testing::AssertionResult bounds_hold(const Graph& g, const std::vector<int>& ecc) {
    for (int v = 0; v < g.vertex_num; ++v) {
        const Vertex& x = g.vertices[static_cast<std::size_t>(v)];
        const int e = ecc[static_cast<std::size_t>(v)];
        if (x.ecc_lower > e || x.ecc_upper < e)
            return ::testing::AssertionFailure() << "vertex " << v << " has bounds [" << x.ecc_lower << ", "
                                                 << x.ecc_upper << "] but eccentricity " << e;
    }
    return ::testing::AssertionSuccess();
}

// Both bounds of every vertex equal its eccentricity.
inline ::testing::AssertionResult bounds_exact(const Graph& g, const std::vector<int>& ecc) {
    for (int v = 0; v < g.vertex_num; ++v) {
        const Vertex& x = g.vertices[static_cast<std::size_t>(v)];
        const int e = ecc[static_cast<std::size_t>(v)];
        if (x.ecc_lower != e || x.ecc_upper != e)
            return ::testing::AssertionFailure() << "vertex " << v << " ends with [" << x.ecc_lower << ", "
                                                 << x.ecc_upper << "], eccentricity " << e;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace ecc::testing
