// The flat weighted neighbour array of an undirected pair list: offset[v] .. offset[v + 1]
// holds v's neighbours in ascending id order, target[i] and weight[i] side by side in two
// flat arrays, one entry per neighbour on each side. Of parallel pairs the smallest
// weight counts; a self-pair names its vertex but joins nothing.
// Cost: two passes over the pairs and a sort of each vertex's range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace ecc {

struct weighted_csr {
    int vertex_num = 0;
    std::vector<std::size_t> offset;  // vertex_num + 1 entries
    std::vector<int> target;
    std::vector<std::int64_t> weight;

    std::span<const int> neighbours(int v) const {
        return {target.data() + offset[static_cast<std::size_t>(v)],
                offset[static_cast<std::size_t>(v) + 1] - offset[static_cast<std::size_t>(v)]};
    }
    std::span<const std::int64_t> weights(int v) const {
        return {weight.data() + offset[static_cast<std::size_t>(v)],
                offset[static_cast<std::size_t>(v) + 1] - offset[static_cast<std::size_t>(v)]};
    }
    int degree(int v) const {
        return static_cast<int>(offset[static_cast<std::size_t>(v) + 1] - offset[static_cast<std::size_t>(v)]);
    }
};

// Every id in pairs is below vertex_num; weights[i] (non-negative) is pair i's. Throws
// memory_error when the arrays would not fit.
weighted_csr build_weighted_csr(std::span<const std::pair<int, int>> pairs, std::span<const std::int64_t> weights,
                                int vertex_num);

}  // namespace ecc
