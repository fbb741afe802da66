/*
 * Turns columns of NumPy arrays into graphs, with or without weights. Each entry point first
 * checks shape and byte order, then picks a path by layout: two contiguous columns of the same
 * accepted width are handed over as spans on the arrays' own memory, and other integer columns are
 * first copied into int64 vectors. The spans own nothing, so the arrays or vectors behind them
 * must outlive the call that builds the graph. Differing lengths and ids out of range are left to
 * the input_graph factories, which throw input_error.
 */
#include "edge_columns.h"

#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace ecc::python {

namespace py = pybind11;

namespace {

// The stride of an array of at most one element says nothing about its layout, so it is not looked
// at. A column sliced from an n by 2 int64 array has stride 16 rather than 8 and fails here, as
// does a reversed one with stride -8.
bool is_contiguous_column(const py::array& column, py::ssize_t itemsize) {
    return column.ndim() == 1 && column.itemsize() == itemsize &&
           (column.shape(0) <= 1 || column.strides(0) == itemsize);
}

// Matches by kind and size rather than by exact NumPy type, so two C types of the same width and
// signedness both pass. Booleans have kind 'b' and match no T. Byte order is not seen here, which
// is why check_native comes first.
template <typename T>
bool holds(const py::array& column) {
    const char kind = std::is_signed_v<T> ? 'i' : 'u';
    return column.dtype().kind() == kind && column.itemsize() == static_cast<py::ssize_t>(sizeof(T));
}

// Borrows the array's memory without checks: the caller must have confirmed both holds<T> and
// contiguity, or the span would read wrong elements.
template <typename T>
std::span<const T> view(const py::array& column) {
    return {static_cast<const T*>(column.data()), static_cast<std::size_t>(column.shape(0))};
}

template <typename T>
void widen_from(const py::array& column, std::vector<std::int64_t>& out) {
    // unchecked compares only the number of dimensions, not the element type, so T must already be
    // confirmed by holds. Access through it follows the strides, so sliced and reversed columns
    // are read in their logical order.
    const auto values = column.unchecked<T, 1>();
    out.resize(static_cast<std::size_t>(values.shape(0)));
    for (py::ssize_t i = 0; i < values.shape(0); ++i) {
        const T value = values(i);
        // A plain cast would turn 2^63 into a negative number. Held at 2^63 - 1 it stays too
        // large, and from_ends refuses it as above its largest id.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(std::int64_t)) {
            constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            out[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(value > largest ? largest : value);
        } else {
            out[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(value);
        }
    }
}

// The type decides even when the column is empty: a float64 array of length 0 is refused with the
// type error.
std::vector<std::int64_t> widen(const py::array& column) {
    std::vector<std::int64_t> out;
    if (holds<std::int8_t>(column)) widen_from<std::int8_t>(column, out);
    else if (holds<std::int16_t>(column)) widen_from<std::int16_t>(column, out);
    else if (holds<std::int32_t>(column)) widen_from<std::int32_t>(column, out);
    else if (holds<std::int64_t>(column)) widen_from<std::int64_t>(column, out);
    else if (holds<std::uint8_t>(column)) widen_from<std::uint8_t>(column, out);
    else if (holds<std::uint16_t>(column)) widen_from<std::uint16_t>(column, out);
    else if (holds<std::uint32_t>(column)) widen_from<std::uint32_t>(column, out);
    else if (holds<std::uint64_t>(column)) widen_from<std::uint64_t>(column, out);
    else throw py::type_error("edges must hold integer vertex ids, not " + std::string(py::str(column.dtype())));
    return out;
}

void check_native(const py::array& column) {
    if (column.ndim() != 1) throw py::value_error("a column of ends must be one-dimensional");
    if (column.dtype().byteorder() == '>') throw py::type_error("a column of ends must be in the machine's byte order");
}

}  // namespace

ecc::input_graph graph_from_columns(const py::array& first, const py::array& second,
                                    std::optional<std::int64_t> vertex_count, bool relabel) {
    check_native(first);
    check_native(second);
    // vertex_count has no part in this branch, since only the ids named become vertices.
    if (relabel) {
        if (holds<std::int64_t>(first) && holds<std::int64_t>(second) && is_contiguous_column(first, 8) &&
            is_contiguous_column(second, 8))
            return ecc::input_graph::from_labelled_ends(view<std::int64_t>(first), view<std::int64_t>(second));
        // The temporary vectors live until the end of the full expression, so the spans made from
        // them hold throughout the call.
        return ecc::input_graph::from_labelled_ends(widen(first), widen(second));
    }
    if (holds<std::int64_t>(first) && holds<std::int64_t>(second) && is_contiguous_column(first, 8) &&
        is_contiguous_column(second, 8))
        return ecc::input_graph::from_ends(view<std::int64_t>(first), view<std::int64_t>(second), vertex_count);
    if (holds<std::int32_t>(first) && holds<std::int32_t>(second) && is_contiguous_column(first, 4) &&
        is_contiguous_column(second, 4))
        return ecc::input_graph::from_ends(view<std::int32_t>(first), view<std::int32_t>(second), vertex_count);
    // Reached by strided columns, by other integer widths, and by mixed pairs such as int64 with
    // int32, as from_ends needs both ends of one type.
    const std::vector<std::int64_t> wide_first = widen(first);
    const std::vector<std::int64_t> wide_second = widen(second);
    return ecc::input_graph::from_ends(wide_first, wide_second, vertex_count);
}

ecc::input_graph graph_from_weighted_columns(const py::array& first, const py::array& second,
                                             const py::array& weights, std::optional<std::int64_t> vertex_count) {
    check_native(first);
    check_native(second);
    if (weights.ndim() != 1) throw py::value_error("the weights must be one-dimensional");
    if (weights.dtype().byteorder() == '>') throw py::type_error("the weights must be in the machine's byte order");
    // Integer weights must be int64 exactly: unlike ids, narrower ones are refused rather than
    // widened.
    const bool exact = holds<std::int64_t>(weights);
    if (!exact && !(weights.dtype().kind() == 'f' && weights.itemsize() == 8))
        throw py::type_error("the weights must be int64 or float64, not " + std::string(py::str(weights.dtype())));
    // Copies where the layout is not the library's: the weights are one more column at most.
    const py::array flat = py::array::ensure(weights, py::array::c_style);
    if (!flat) throw py::error_already_set();
    // The types of a and b together with exact select one of the four from_weighted_ends
    // overloads. flat is captured by reference and keeps the weights' memory alive during the
    // call.
    const auto weighted = [&](const auto& a, const auto& b) {
        if (exact) return ecc::input_graph::from_weighted_ends(a, b, view<std::int64_t>(flat), vertex_count);
        return ecc::input_graph::from_weighted_ends(a, b, view<double>(flat), vertex_count);
    };
    if (holds<std::int64_t>(first) && holds<std::int64_t>(second) && is_contiguous_column(first, 8) &&
        is_contiguous_column(second, 8))
        return weighted(view<std::int64_t>(first), view<std::int64_t>(second));
    if (holds<std::int32_t>(first) && holds<std::int32_t>(second) && is_contiguous_column(first, 4) &&
        is_contiguous_column(second, 4))
        return weighted(view<std::int32_t>(first), view<std::int32_t>(second));
    const std::vector<std::int64_t> wide_first = widen(first);
    const std::vector<std::int64_t> wide_second = widen(second);
    return weighted(std::span<const std::int64_t>(wide_first), std::span<const std::int64_t>(wide_second));
}

}  // namespace ecc::python
