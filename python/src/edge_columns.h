// A graph from two NumPy columns of ends, pair i being (first[i], second[i]).
//
// The columns are one-dimensional arrays of one integer dtype each, of any width,
// signedness and stride, in the machine's byte order (the Python side checks all that
// before calling and gives the user's errors in words of its own). int64 and int32
// columns laid out contiguously go to the library as they are; others are widened to
// int64 first, unsigned values beyond int64 saturating so that the library still reports
// them as out of range. The ids themselves (negative, too large, a vertex count below an
// id) are checked by the library, with its messages. With relabel the ends are labels
// (ecc::input_graph::from_labelled_ends), vertex_count unused. The arrays are only read.
//
// A weighted graph takes a third column beside them, of int64 or float64 in the machine's
// byte order (the Python side makes every other integer or float dtype one of those); the
// library checks and converts the weights, with its messages.
#pragma once

#include <pybind11/numpy.h>

#include <cstdint>
#include <optional>

#include <ecc/ecc.h>

namespace ecc::python {

ecc::input_graph graph_from_columns(const pybind11::array& first, const pybind11::array& second,
                                    std::optional<std::int64_t> vertex_count, bool relabel = false);
ecc::input_graph graph_from_weighted_columns(const pybind11::array& first, const pybind11::array& second,
                                             const pybind11::array& weights, std::optional<std::int64_t> vertex_count);

}  // namespace ecc::python
