// The public interface's weighted graphs: the engine's weighted neighbour array, held for
// computing, with the caller's ids and the scale of its distances; and compute() on it,
// every answer the hop graphs give. Beside the hop graph's code in ecc.cpp, not inside it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <ecc/ecc.h>

#include "input/edge_list.h"
#include "weighted/weighted_csr.h"

namespace ecc {

struct weighted_input {
    weighted_csr graph;
    std::vector<int> old_id;  // the caller's id of each engine vertex; empty: the same
    int decimals = 0;
    std::int64_t edges = 0;   // pairs joining two different vertices, repeats included
    std::vector<int> pairs_at;  // those pairs, each counted at its smaller end (engine ids)
};

// list's pairs with their weights (checked and made exact here), renumbered in search
// order where that pays.
std::unique_ptr<weighted_input> make_weighted_input(edge_list list, std::span<const std::int64_t> weights);
std::unique_ptr<weighted_input> make_weighted_input(edge_list list, std::span<const double> weights);

// The pairs its distances count, in the caller's ids: each once as (smaller, larger),
// ascending, the lightest of repeats alone.
std::vector<std::pair<int, int>> weighted_pairs(const weighted_input& input);

result compute_weighted(const weighted_input& input, const compute_options& options);
result compute_weighted(const weighted_input& input, std::span<const std::int64_t> vertices,
                        const compute_options& options);

}  // namespace ecc
