// The --vertices list as the run receives it: ids in the file's order with their lines,
// the comments, blanks and header it skips, and the message for each fault. The same
// faults met through the program are checked end to end, in e2e_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ecc/error.h>

#include "vertex_list.h"

namespace ecc {
namespace {

// The ids and lines run in parallel: lines[i] is where ids[i] stands in the text, counted from 1
// with the skipped lines included.
struct listed_case {
    const char* name;
    std::string text;
    std::vector<std::int64_t> ids;
    std::vector<std::int64_t> lines;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case by its name in
// failures, where a type it cannot print would come out as raw bytes.
void PrintTo(const listed_case& c, std::ostream* os) { *os << c.name; }

class vertex_list_read : public ::testing::TestWithParam<listed_case> {};

TEST_P(vertex_list_read, keeps_order_repeats_and_lines) {
    const listed_case& c = GetParam();
    const vertex_list got = parse_vertex_list(c.text, "v.txt");
    EXPECT_EQ(got.ids, c.ids);
    EXPECT_EQ(got.line, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    lists, vertex_list_read,
    ::testing::Values(listed_case{"empty", "", {}, {}}, listed_case{"no_final_newline", "3\n1", {3, 1}, {1, 2}},
                      listed_case{"repeats_kept", "2\n2\n0\n2\n", {2, 2, 0, 2}, {1, 2, 3, 4}},
                      listed_case{"comments_blanks_and_crlf", "# ids\r\n\r\n 7 \t# seven\r\n% 8\n9%\n", {7, 9}, {3, 5}},
                      listed_case{"header_as_written", "vertex\n5\n0\n", {5, 0}, {2, 3}},
                      listed_case{"header_after_comments", "# c\n\nvertex\r\n5\n", {5}, {4}},
                      listed_case{"largest_id", "2147483646\n", {2147483646}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct fault_case {
    const char* name;
    std::string text;
    const char* message;
};

void PrintTo(const fault_case& c, std::ostream* os) { *os << c.name; }

class vertex_list_fault : public ::testing::TestWithParam<fault_case> {};

TEST_P(vertex_list_fault, names_file_and_line) {
    const fault_case& c = GetParam();
    try {
        parse_vertex_list(c.text, "v.txt");
        // Reached only when the call returns without throwing, so a bad list that is accepted
        // fails the test instead of passing unseen.
        ADD_FAILURE() << "accepted";
    } catch (const input_error& e) {
        // Wrapping what() in a std::string makes this a comparison of the text; two char pointers
        // would be compared by address.
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    faults, vertex_list_fault,
    ::testing::Values(
        fault_case{"word", "1\n\nabc\n", "v.txt:3: expected a vertex id, found 'abc'"},
        fault_case{"digits_then_letters", "12ab\n", "v.txt:1: expected a vertex id, found '12ab'"},
        fault_case{"plus_sign", "+3\n", "v.txt:1: expected a vertex id, found '+3'"},
        fault_case{"byte_that_does_not_print", "1\n\x7f\n", "v.txt:2: expected a vertex id, found '\\x7f'"},
        fault_case{"negative", "-1\n", "v.txt:1: vertex id -1 is out of range (0 to 2147483646)"},
        fault_case{"past_the_largest_id", "2147483647\n", "v.txt:1: vertex id 2147483647 is out of range (0 to 2147483646)"},
        fault_case{"too_long_for_any_integer", "123456789012345678901234\n",
                   "v.txt:1: vertex id 123456789012345678901234 is out of range (0 to 2147483646)"},
        fault_case{"two_on_a_line", "1\n2 3\n", "v.txt:2: expected one vertex id a line, found '2 3'"},
        fault_case{"an_edge_list_by_mistake", "0\t1\n", "v.txt:1: expected one vertex id a line, found '0\\x091'"},
        fault_case{"header_not_first", "1\nvertex\n", "v.txt:2: expected a vertex id, found 'vertex'"},
        fault_case{"a_table_header", "vertex\teccentricity\n", "v.txt:1: expected a vertex id, found 'vertex'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(vertex_list_in_graph, first_id_past_the_last_vertex_named_with_its_line) {
    const vertex_list list = parse_vertex_list("0\n# c\n4\n9\n", "v.txt");
    // The largest id listed is 9, so a graph of 10 vertices, ids 0 to 9, is the smallest that
    // holds the list.
    EXPECT_NO_THROW(check_in_graph(list, 10));
    try {
        check_in_graph(list, 4);
        ADD_FAILURE() << "accepted";
    } catch (const input_error& e) {
        EXPECT_EQ(std::string(e.what()), "v.txt:3: vertex 4 is not in the graph (ids 0 to 3)");
    }
}

}  // namespace
}  // namespace ecc
