// The bound-driven refinement's potential, shared by its rounds (bound_refinement.cpp)
// and its measuring passes' forecasts (bound_measure.cpp): a candidate counts
// log(1 + gap) over the same when the phase began. Private to those two files.
//
// The table has internal linkage, a copy in each file that includes it, so that the
// lookup stays a load from a known address rather than one through the global offset
// table of position-independent code.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace ecc {

namespace {

// Each candidate's share of the potential is rounded to this fixed point, so that sums
// are exact and the same in any order.
constexpr double potential_scale = 0x1p30;

// log(1 + gap), from a table: exact for the common small gaps, and for larger ones (a
// path's, a road network's) the log of the gap's ten leading bits plus the log of the
// bits shifted out, within 0.2 %, which is all the potential needs; std::log1p for
// each took a tenth of the run on a path of 50,000 vertices.
constexpr int log_table_bits = 10;

// Filled before main, so that the lookup needs no guard and inlines into the passes over
// the candidates (with a guard it stayed a call: 6 % of the 100 x 100 grid's run).
const std::array<double, std::size_t{1} << log_table_bits> log_table = [] {
    std::array<double, std::size_t{1} << log_table_bits> values{};
    for (std::size_t g = 0; g < values.size(); ++g) values[g] = std::log1p(static_cast<double>(g));
    return values;
}();

inline double log_one_plus(int gap) {
    if (gap <= 0) return 0.0;
    const auto g = static_cast<unsigned>(gap);
    if (g < log_table.size()) return log_table[g];
    const int shift = std::bit_width(g) - log_table_bits;
    return log_table[g >> shift] + shift * std::numbers::ln2;
}

}  // namespace

}  // namespace ecc
