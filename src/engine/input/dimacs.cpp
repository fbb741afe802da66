// DIMACS shortest-path files, as the 9th DIMACS Implementation Challenge ships road
// networks: 'c' comment lines, one problem line "p sp N M", then M arc lines "a u v w",
// ids from 1 to N. Told by the first value of the text, a lone 'c' or 'p', which no edge
// list starts with. Vertices are 0 .. N - 1 (id - 1), so ids no arc names are isolated
// (in the wide reading, which keeps no count, they are no vertices);
// each arc is one pair, in file order, so a road listed in both directions is two pairs,
// as repeats are counted in any edge list. The length w is the weight in the weighted
// reading and ignored otherwise, though it must be there. Refused, with the line: a line
// of any other kind, a second problem line, an arc before it, an id outside 1 to N, a line
// with a wrong number of values, and, at the end, an arc count other than M. The parser
// (edge_list.h) reads the tokens and lines; this file holds what is particular to the
// format.
#include <type_traits>

#include "input/edge_list.h"
#include "input/token_text.h"

namespace ecc {

namespace {

constexpr std::int64_t most_vertices = 2147483647;  // ids 0 to 2147483646
// A count of 10^17 or more is held as 10^17 and named as written, alike in both id readings.
constexpr std::int64_t count_cap = 100000000000000000;
const char* const problem_shape = "the DIMACS problem line 'p sp N M'";

}  // namespace

template <typename Id>
void basic_edge_list_parser<Id>::start_dimacs() {
    dimacs_ = true;
    weighted_lines_ = false;
}

template <typename Id>
void basic_edge_list_parser<Id>::take_dimacs_value(const token_scan& scan, std::string_view shown, const decimal_scan* weight) {
    const std::int64_t column = ++line_values_;
    if (column == 1) {
        dimacs_kind_ = scan.length == 1 ? shown[0] : '\0';
        if (dimacs_kind_ == 'c') {
            in_comment_ = true;  // the rest of the line
        } else if (dimacs_kind_ == 'p') {
            if (problem_read_)
                fail_at(line_, "a second DIMACS problem line (the first is line " + std::to_string(problem_line_) + ")");
        } else if (dimacs_kind_ == 'a') {
            if (!problem_read_) fail_at(line_, "an arc before " + std::string(problem_shape));
        } else {
            fail_at(line_, "expected a DIMACS line ('c', 'p sp N M' or 'a u v w'), found '" + printable(shown) + "'");
        }
        return;
    }
    if (dimacs_kind_ == 'p') {
        if (column > 4) return;  // counted, and refused at the line's end
        const bool number = !scan.malformed && scan.has_digit && !scan.negative;
        if (column == 2 ? shown != "sp" : !number)
            fail_at(line_, "expected " + std::string(problem_shape) + ", found '" + printable(shown) + "'");
        if (column > 2) {
            const bool capped = scan.beyond || scan.value >= count_cap;
            problem_values_[column - 3] = capped ? count_cap : scan.value;
            problem_shown_[column - 3] = capped ? printable(shown) : std::to_string(scan.value);
        }
        return;
    }
    if (column == 4 && weighted_) take_weight(shown, weight);
    if (column > 3) return;  // the length, ignored without weights; the count is checked at the line's end
    if (scan.malformed || !scan.has_digit) fail_at(line_, "expected a vertex id, found '" + printable(shown) + "'");
    if (scan.negative || scan.value < 1 || scan.value > dimacs_vertices_)
        fail_at(line_, "vertex id " + printable(shown) + " is out of range (1 to " + std::to_string(dimacs_vertices_) + ")");
    const Id id = static_cast<Id>(scan.value - 1);
    if (column == 2) {
        arc_tail_ = id;
        return;
    }
    result_.edges.emplace_back(arc_tail_, id);
    ++arcs_read_;
}

template <typename Id>
void basic_edge_list_parser<Id>::end_dimacs_line(std::int64_t values) {
    if (dimacs_kind_ == 'c') return;
    if (dimacs_kind_ == 'p') {
        if (values != 4) fail_at(line_, "expected " + std::string(problem_shape) + ", found " + std::to_string(values) + " values");
        if (problem_values_[0] > most_vertices)
            fail_at(line_, "a DIMACS graph of " + problem_shown_[0] + " vertices: at most 2147483647 are read");
        problem_read_ = true;
        problem_line_ = line_;
        dimacs_vertices_ = problem_values_[0];
        dimacs_arcs_ = problem_values_[1];
        arcs_shown_ = problem_shown_[1];
        return;
    }
    if (values == 3 && weighted_) fail_at(line_, "expected a weight after the two vertex ids");
    if (values != 4) fail_at(line_, "expected 4 values ('a u v w'), found " + std::to_string(values));
}

template <typename Id>
void basic_edge_list_parser<Id>::finish_dimacs() {
    if (!problem_read_) fail_at(1, "a DIMACS file without its problem line 'p sp N M'");
    if (arcs_read_ != dimacs_arcs_)
        fail_at(problem_line_, "the problem line gives " + arcs_shown_ + " arcs, but the file holds " +
                                   std::to_string(arcs_read_));
    // The wide reading keeps no count: only the ids named become vertices.
    if constexpr (std::is_same_v<Id, int>) result_.vertex_num = static_cast<int>(dimacs_vertices_);
}

template void edge_list_parser::start_dimacs();
template void edge_list_parser::take_dimacs_value(const token_scan&, std::string_view, const decimal_scan*);
template void edge_list_parser::end_dimacs_line(std::int64_t);
template void edge_list_parser::finish_dimacs();
template void wide_edge_list_parser::start_dimacs();
template void wide_edge_list_parser::take_dimacs_value(const token_scan&, std::string_view, const decimal_scan*);
template void wide_edge_list_parser::end_dimacs_line(std::int64_t);
template void wide_edge_list_parser::finish_dimacs();

}  // namespace ecc
