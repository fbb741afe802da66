// Edge weights made exact: every weight becomes a non-negative 64-bit integer count of a
// unit, so that every sum of weights is exact and no result depends on the order in which
// a search adds them.
//
// Integer weights are their own counts (unit 1). Decimal weights (doubles) are fixed
// point: each is written as its shortest decimal text that reads back to the same double
// (std::to_chars, no exponent), k is the most digits after the point of any of them, and
// each weight counts units of 10^-k. So 0.5, 1.25 and 3 become 50, 125 and 300 with k = 2,
// and a double that holds a whole number counts as one.
//
// Refused with input_error: a negative, nan or infinite weight; a scaled weight beyond
// int64; and weights whose longest possible path could be longer than 2^63 - 2 (the
// largest int64 marks a vertex not reached), the bound being the smaller of their sum
// and (vertex count - 1) times the largest. Only the weights of
// pairs joining two different vertices count for k and for that bound; a self-pair's
// weight is checked for sign and value alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ecc {

struct exact_weights {
    std::vector<std::int64_t> units;  // one per pair, in the pairs' order
    int decimals = 0;                 // k: a unit is 10^-k
};

// pairs[i] joins ends[i]; vertex_num bounds the length of a path.
exact_weights exact_integer_weights(std::span<const std::pair<int, int>> ends, std::span<const std::int64_t> weights,
                                    std::int64_t vertex_num);
exact_weights exact_decimal_weights(std::span<const std::pair<int, int>> ends, std::span<const double> weights,
                                    std::int64_t vertex_num);

// A distance in units of 10^-decimals as the nearest double.
double distance_as_double(std::int64_t distance, int decimals);
// A distance in units of 10^-decimals as text: with no decimals the integer; otherwise the
// shortest text that reads back to the same double as the distance, without exponent.
std::string distance_text(std::int64_t distance, int decimals);

}  // namespace ecc
