// Graph families for randomized tests: each makes an edge list from a seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edge_list.h"

namespace ecc::testing {

struct family {
    std::string name;
    edge_list (*make)(std::uint64_t seed);
};

const std::vector<family>& all_families();

}  // namespace ecc::testing
