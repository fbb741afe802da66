// The edge-list loader: what it accepts, the message and line of what it refuses, the
// same outcome however the text is cut into pieces, and the file reader's own failures
// and block boundaries. The wide reading, for ids of up to 63 bits, against every case
// of the plain one and a table of its own, and the relabelling of what it reads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gzip.h"
#include "input/edge_list.h"
#include "input/error.h"
#include "input/relabel.h"

namespace ecc {
namespace {

using pairs = std::vector<std::pair<int, int>>;

// Every message expected from the in-memory parsers begins with this name, as in "g.txt:2: ...",
// so changing it means changing the tables of refused texts too.
const std::string source = "g.txt";

// The ways a text can be handed to the parser; each must give what the whole text gives.
std::vector<std::vector<std::string>> ways_to_cut(const std::string& text) {
    // A text of n bytes gives n + 3 ways: one piece per line, the n + 1 cuts into two, and one
    // piece per byte. For "1 2\n" that is 7 ways.
    std::vector<std::vector<std::string>> ways;
    std::vector<std::string> lines;  // one piece per line, line break included
    std::size_t start = 0;
    // Pieces end after '\n' only, so a lone CR stays inside its piece. An empty text leaves this
    // list empty, and the parser then goes to finish() without a single feed().
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, stop - start));
        start = stop;
    }
    ways.push_back(lines);
    // The cuts at 0 and at text.size() hand over one empty piece beside the whole text, so an
    // empty feed must change nothing. The n + 1 copies of n bytes make the cost quadratic, so the
    // texts given here should stay small.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) ways.push_back({text.substr(0, cut), text.substr(cut)});
    std::vector<std::string> bytes;
    // Building each piece by count and character keeps a NUL byte as a piece of one byte, where a
    // C string would come out empty.
    for (char c : text) bytes.emplace_back(1, c);
    ways.push_back(bytes);
    return ways;
}

// Gives the sizes only, which is enough to rebuild the cut from the text of the case: "pieces of
// sizes 3 5" is the cut after the third byte of eight.
std::string describe(const std::vector<std::string>& pieces) {
    std::string shown = "pieces of sizes";
    for (const auto& piece : pieces) {
        shown += ' ';
        shown += std::to_string(piece.size());
    }
    return shown;
}

// Feeds the pieces in order and then calls finish(), the one point where the parser learns that no
// more text follows. An error may surface in feed() or in finish(), depending on the cut, so tests
// of refusals wrap the whole call in failure_of.
edge_list parse_pieces(const std::vector<std::string>& pieces) {
    edge_list_parser parser(source);
    for (const auto& piece : pieces) parser.feed(piece);
    return parser.finish();
}

using wide_pairs = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The same path as parse_pieces through the 64-bit parser. The two are kept alike so that one
// table of cases can drive both.
wide_edge_list parse_wide_pieces(const std::vector<std::string>& pieces) {
    wide_edge_list_parser parser(source);
    for (const auto& piece : pieces) parser.feed(piece);
    return parser.finish();
}

// The range constructor converts each pair of int into a pair of std::int64_t, so the plain tables
// serve as expectations for the wide reading without a second copy.
wide_pairs widened(const pairs& narrow) { return wide_pairs(narrow.begin(), narrow.end()); }

// The message input_error carries, or "" when the parse succeeds.
template <typename Parse>
std::string failure_of(Parse parse) {
    // Only input_error is turned into text. An exception of another type leaves this function and
    // fails the test, so a stray library exception cannot pass for a refusal. A parse that wrongly
    // succeeds shows up as "" against the expected message.
    try {
        parse();
    } catch (const input_error& e) {
        return e.what();
    }
    return "";
}

// One text with the result it must give. Each row runs through both tests of the suite, so its ids
// must fit the plain reading and its result must hold for the wide one as well.
struct accepted_case {
    const char* name;
    std::string text;
    pairs edges;
    // For an edge list this is the largest id plus one, or 0 when there are no pairs; for a
    // MatrixMarket file it is the row count, even with no entries. This is also why the largest
    // plain id is 2147483646: its count, 2147483647, is the largest int.
    int vertex_num;
    // In the tables it takes at least two lines with the same count of three or more to be read as
    // columns: "0 1 2 3 4 5" alone is three pairs with 0 here, while two lines of "0 1 2 3" form
    // give 4. MatrixMarket rows leave it at 0 even when their entries carry values.
    int columns = 0;  // values a line when read one edge a line, 0 for pairs
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const accepted_case& c, std::ostream* os) { *os << c.name; }

// The fixture adds no state. It exists so that several tables can be instantiated under it, each
// row then running through every TEST_P of this name.
class accepted : public ::testing::TestWithParam<accepted_case> {};

// The whole text is parsed first with EXPECT, so all three results are reported together. The cuts
// use ASSERT, because one broken cut usually means many, and the first already carries its piece
// sizes.
TEST_P(accepted, gives_the_pairs_whole_and_in_pieces) {
    const accepted_case& c = GetParam();
    const edge_list whole = parse_edge_list(c.text, source);
    EXPECT_EQ(whole.edges, c.edges);
    EXPECT_EQ(whole.vertex_num, c.vertex_num);
    EXPECT_EQ(whole.columns, c.columns);
    // Cuts fall inside numbers, between CR and LF, and inside the byte order mark, so the parser
    // has to carry its state from one feed to the next.
    for (const auto& pieces : ways_to_cut(c.text)) {
        const edge_list cut = parse_pieces(pieces);
        ASSERT_EQ(cut.edges, c.edges) << describe(pieces);
        ASSERT_EQ(cut.vertex_num, c.vertex_num) << describe(pieces);
        ASSERT_EQ(cut.columns, c.columns) << describe(pieces);
    }
}

// Where ids fit an int, the wide reading gives what the plain one gives.
TEST_P(accepted, gives_the_same_pairs_when_read_wide) {
    const accepted_case& c = GetParam();
    // Only pairs and columns are compared. The vertex count of a wide list is looked at after
    // relabelling, in the relabel tests, since ids of 63 bits do not serve as a count of vertices.
    const wide_edge_list whole = parse_wide_edge_list(c.text, source);
    EXPECT_EQ(whole.edges, widened(c.edges));
    EXPECT_EQ(whole.columns, c.columns);
    for (const auto& pieces : ways_to_cut(c.text)) {
        const wide_edge_list cut = parse_wide_pieces(pieces);
        ASSERT_EQ(cut.edges, widened(c.edges)) << describe(pieces);
        ASSERT_EQ(cut.columns, c.columns) << describe(pieces);
    }
}

// The last argument turns each row's name into part of the test name, so names must be unique
// within a table and made of letters, digits and underscores. Literals holding a byte order mark
// are split before a digit, since "\xbf1" would be read as one overlong hex escape. In "signs" the
// ids are 1, 0, 7, 2, 0 and 0, so the vertex count is 7 + 1 = 8.
INSTANTIATE_TEST_SUITE_P(
    loader, accepted,
    ::testing::Values(
        accepted_case{"signs", "+1 -0\n+007 2\n-00 +0\n", {{1, 0}, {7, 2}, {0, 0}}, 8},
        accepted_case{"tabs_and_other_blanks", "1\t2\n\t3\t\t4\t\n5\v6\f\n", {{1, 2}, {3, 4}, {5, 6}}, 7},
        accepted_case{"crlf", "1 2\r\n3 4\r\n\r\n", {{1, 2}, {3, 4}}, 5},
        // A lone CR ends a line, comments included; CR LF is still one break.
        accepted_case{"lone_cr", "# head\r1 2\r3 4\r", {{1, 2}, {3, 4}}, 5},
        accepted_case{"mixed_line_breaks", "1 2\r\n3 4\r5 6\n\r% c\r\n7 8", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 9},
        accepted_case{"byte_order_mark", "\xef\xbb\xbf" "1 2\n", {{1, 2}}, 3},
        accepted_case{"byte_order_mark_before_a_comment", "\xef\xbb\xbf# from a Windows editor\n1 2\n", {{1, 2}}, 3},
        accepted_case{"byte_order_mark_alone", "\xef\xbb\xbf", {}, 0},
        accepted_case{"comments_between_pairs", "# head\n1 2\n% note\n  \t# indented\n3 4\n#\n", {{1, 2}, {3, 4}}, 5},
        accepted_case{"comment_inside_a_split_pair", "1\n# between the ids\n% and again\n2\n", {{1, 2}}, 3},
        accepted_case{"pair_split_across_lines", "1\n\n2 3\n4\n", {{1, 2}, {3, 4}}, 5},
        accepted_case{"several_pairs_on_a_line", "1 2 3 4   5 6\n", {{1, 2}, {3, 4}, {5, 6}}, 7},
        accepted_case{"last_line_without_newline", "1 2\n3 4", {{1, 2}, {3, 4}}, 5},
        accepted_case{"comment_as_last_line_without_newline", "1 2\n# done", {{1, 2}}, 3},
        accepted_case{"leading_zeros", "0007 00\n000000000000000000000000000002147483646 1\n", {{7, 0}, {2147483646, 1}},
                      2147483647},
        // Every width from one digit to ten, each with at least eight bytes after it
        // and at the very end, where fewer are left.
        accepted_case{"every_id_width",
                      "1 22\n333 4444\n55555 666666\n7777777 88888888\n999999999 1234567890\n"
                      "0000000 00000001\n2147483646 7654321\n98 7654321",
                      {{1, 22},
                       {333, 4444},
                       {55555, 666666},
                       {7777777, 88888888},
                       {999999999, 1234567890},
                       {0, 1},
                       {2147483646, 7654321},
                       {98, 7654321}},
                      2147483647},
        accepted_case{"self_and_repeated_pairs", "3 3\n1 2\n1 2\n", {{3, 3}, {1, 2}, {1, 2}}, 4},
        accepted_case{"largest_id", "2147483646 0\n", {{2147483646, 0}}, 2147483647},
        accepted_case{"banner_text_after_the_first_line", "1 2\n%%MatrixMarket matrix\n", {{1, 2}}, 3},
        accepted_case{"banner_text_after_a_pair_on_the_first_line", "1 2 %%MatrixMarket matrix\n", {{1, 2}}, 3},
        accepted_case{"hash_comment_on_the_first_line", "#%%MatrixMarket\n1 2\n", {{1, 2}}, 3},
        accepted_case{"percent_comment_on_the_first_line", "%%Matrix Market\n1 2\n", {{1, 2}}, 3},
        accepted_case{"empty", "", {}, 0},
        accepted_case{"blanks_only", " \n\t\r\n\n", {}, 0},
        accepted_case{"comments_only", "# a\n% b\n", {}, 0},
        // A comment may follow the values of a line.
        accepted_case{"comment_after_a_pair", "1 2 # why\n3 4\t% and why not\r\n5 6 #\n", {{1, 2}, {3, 4}, {5, 6}}, 7},
        accepted_case{"comment_after_half_a_pair", "1 # first\n2 % second\n", {{1, 2}}, 3},
        accepted_case{"comment_after_a_weight", "1 2 0.5 # w\n2 3 0.25 %\n", {{1, 2}, {2, 3}}, 4, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines of three values or more, each line one edge, and files whose lines mix counts.
INSTANTIATE_TEST_SUITE_P(
    columns, accepted,
    ::testing::Values(
        accepted_case{"weights_of_every_form", "1 2 0.5\n2 3 -1e-3\n3 1 7\n0 3 -2\n4 0 1E+300\n",
                      {{1, 2}, {2, 3}, {3, 1}, {0, 3}, {4, 0}}, 5, 3},
        accepted_case{"weights_that_are_no_number", "0 1 red\n1 2 blue\n", {{0, 1}, {1, 2}}, 3, 3},
        // Weights past the largest id, and a weight that is the largest id of all.
        accepted_case{"weights_out_of_the_id_range", "0 1 99999999999\n1 2 2147483646\n", {{0, 1}, {1, 2}}, 3, 3},
        accepted_case{"konect_weighted_and_timed", "% sym positive\n% 3 3 3\n1 2 1 1234567890\n2 3 1 1234567891\n3 1 4 1234567999\n",
                      {{1, 2}, {2, 3}, {3, 1}}, 4, 4},
        accepted_case{"four_integer_columns", "0 1 2 3\n4 5 6 7\n", {{0, 1}, {4, 5}}, 6, 4},
        accepted_case{"blank_and_comment_lines_between", "0 1 5\n\n# c\n  \n1 2 5\r\n", {{0, 1}, {1, 2}}, 3, 3},
        accepted_case{"tabs_and_no_final_newline", "0\t1\t0.5\n1\t2\t0.5", {{0, 1}, {1, 2}}, 3, 3},
        accepted_case{"five_columns", "0 1 a b c\n1 2 d e f\n2 3 g h i\n", {{0, 1}, {1, 2}, {2, 3}}, 4, 5},
        accepted_case{"one_line_of_three_is_no_sign_of_columns", "0 1 2 3 4 5\n", {{0, 1}, {2, 3}, {4, 5}}, 6},
        // Lines that mix counts are pairs across lines, as they always were.
        accepted_case{"three_then_two", "1 2 3\n4 5 6\n7 8\n9 10\n", {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}, 11},
        accepted_case{"three_then_one", "1 2 3\n4\n", {{1, 2}, {3, 4}}, 5},
        accepted_case{"two_then_three", "1 2\n3 4 5\n6\n", {{1, 2}, {3, 4}, {5, 6}}, 7},
        accepted_case{"three_then_five", "1 2 3\n4 5 6 7 8\n", {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 9},
        accepted_case{"lines_of_one", "1\n2\n3\n4\n", {{1, 2}, {3, 4}}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// MatrixMarket coordinate files: 1-based entries, the rows giving the vertex count.
INSTANTIATE_TEST_SUITE_P(
    matrix_market, accepted,
    ::testing::Values(
        accepted_case{"pattern_general", "%%MatrixMarket matrix coordinate pattern general\n% a comment\n5 5 3\n1 2\n2 3\n3 3\n",
                      {{0, 1}, {1, 2}, {2, 2}}, 5},
        accepted_case{"real_symmetric", "%%MatrixMarket matrix coordinate real symmetric\n4 4 2\n2 1 0.5\n4 3 -1e3\n",
                      {{1, 0}, {3, 2}}, 4},
        accepted_case{"integer_with_blank_lines_and_crlf",
                      "%%MatrixMarket matrix coordinate integer general\r\n%\r\n\r\n3 3 2\r\n\r\n1 3 7\r\n3 1 -7\r\n",
                      {{0, 2}, {2, 0}}, 3},
        accepted_case{"complex_hermitian", "%%MatrixMarket matrix coordinate complex hermitian\n3 3 2\n2 1 1.0 -2.0\n3 3 4 0\n",
                      {{1, 0}, {2, 2}}, 3},
        accepted_case{"skew_symmetric", "%%MatrixMarket matrix coordinate real skew-symmetric\n2 2 1\n2 1 -1\n", {{1, 0}}, 2},
        accepted_case{"no_entries", "%%MatrixMarket matrix coordinate pattern symmetric\n3 3 0\n", {}, 3},
        accepted_case{"any_case_indented_short_banner", "  %matrixmarket MATRIX Coordinate Pattern GENERAL\n2 2 1\n2 2\n", {{1, 1}}, 2},
        accepted_case{"after_a_byte_order_mark", "\xef\xbb\xbf%%MatrixMarket matrix coordinate pattern general\n2 2 1\n1 2\n",
                      {{0, 1}}, 2},
        accepted_case{"comments_after_entries", "%%MatrixMarket matrix coordinate pattern general\n3 3 2 % size\n1 2 # one\n2 3\n",
                      {{0, 1}, {1, 2}}, 3},
        accepted_case{"largest_index", "%%MatrixMarket matrix coordinate pattern general\n2147483647 2147483647 1\n2147483647 1\n",
                      {{2147483646, 0}}, 2147483647},
        accepted_case{"extra_banner_words_and_no_final_newline", "%%MatrixMarket matrix coordinate pattern general extra\n2 2 1\n1 2",
                      {{0, 1}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that must be refused. It is run through the plain and the wide parser alike, except where
// the message quotes the plain id range.
struct refused_case {
    const char* name;
    std::string text;
    std::string message;
};

void PrintTo(const refused_case& c, std::ostream* os) { *os << c.name; }

// Separate from the accepted fixture because the parameter type differs; it too holds no state of
// its own.
class refused : public ::testing::TestWithParam<refused_case> {};

TEST_P(refused, names_the_line_whole_and_in_pieces) {
    const refused_case& c = GetParam();
    // The lambda drops the parsed list on purpose: failure_of looks only at whether input_error
    // was thrown and what it says.
    EXPECT_EQ(failure_of([&] { parse_edge_list(c.text, source); }), c.message);
    // An error must stay the same when the text after it has not arrived yet, and when the bad
    // token itself comes in several feeds.
    for (const auto& pieces : ways_to_cut(c.text))
        ASSERT_EQ(failure_of([&] { parse_pieces(pieces); }), c.message) << describe(pieces);
}

// The same refusals from the wide reading, but for ids out of an int's range, which
// have a table of their own below.
TEST_P(refused, names_the_same_line_when_read_wide) {
    const refused_case& c = GetParam();
    // The range is matched as text, so a change to that wording must be made here too, or the wide
    // parser would be held to the limit of the plain one. Other range messages, such as "row index
    // 4 is out of range (1 to 3)", do not match and are still compared.
    if (c.message.find("(0 to 2147483646)") != std::string::npos) return;  // the plain reading's range
    EXPECT_EQ(failure_of([&] { parse_wide_edge_list(c.text, source); }), c.message);
    for (const auto& pieces : ways_to_cut(c.text))
        ASSERT_EQ(failure_of([&] { parse_wide_pieces(pieces); }), c.message) << describe(pieces);
}

// Messages quote at most 40 bytes of a token and then add "...". These 40 alone are quoted in
// full, while the same 40 followed by "yz" are cut.
const std::string forty_x(40, 'x');
// Makes numbers longer than the quoted part: "1" with these zeros is 61 digits, of which the
// message shows the 1 and 39 zeros. The table of the wide reading uses it as well.
const std::string sixty_zeros(60, '0');

INSTANTIATE_TEST_SUITE_P(
    loader, refused,
    ::testing::Values(
        refused_case{"word", "1 2\nabc 3\n", "g.txt:2: expected a vertex id, found 'abc'"},
        refused_case{"comma", "1,2\n", "g.txt:1: expected a vertex id, found '1,2'"},
        refused_case{"decimal_point", "1 2\r\n3 4\r\n1.5 2\r\n", "g.txt:3: expected a vertex id, found '1.5'"},
        refused_case{"comment_sign_inside_a_token", "1 2#why\n", "g.txt:1: expected a vertex id, found '2#why'"},
        refused_case{"sign_alone", "1 2\n3 +\n", "g.txt:2: expected a vertex id, found '+'"},
        refused_case{"sign_alone_at_the_end", "1 -", "g.txt:1: expected a vertex id, found '-'"},
        refused_case{"two_signs", "+-1 2\n", "g.txt:1: expected a vertex id, found '+-1'"},
        refused_case{"digits_then_junk", "12ab 3\n", "g.txt:1: expected a vertex id, found '12ab'"},
        // Lines shaped like the common one, with room for eight bytes after each id.
        refused_case{"junk_after_seven_digits", "1234567x 2\n3 4\n", "g.txt:1: expected a vertex id, found '1234567x'"},
        refused_case{"colon_after_digits", "12: 3\n4 5\n", "g.txt:1: expected a vertex id, found '12:'"},
        refused_case{"question_mark_after_digits", "1 2\n3 45?\n6 7\n", "g.txt:2: expected a vertex id, found '45?'"},
        refused_case{"high_byte_after_digits", "1 2\n34\xfa 5\n6 7\n", "g.txt:2: expected a vertex id, found '34\\xfa'"},
        refused_case{"control_byte", "1 2\n\n\x01 3\n", "g.txt:3: expected a vertex id, found '\\x01'"},
        refused_case{"nul_byte", std::string("1 2\n3 4\0\n", 9), "g.txt:2: expected a vertex id, found '4\\x00'"},
        refused_case{"high_bytes", "7 \xff\xfe\n", "g.txt:1: expected a vertex id, found '\\xff\\xfe'"},
        refused_case{"backslash", "a\\b 1\n", "g.txt:1: expected a vertex id, found 'a\\x5cb'"},
        // Only one mark, and only at the very start, is skipped.
        refused_case{"byte_order_mark_later", "1 2\n\xef\xbb\xbf" "3 4\n", "g.txt:2: expected a vertex id, found '\\xef\\xbb\\xbf3'"},
        refused_case{"byte_order_mark_twice", "\xef\xbb\xbf\xef\xbb\xbf" "1 2\n", "g.txt:1: expected a vertex id, found '\\xef\\xbb\\xbf1'"},
        refused_case{"byte_order_mark_cut_short", "\xef\xbb" "1 2\n", "g.txt:1: expected a vertex id, found '\\xef\\xbb1'"},
        refused_case{"byte_order_mark_cut_short_at_the_end", "\xef\xbb", "g.txt:1: expected a vertex id, found '\\xef\\xbb'"},
        // Line numbers count a lone CR as a break and CR LF as one.
        refused_case{"line_after_lone_crs", "1 2\r\r3 x\r", "g.txt:3: expected a vertex id, found 'x'"},
        refused_case{"line_after_crlf_and_lf", "1 2\r\n\n\r\nx 1\n", "g.txt:4: expected a vertex id, found 'x'"},
        refused_case{"line_after_cr_inside_a_comment", "# a\rb 1\n", "g.txt:2: expected a vertex id, found 'b'"},
        refused_case{"lone_id_after_lone_crs", "1 2\r\r3\r", "g.txt:3: vertex id 3 has no partner"},
        refused_case{"long_token_cut", "1 2\n" + forty_x + "yz 1\n",
                     "g.txt:2: expected a vertex id, found '" + forty_x + "...'"},
        refused_case{"token_of_exactly_the_shown_length", forty_x + "\n", "g.txt:1: expected a vertex id, found '" + forty_x + "'"},
        refused_case{"long_number_with_junk_at_its_end", sixty_zeros + "z 1\n",
                     "g.txt:1: expected a vertex id, found '" + sixty_zeros.substr(0, 40) + "...'"},
        refused_case{"lone_id_on_a_later_line", "1 2\n3 4\n\n5\n\n# end\n", "g.txt:4: vertex id 5 has no partner"},
        refused_case{"lone_id_written_with_sign", "1 2\n+05", "g.txt:2: vertex id 5 has no partner"},
        refused_case{"lone_id_first", "9\n", "g.txt:1: vertex id 9 has no partner"},
        refused_case{"negative", "-1 2\n", "g.txt:1: vertex id -1 is out of range (0 to 2147483646)"},
        refused_case{"int_max", "0 2147483647\n", "g.txt:1: vertex id 2147483647 is out of range (0 to 2147483646)"},
        refused_case{"int_min", "0\n-2147483648\n", "g.txt:2: vertex id -2147483648 is out of range (0 to 2147483646)"},
        refused_case{"signed_past_the_end", "+2147483647 0\n", "g.txt:1: vertex id +2147483647 is out of range (0 to 2147483646)"},
        refused_case{"too_long_for_an_int", "99999999999999999999 0\n",
                     "g.txt:1: vertex id 99999999999999999999 is out of range (0 to 2147483646)"},
        refused_case{"too_long_cut", "1" + sixty_zeros + " 0\n",
                     "g.txt:1: vertex id 1" + sixty_zeros.substr(0, 39) + "... is out of range (0 to 2147483646)"},
        refused_case{"first_error_wins", "1 2\nx\n-5\n", "g.txt:2: expected a vertex id, found 'x'"}),
    [](const auto& info) { return std::string(info.param.name); });

// What is no id past the second column is an error only when the lines are pairs.
INSTANTIATE_TEST_SUITE_P(
    columns, refused,
    ::testing::Values(
        refused_case{"weight_then_a_line_of_two", "1 2 0.5\n3 4\n", "g.txt:1: expected a vertex id, found '0.5'"},
        refused_case{"weight_then_a_longer_line", "1 2 3\n4 5 0.5\n6 7 8 9\n", "g.txt:2: expected a vertex id, found '0.5'"},
        refused_case{"negative_weight_then_a_shorter_line", "1 2 -3\n4 5\n", "g.txt:1: vertex id -3 is out of range (0 to 2147483646)"},
        refused_case{"one_line_with_a_weight", "0 1 0.5\n", "g.txt:1: expected a vertex id, found '0.5'"},
        refused_case{"id_column_that_is_no_id", "1 2 0.5\nx 3 0.5\n", "g.txt:2: expected a vertex id, found 'x'"},
        refused_case{"second_id_column_out_of_range", "1 2 0.5\n3 -4 0.5\n", "g.txt:2: vertex id -4 is out of range (0 to 2147483646)"},
        refused_case{"mixed_counts_leave_an_id_without_partner", "1 2 3\n4 5 6\n7\n", "g.txt:3: vertex id 7 has no partner"},
        refused_case{"three_then_two_leave_an_id_without_partner", "1 2 3\n4 5\n", "g.txt:2: vertex id 5 has no partner"}),
    [](const auto& info) { return std::string(info.param.name); });

// MatrixMarket files this program does not read, and entries that disagree with the
// size line or the field.
INSTANTIATE_TEST_SUITE_P(
    matrix_market, refused,
    ::testing::Values(
        refused_case{"array", "%%MatrixMarket matrix array real general\n2 2\n1\n0\n0\n1\n",
                     "g.txt:1: a MatrixMarket array (a dense matrix) lists no edges: only the coordinate format is read"},
        refused_case{"vector", "%%MatrixMarket vector coordinate real general\n",
                     "g.txt:1: expected a MatrixMarket banner such as '%%MatrixMarket matrix coordinate pattern general', "
                     "found '%%MatrixMarket vector coordinate real ge...'"},
        refused_case{"banner_alone", "%%MatrixMarket",
                     "g.txt:1: expected a MatrixMarket banner such as '%%MatrixMarket matrix coordinate pattern general', "
                     "found '%%MatrixMarket'"},
        refused_case{"unknown_field", "%%MatrixMarket matrix coordinate quaternion general\n",
                     "g.txt:1: unknown MatrixMarket field 'quaternion' (pattern, integer, real or complex)"},
        refused_case{"unknown_symmetry", "%%MatrixMarket matrix coordinate real upper\n",
                     "g.txt:1: unknown MatrixMarket symmetry 'upper' (general, symmetric, skew-symmetric or hermitian)"},
        refused_case{"no_size_line", "%%MatrixMarket matrix coordinate pattern general\n% only comments\n",
                     "g.txt:1: a MatrixMarket banner with no size line 'rows columns entries' after it"},
        refused_case{"size_line_of_two", "%%MatrixMarket matrix coordinate pattern general\n3 3\n1 2\n",
                     "g.txt:2: expected the MatrixMarket size line 'rows columns entries', found 2 values"},
        refused_case{"size_line_of_four", "%%MatrixMarket matrix coordinate pattern general\n3 3 1 1\n1 2\n",
                     "g.txt:2: expected the MatrixMarket size line 'rows columns entries', found 4 values"},
        refused_case{"size_that_is_no_number", "%%MatrixMarket matrix coordinate pattern general\n3 3.0 1\n",
                     "g.txt:2: expected the MatrixMarket size line 'rows columns entries', found '3.0'"},
        refused_case{"not_square", "%%MatrixMarket matrix coordinate pattern general\n3 4 1\n1 2\n",
                     "g.txt:2: a MatrixMarket matrix of 3 rows and 4 columns: only a square one is read as a graph"},
        refused_case{"too_many_rows", "%%MatrixMarket matrix coordinate pattern general\n2147483648 2147483648 0\n",
                     "g.txt:2: a MatrixMarket matrix of 2147483648 rows: at most 2147483647 vertices are read"},
        // Sizes past any count are named as written, by either reading.
        refused_case{"size_past_any_count", "%%MatrixMarket matrix coordinate pattern general\n3 99999999999999999999 1\n",
                     "g.txt:2: a MatrixMarket matrix of 3 rows and 99999999999999999999 columns: only a square one is read as a graph"},
        refused_case{"entries_past_any_count", "%%MatrixMarket matrix coordinate pattern general\n3 3 9223372036854775808\n1 2\n",
                     "g.txt:2: the size line gives 9223372036854775808 entries, but the file holds 1"},
        refused_case{"more_entries_than_the_size_line_gives", "%%MatrixMarket matrix coordinate pattern general\n3 3 1\n1 2\n2 3\n",
                     "g.txt:4: more entries than the 1 the size line gives"},
        refused_case{"fewer_entries_than_the_size_line_gives", "%%MatrixMarket matrix coordinate pattern general\n% c\n3 3 3\n1 2\n2 3\n",
                     "g.txt:3: the size line gives 3 entries, but the file holds 2"},
        refused_case{"row_past_the_size", "%%MatrixMarket matrix coordinate pattern general\n3 3 2\n1 2\n4 1\n",
                     "g.txt:4: row index 4 is out of range (1 to 3)"},
        refused_case{"column_zero", "%%MatrixMarket matrix coordinate pattern general\n3 3 1\n1 0\n",
                     "g.txt:3: column index 0 is out of range (1 to 3)"},
        refused_case{"negative_row", "%%MatrixMarket matrix coordinate pattern general\n3 3 1\n-1 1\n",
                     "g.txt:3: row index -1 is out of range (1 to 3)"},
        refused_case{"row_that_is_no_number", "%%MatrixMarket matrix coordinate real general\n3 3 1\n1.0 1 2\n",
                     "g.txt:3: expected a row index, found '1.0'"},
        refused_case{"value_missing", "%%MatrixMarket matrix coordinate real general\n3 3 2\n1 2 0.5\n2 3\n",
                     "g.txt:4: expected 3 values (row, column, value), found 2"},
        refused_case{"value_where_there_is_none", "%%MatrixMarket matrix coordinate pattern symmetric\n3 3 1\n2 1 1\n",
                     "g.txt:3: expected 2 values (row, column), found 3"},
        refused_case{"complex_with_one_value", "%%MatrixMarket matrix coordinate complex general\n3 3 1\n2 1 1\n",
                     "g.txt:3: expected 4 values (row, column, real part, imaginary part), found 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files on disk, in a directory of their own.
class reader : public ::testing::Test {
protected:
    // Runs before each test, so no test sees the files of another. A failed assertion here skips
    // the test body, but TearDown still runs.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ecc-loader-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer,
        // and pattern holds the real path only after the call succeeds.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error_code remove_all reports trouble instead of throwing, so a failed cleanup
        // does not turn a passing test into a failing one.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // Returns the full path for the readers to open. As a member it hides the system call of the
    // same name inside these tests, which is why they spell that one ::write.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out. Binary mode and a std::string keep each byte as
        // given, NULs and CRs included.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Empty until SetUp has made the directory; all files and links of a test go below it so that
    // one remove_all clears them.
    std::filesystem::path dir_;
};

// 4194304 bytes. The tests below size their texts by it to put a boundary at a chosen spot; should
// it stop matching the reader, the comparisons could still pass while no longer testing that spot.
constexpr std::size_t block = std::size_t{4} << 20;  // the reader's block size

// Parses each text twice, once whole in memory and once from a file in blocks, and compares the
// results, so no expected pairs need to be written out for megabytes of input.
TEST_F(reader, pieces_cut_by_blocks_give_what_the_whole_text_gives) {
    struct {
        const char* name;
        // In the first case block - 3 blanks leave room for "123" in the first block, and "456"
        // comes with the second; the id must still be 123456. In the second case the comment
        // starts at byte 4 and runs past the first block's end, so the reader must remember that
        // it is inside one.
        std::string text;
    } const cases[] = {
        {"token_across_a_block_end", std::string(block - 3, ' ') + "123456 7\n8 9\n"},
        {"comment_across_a_block_end", "1 2\n#" + std::string(block, 'c') + "\n3 4\n"},
        {"line_longer_than_two_blocks", [] {
             std::string text;
             // The tab keeps everything on one line of at least 2 * 4194304 + 100 = 8388708 bytes.
             // Each round adds two ids, so none is left without a partner, and a single line is
             // read as pairs however many values it has.
             for (int i = 0; text.size() < 2 * block + 100; ++i)
                 text += std::to_string(i % 1000) + ' ' + std::to_string(i % 777) + '\t';
             return text + "\n";
         }()},
    };
    for (const auto& c : cases) {
        const edge_list expected = parse_edge_list(c.text, source);
        std::vector<std::uint64_t> reported;
        // The callback gets the bytes done so far and the size of the file. The total must be
        // right in every call, not just in the last.
        const edge_list got = read_edge_list(write("g.txt", c.text), [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, c.text.size()) << c.name;
            reported.push_back(done);
        });
        EXPECT_EQ(got.edges, expected.edges) << c.name;
        EXPECT_EQ(got.vertex_num, expected.vertex_num) << c.name;
        // Must be an ASSERT: back() below is undefined on an empty vector, so the test may not go
        // on without a report.
        ASSERT_FALSE(reported.empty()) << c.name;
        // Equal neighbours are allowed: progress may stand still between two reports but not go
        // back.
        EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end())) << c.name;
        // The last report must reach the full size, or a display fed by it would stop short of the
        // end.
        EXPECT_EQ(reported.back(), c.text.size()) << c.name;
    }
}

TEST_F(reader, reads_a_pipe_to_its_end_with_no_size_to_count_against) {
    const std::string text = "1 2\n3 4\n";
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0) << std::strerror(errno);
    // The eight bytes fit in the pipe's buffer, so writing them before anyone reads cannot block.
    // The write end must be closed before the read starts, since the reader sees the end of the
    // data only when no writer is left.
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    std::vector<std::uint64_t> totals;
    std::uint64_t last_done = 0;
    // This overload takes an open descriptor and the name to use in messages. The test closes the
    // descriptor itself afterwards, so it stays the caller's.
    const edge_list got = read_edge_list(ends[0], "standard input", [&](std::uint64_t done, std::uint64_t total) {
        totals.push_back(total);
        last_done = done;
    });
    ::close(ends[0]);
    // The parentheses around the braced list keep the macro from taking its commas as argument
    // separators.
    EXPECT_EQ(got.edges, (pairs{{1, 2}, {3, 4}}));
    EXPECT_EQ(last_done, text.size());
    // Compares with as many zeros as there were reports, so 0 stands for an unknown size. With no
    // reports this would hold trivially; the check of last_done above rules that out.
    EXPECT_EQ(totals, std::vector<std::uint64_t>(totals.size(), 0)) << "a pipe has no size";

    // The array can be used again because both ends of the first pipe are closed by now.
    ASSERT_EQ(::pipe(ends), 0) << std::strerror(errno);
    ASSERT_EQ(::write(ends[1], "1 x\n", 4), 4);
    ::close(ends[1]);
    // With no path to quote, the message must begin with the name passed in.
    EXPECT_EQ(failure_of([&] { read_edge_list(ends[0], "standard input"); }),
              "standard input:1: expected a vertex id, found 'x'");
    ::close(ends[0]);
}

TEST_F(reader, names_the_file_in_parse_errors) {
    const std::string path = write("bad.txt", "1 2\n3 x\n");
    // The prefix is the path exactly as it was passed, directory included, and not just the file
    // name.
    EXPECT_EQ(failure_of([&] { read_edge_list(path); }), path + ":2: expected a vertex id, found 'x'");
}

TEST_F(reader, reports_what_keeps_it_from_the_file) {
    const std::string missing = (dir_ / "missing.txt").string();
    // The expected reason comes from strerror as well, so the test does not depend on the wording
    // of the C library.
    EXPECT_EQ(failure_of([&] { read_edge_list(missing); }), "cannot open " + missing + ": " + std::strerror(ENOENT));

    const std::string directory = (dir_ / "sub").string();
    std::filesystem::create_directory(directory);
    // On Linux a directory can be opened for reading and only the read fails, yet the message
    // expected is "cannot open", the same form as for a missing file.
    EXPECT_EQ(failure_of([&] { read_edge_list(directory); }), "cannot open " + directory + ": " + std::strerror(EISDIR));

    // Root passes over permission bits, so the file would open and there would be no error to look
    // at.
    if (::geteuid() != 0) {
        // Removing a file needs rights on its directory, not on the file, so TearDown can still
        // delete this one after its mode is set to 0.
        const std::string locked = write("locked.txt", "1 2\n");
        ::chmod(locked.c_str(), 0);
        EXPECT_EQ(failure_of([&] { read_edge_list(locked); }), "cannot open " + locked + ": " + std::strerror(EACCES));
    }
}

TEST_F(reader, reports_a_failing_read) {
    // Opening the process's own memory works; reading from address 0 fails with EIO.
    if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
    // The link gives the test a path of its own to look for in the message. Removing the directory
    // later removes the link and not what it points to.
    const std::string link = (dir_ / "mem").string();
    std::filesystem::create_symlink("/proc/self/mem", link);
    // The wording is "cannot read" here, since opening succeeded. A failed read must not pass for
    // the end of the file, which would give an empty list without an error.
    EXPECT_EQ(failure_of([&] { read_edge_list(link); }), "cannot read " + link + ": " + std::strerror(EIO));
}

// ---- gzip ---------------------------------------------------------------------

using ecc::testing::gzipped;

// Works like parse_pieces but goes through edge_list_reader, which takes the bytes of a file as
// they are, gzip or plain text, where the parser takes text only.
edge_list read_bytes_in_pieces(const std::vector<std::string>& pieces) {
    edge_list_reader reader(source);
    for (const auto& piece : pieces) reader.feed(piece);
    return reader.finish();
}

TEST(gzip, gives_what_the_text_gives_however_the_bytes_are_cut) {
    // The comment line is 11 bytes, so the split at 15 falls after "0 1 " and the second member
    // begins with "0.5". The parser must see one unbroken text across the two; editing this string
    // moves that point.
    const std::string text = "# weighted\n0 1 0.5\n1 2 0.25\n2 3 1\n";
    const edge_list expected = parse_edge_list(text, source);
    // Two members too, meeting inside a line.
    for (const std::string& bytes : {gzipped(text), gzipped(text.substr(0, 15)) + gzipped(text.substr(15))}) {
        // The cuts are made in the compressed bytes, so they fall inside the header, the data, the
        // trailer and the join of the two members. The cut after one byte also parts the two bytes
        // that mark a gzip file.
        for (const auto& pieces : ways_to_cut(bytes)) {
            const edge_list got = read_bytes_in_pieces(pieces);
            ASSERT_EQ(got.edges, expected.edges) << describe(pieces);
            ASSERT_EQ(got.vertex_num, expected.vertex_num) << describe(pieces);
            ASSERT_EQ(got.columns, 3) << describe(pieces);
        }
    }
}

TEST(gzip, plain_text_goes_through_the_same_reader) {
    // The last text starts with the first byte of the gzip mark but not the second, so it must be
    // read as text. The empty text and the single "0" end before two bytes have arrived.
    for (const std::string text : {"", "0", "0 1\n", "\x1f 1\n"}) {
        // Holds both readers to the same outcome instead of spelling it out: "" from both for the
        // texts they accept, and the same message for a lone id or a bad token.
        EXPECT_EQ(failure_of([&] { read_bytes_in_pieces({text}); }), failure_of([&] { parse_edge_list(text, source); }))
            << text;
    }
    // The first byte alone is too little to tell text from gzip, so the reader has to keep it and
    // give it to the parser once the rest comes.
    EXPECT_EQ(read_bytes_in_pieces({"0", " 1\n"}).edges, (pairs{{0, 1}}));
}

TEST(gzip, every_cut_is_one_clear_error) {
    const std::string bytes = gzipped("0 1\n1 2\n2 3\n");
    // Starts at 2 because a shorter prefix lacks the full mark and counts as text, and stops
    // before the full length, which is a valid file. The last lengths cut only the 8-byte trailer:
    // all the text is there by then, but the file must still be refused.
    for (std::size_t length = 2; length < bytes.size(); ++length)
        ASSERT_EQ(failure_of([&] { read_bytes_in_pieces({bytes.substr(0, length)}); }), "g.txt is a gzip file cut short")
            << length << " of " << bytes.size() << " bytes";
}

TEST(gzip, damage_and_what_follows_the_data_are_named) {
    const std::string bytes = gzipped("0 1\n1 2\n2 3\n");
    // Counts from the end, starting at 1 for the last byte. The XOR with a nonzero value is sure
    // to change the byte, whatever it held.
    const auto flipped = [&](std::size_t from_end) {
        std::string damaged = bytes;
        damaged[damaged.size() - from_end] = static_cast<char>(damaged[damaged.size() - from_end] ^ 0x55);
        return damaged;
    };
    // A gzip member ends with four bytes of checksum and four of length, so flipping 8 from the
    // end damages the first and 4 from the end the second. Byte 2 holds the compression method.
    // Trailing bytes that begin like another member get the header error, others the one about
    // data after the end.
    struct {
        const char* name;
        std::string bytes;
        std::string message;
    } const cases[] = {
        {"checksum", flipped(8), "g.txt is not a valid gzip file: incorrect data check"},
        {"length", flipped(4), "g.txt is not a valid gzip file: incorrect length check"},
        {"method", bytes.substr(0, 2) + '\x07' + bytes.substr(3), "g.txt is not a valid gzip file: unknown compression method"},
        {"text_after_the_end", bytes + "4 5\n", "g.txt is not a valid gzip file: unexpected data after the end of the compressed stream"},
        {"zeros_after_the_end", bytes + std::string(4, '\0'),
         "g.txt is not a valid gzip file: unexpected data after the end of the compressed stream"},
        {"a_second_member_that_is_no_gzip", bytes + std::string("\x1f\x00junk", 6), "g.txt is not a valid gzip file: incorrect header check"},
        {"parse_error_inside", gzipped("0 1\n1 x\n"), "g.txt:2: expected a vertex id, found 'x'"},
    };
    for (const auto& c : cases) {
        // Damage at the end may arrive long after the pairs were decompressed, or in the same
        // piece; either way the message must be the same. For the error inside the compressed
        // text, the line is counted in the decompressed text.
        for (const auto& pieces : ways_to_cut(c.bytes))
            ASSERT_EQ(failure_of([&] { read_bytes_in_pieces(pieces); }), c.message) << c.name << ", " << describe(pieces);
    }
}

// What is downloaded but not read is named, with what to do, however the bytes come.
TEST(downloads, archives_and_other_compressions_are_named) {
    std::string tar_header(512, '\0');
    tar_header.replace(0, 8, "g.txt\0\0\0");
    // The replacement is as long as what it replaces, so the bytes behind it stay in place. The
    // explicit length keeps the NUL that ends this form of the mark.
    tar_header.replace(257, 6, std::string("ustar\0", 6));
    std::string gnu_tar_header = tar_header;
    // The GNU form puts two blanks and a NUL after "ustar", which takes eight bytes instead of
    // six.
    gnu_tar_header.replace(257, 8, std::string("ustar  \0", 8));
    // The part shared by the three compression messages; each row puts the format's name before it
    // and the matching command after it.
    const std::string decompress = ", which is not read directly: decompress it first (";
    // Each format needs its full mark: "BZh9" is bzip2, but "BZh" followed by a blank is text with
    // a bad id. The tar mark lies at offset 257, so with one byte per piece the reader must hold
    // back its decision for long, and 300 blanks before an 'x' must still come out as text. The
    // tar inside gzip shows that the decompressed bytes are looked at too.
    struct {
        const char* name;
        std::string bytes;
        std::string message;
    } const cases[] = {
        {"xz", std::string("\xfd" "7zXZ\x00\x00\x04", 8), "g.txt is compressed with xz" + decompress + "xz -dc FILE | ecc -i -)"},
        {"bzip2", "BZh91AY&SY", "g.txt is compressed with bzip2" + decompress + "bzip2 -dc FILE | ecc -i -)"},
        {"zstd", "\x28\xb5\x2f\xfd\x00\x58", "g.txt is compressed with zstd" + decompress + "zstd -dc FILE | ecc -i -)"},
        {"zip", "PK\x03\x04\x14\x00", "g.txt is a zip archive: take the edge list out of it first (unzip FILE)"},
        {"tar", tar_header + "0 1\n", "g.txt is a tar archive: take the edge list out of it first (tar -xf FILE)"},
        {"gnu_tar", gnu_tar_header, "g.txt is a tar archive: take the edge list out of it first (tar -xf FILE)"},
        {"tar_inside_gzip", gzipped(tar_header + "0 1\n"), "g.txt is a tar archive: take the edge list out of it first (tar -xf FILE)"},
        // Text that merely starts like one of them is text.
        {"bzip2_without_its_level", "BZh 1\n", "g.txt:1: expected a vertex id, found 'BZh'"},
        {"text_past_the_tar_magic", std::string(300, ' ') + "x\n", "g.txt:1: expected a vertex id, found 'x'"},
    };
    for (const auto& c : cases) {
        for (const auto& pieces : ways_to_cut(c.bytes))
            ASSERT_EQ(failure_of([&] { read_bytes_in_pieces(pieces); }), c.message) << c.name << ", " << describe(pieces);
    }
}

TEST_F(reader, reads_a_gzip_file_in_blocks_and_counts_its_compressed_bytes) {
    // Enough text for several decompressed pieces, and compressed bytes for two blocks:
    // the ids follow a random walk, which compresses poorly.
    std::string text;
    // The fixed start makes the text the same on each run, so a failure can be repeated.
    std::uint64_t state = 12345;
    while (text.size() < 3 * block) {
        // The unsigned product wraps modulo 2^64, which is well defined. The ids are taken from
        // the higher bits because the lowest bits of such a generator repeat after a few steps.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        text += std::to_string((state >> 33) % 1000000) + ' ' + std::to_string((state >> 13) % 1000000) + '\n';
    }
    const std::string bytes = gzipped(text);
    // Guards the premise of the test: with a block or less of compressed data there would be no
    // block boundary to cross, and the demand for two reports below would lose its ground.
    ASSERT_GT(bytes.size(), block);
    const std::string path = write("g.txt.gz", bytes);
    std::vector<std::uint64_t> reported;
    const edge_list got = read_edge_list(path, [&](std::uint64_t done, std::uint64_t total) {
        // Both numbers count bytes of the file and not of the text, since the decompressed size is
        // not known before the end.
        EXPECT_EQ(total, bytes.size());
        reported.push_back(done);
    });
    // Parsed from memory without gzip, which makes it independent of the decompression under test.
    // The path given here would only show in an error message.
    const edge_list expected = parse_edge_list(text, path);
    EXPECT_EQ(got.edges, expected.edges);
    EXPECT_EQ(got.vertex_num, expected.vertex_num);
    ASSERT_GE(reported.size(), 2u);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), bytes.size());

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0) << std::strerror(errno);
    // Through a pipe there is no file name ending to go by, so the format has to be recognised
    // from the bytes.
    const std::string small = gzipped("0 1\n");
    ASSERT_EQ(::write(ends[1], small.data(), small.size()), static_cast<ssize_t>(small.size()));
    ::close(ends[1]);
    EXPECT_EQ(read_edge_list(ends[0], "standard input").edges, (pairs{{0, 1}}));
    ::close(ends[0]);
}

// ---- the wide reading ----

struct wide_case {
    const char* name;
    std::string text;
    wide_pairs edges;  // empty with a message
    // Comes before columns, so a row that sets columns must first pass "" here, and that still
    // counts as no message.
    std::string message{};
    int columns = 0;
};

void PrintTo(const wide_case& c, std::ostream* os) { *os << c.name; }

class wide : public ::testing::TestWithParam<wide_case> {};

// No separate call parses the text whole: the cuts at 0 and at the end already hand it over in one
// piece next to an empty one.
TEST_P(wide, reads_ids_of_up_to_63_bits_whole_and_in_pieces) {
    const wide_case& c = GetParam();
    for (const auto& pieces : ways_to_cut(c.text)) {
        // A refused row has no list to compare, so the loop goes on to the next cut instead of
        // falling through to a parse that would throw.
        if (!c.message.empty()) {
            ASSERT_EQ(failure_of([&] { parse_wide_pieces(pieces); }), c.message) << describe(pieces);
            continue;
        }
        const wide_edge_list got = parse_wide_pieces(pieces);
        ASSERT_EQ(got.edges, c.edges) << describe(pieces);
        ASSERT_EQ(got.columns, c.columns) << describe(pieces);
    }
}

// The largest id the wide reading takes, itself included. The plain reading stops one short of its
// type's maximum.
constexpr std::int64_t int64_max = 9223372036854775807;

// Counting digits cannot decide the range: 9223372036854775807 and 9223372036854775808 both have
// nineteen, and only the first is accepted, while leading zeros make a valid id longer still. Past
// the second column the range does not apply, so 99999999999999999999 passes as a weight. The
// weight -3 becomes an error once a shorter line turns the text into pairs.
INSTANTIATE_TEST_SUITE_P(
    loader, wide,
    ::testing::Values(
        wide_case{"past_an_int", "2147483647 2147483648\n4294967296 0\n", {{2147483647, 2147483648}, {4294967296, 0}}},
        wide_case{"the_largest_and_signs", "9223372036854775807 +9223372036854775806\n-0 +0\n",
                  {{int64_max, int64_max - 1}, {0, 0}}},
        wide_case{"leading_zeros_before_the_largest", "0000000000009223372036854775807 1\n", {{int64_max, 1}}},
        // Every width from eight digits to nineteen, with eight bytes after each and none.
        wide_case{"every_long_width",
                  "12345678 123456789\n1234567890 12345678901\n123456789012 1234567890123\n"
                  "12345678901234 123456789012345\n1234567890123456 12345678901234567\n"
                  "123456789012345678 1234567890123456789\n7 9223372036854775807",
                  {{12345678, 123456789},
                   {1234567890, 12345678901},
                   {123456789012, 1234567890123},
                   {12345678901234, 123456789012345},
                   {1234567890123456, 12345678901234567},
                   {123456789012345678, 1234567890123456789},
                   {7, int64_max}}},
        wide_case{"columns_of_wide_ids", "10000000000 20000000000 0.5\n20000000000 30000000000 1.5\n",
                  {{10000000000, 20000000000}, {20000000000, 30000000000}}, "", 3},
        wide_case{"a_wide_weight_past_the_ids", "1 2 99999999999999999999\n2 3 7\n", {{1, 2}, {2, 3}}, "", 3},
        wide_case{"one_past_the_largest", "1 9223372036854775808\n", {},
                  "g.txt:1: vertex id 9223372036854775808 is out of range (0 to 9223372036854775807)"},
        wide_case{"twenty_digits", "1 2\n99999999999999999999 0\n", {},
                  "g.txt:2: vertex id 99999999999999999999 is out of range (0 to 9223372036854775807)"},
        wide_case{"far_past_the_largest", "1" + sixty_zeros + " 0\n", {},
                  "g.txt:1: vertex id 1" + sixty_zeros.substr(0, 39) + "... is out of range (0 to 9223372036854775807)"},
        wide_case{"negative", "1 2\n3 -4\n", {}, "g.txt:2: vertex id -4 is out of range (0 to 9223372036854775807)"},
        wide_case{"the_smallest", "-9223372036854775808 1\n", {},
                  "g.txt:1: vertex id -9223372036854775808 is out of range (0 to 9223372036854775807)"},
        wide_case{"negative_weight_then_a_shorter_line", "1 2 -3\n4 5\n", {},
                  "g.txt:1: vertex id -3 is out of range (0 to 9223372036854775807)"},
        wide_case{"lone_wide_id", "1 2\n9223372036854775807\n", {}, "g.txt:2: vertex id 9223372036854775807 has no partner"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(reader, reads_a_wide_gzip_file_and_a_pipe) {
    const std::string text = "# export\n9000000000000000000 3\n3 4294967296\n";
    const std::string path = write("g.txt.gz", gzipped(text));
    // 9000000000000000000 needs 63 bits and 4294967296 is 2^32, so an id narrowed to 32 bits on
    // the way through the reader would show.
    EXPECT_EQ(read_wide_edge_list(path).edges, (wide_pairs{{9000000000000000000, 3}, {3, 4294967296}}));
    EXPECT_EQ(failure_of([&] { read_wide_edge_list(write("bad.txt", "1 2\n-3 4\n")); }),
              dir_.string() + "/bad.txt:2: vertex id -3 is out of range (0 to 9223372036854775807)");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0) << std::strerror(errno);
    // The pipe gets the uncompressed text, so between them the reads of this test cover gzip and
    // plain input, by path and by descriptor.
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    EXPECT_EQ(read_wide_edge_list(ends[0], "standard input").edges.size(), 2u);
    ::close(ends[0]);
}

// ---- relabelling ----

TEST(relabel, numbers_the_ids_named_in_ascending_order) {
    // In the third case the distinct ids in order are 0, 5, 9000000000 and the maximum, so they
    // become 0, 1, 2 and 3, and the pair (9000000000, 5) becomes (2, 1). Pairs keep their order,
    // direction and repeats; only the ids change.
    struct {
        const char* name;
        wide_pairs edges;
        pairs relabelled;
        // The way back from new to old: the entry at index i is the id that vertex i had in the
        // input. It is strictly ascending, with each id once.
        std::vector<std::int64_t> labels;
    } const cases[] = {
        {"none", {}, {}, {}},
        {"one_self_pair", {{int64_max, int64_max}}, {{0, 0}}, {int64_max}},
        {"out_of_order_with_repeats",
         {{9000000000, 5}, {5, 9000000000}, {0, int64_max}, {5, 5}},
         {{2, 1}, {1, 2}, {0, 3}, {1, 1}},
         {0, 5, 9000000000, int64_max}},
        {"already_dense", {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        wide_edge_list list;
        list.edges = c.edges;
        // Set to something other than the default, so the check below shows whether relabelling
        // carries it over.
        list.columns = 3;
        // The list is moved in and not used again; the expectations come from the case itself.
        const relabelled_edges got = relabel(std::move(list));
        EXPECT_EQ(got.list.edges, c.relabelled) << c.name;
        EXPECT_EQ(got.labels, c.labels) << c.name;
        EXPECT_EQ(got.list.vertex_num, static_cast<int>(c.labels.size())) << c.name;
        EXPECT_EQ(got.list.columns, 3) << c.name;
        // Expected even for the empty list and for ids that were dense already, so the flag says
        // that relabelling was done and not that it changed something.
        EXPECT_TRUE(got.list.relabelled) << c.name;
    }
}

// Labels spread every way the sort and the buckets meet them: over all 63 bits, in a few
// tight clusters far apart (most buckets empty, a few full), and dense from 0, with
// repeats; against a plain sort and bisection.
TEST(relabel, agrees_with_a_plain_sort_on_labels_spread_every_way) {
    // Fixed, so each run meets the same labels and a failure can be repeated.
    std::uint64_t state = 99;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Dropping one bit leaves 63, so the conversion to std::int64_t gives no negative label.
        return state >> 1;
    };
    // The second spread puts its labels at 0, 2^60, 2 * 2^60 and 3 * 2^60, each plus 0 to 999: at
    // most 4000 distinct values, all below 2^62. The third has at most 5000. With 40000 draws both
    // are sure to repeat labels.
    const std::function<std::int64_t()> spreads[] = {
        [&] { return static_cast<std::int64_t>(next()); },
        [&] { return static_cast<std::int64_t>((next() % 4) << 60 | (next() % 1000)); },
        [&] { return static_cast<std::int64_t>(next() % 5000); },
    };
    for (std::size_t k = 0; k < std::size(spreads); ++k) {
        wide_edge_list list;
        // C++ does not fix the order in which the two arguments are drawn, so the pairs may differ
        // between compilers. This does no harm, because the expected result is worked out from the
        // list itself.
        for (int i = 0; i < 20000; ++i) list.edges.emplace_back(spreads[k](), spreads[k]());
        std::vector<std::int64_t> expected;
        for (const auto& [u, v] : list.edges) expected.insert(expected.end(), {u, v});
        // std::unique drops only equal neighbours, so the sort must come first.
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        pairs ranked;
        // Each label looked up is present in expected, so lower_bound lands exactly on it, and its
        // index is the new id. With at most 40000 labels the index fits an int.
        const auto rank = [&expected](std::int64_t label) {
            return static_cast<int>(std::lower_bound(expected.begin(), expected.end(), label) - expected.begin());
        };
        // Must be done before the list is moved into relabel below, after which its pairs can no
        // longer be relied on.
        for (const auto& [u, v] : list.edges) ranked.emplace_back(rank(u), rank(v));
        const relabelled_edges got = relabel(std::move(list));
        EXPECT_EQ(got.labels, expected) << "spread " << k;
        // Compared element by element, so a pair that is moved, swapped or dropped fails as surely
        // as a wrong number.
        EXPECT_EQ(got.list.edges, ranked) << "spread " << k;
    }
}

}  // namespace
}  // namespace ecc
