// MatrixMarket coordinate files: the banner's words, then the parser's steps for the
// size line and the entry lines. The banner's words are matched in any case, as the
// format allows; a field or symmetry this file does not know is refused rather than
// guessed at.
#include "input/matrix_market.h"

#include <type_traits>
#include <vector>

#include "input/edge_list.h"
#include "input/token_text.h"

namespace ecc {

namespace {

// The count itself must fit an int too, since finish_matrix_market casts rows_ to one.
constexpr std::int64_t most_rows = 2147483647;  // ids 0 to 2147483646
// Past this a size is held as this and named as written, in both readings alike: the
// plain reading's values stop growing here, and no size this large is read anyway.
constexpr std::int64_t size_cap = 100000000000000000;  // 10^17

// Only ASCII letters change, whatever the locale; other bytes stay as they are.
std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Runs of blanks count as one separator, so leading or trailing blanks give no empty word and a
// blank line gives an empty list.
std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\v' || line[i] == '\f')) ++i;
        std::size_t stop = i;
        while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != '\v' && line[stop] != '\f')
            ++stop;
        if (stop > i) words.push_back(lowered(line.substr(i, stop - i)));
        i = stop;
    }
    return words;
}

}  // namespace

bool is_matrix_market_banner(std::string_view first_line) {
    // 14 is the length of "%%matrixmarket", so no more of a long line is copied. This is a prefix
    // test only: "%MatrixMarketX" passes here and is refused by read_matrix_market_banner, which
    // compares the whole word.
    const std::string head = lowered(first_line.substr(0, 14));
    return head.rfind("%%matrixmarket", 0) == 0 || head.rfind("%matrixmarket", 0) == 0;
}

// Never throws for a bad banner: the reason goes into problem, and the other fields mean something
// only while problem is empty. Words after the fifth are ignored.
matrix_market_banner read_matrix_market_banner(std::string_view first_line) {
    matrix_market_banner banner;
    const std::vector<std::string> words = words_of(first_line);
    if (words.size() < 5 || (words[0] != "%%matrixmarket" && words[0] != "%matrixmarket") || words[1] != "matrix" ||
        (words[2] != "coordinate" && words[2] != "array")) {
        banner.problem = "expected a MatrixMarket banner such as '%%MatrixMarket matrix coordinate pattern general', found '" +
                         printable(first_line) + "'";
        return banner;
    }
    // "array" passes the check above so that it gets this more exact reason.
    if (words[2] == "array") {
        banner.problem = "a MatrixMarket array (a dense matrix) lists no edges: only the coordinate format is read";
        return banner;
    }
    const std::string& field = words[3];
    if (field == "pattern") {
        banner.values_past_indices = 0;
        banner.entry_shape = "row, column";
    } else if (field == "integer" || field == "real") {
        banner.values_past_indices = 1;
        banner.entry_shape = "row, column, value";
    } else if (field == "complex") {
        banner.values_past_indices = 2;
        banner.entry_shape = "row, column, real part, imaginary part";
    } else {
        banner.problem = "unknown MatrixMarket field '" + printable(field) + "' (pattern, integer, real or complex)";
        return banner;
    }
    // The symmetry is checked but not kept, since it changes nothing in how entries are read.
    const std::string& symmetry = words[4];
    if (symmetry != "general" && symmetry != "symmetric" && symmetry != "skew-symmetric" && symmetry != "hermitian")
        banner.problem = "unknown MatrixMarket symmetry '" + printable(symmetry) +
                         "' (general, symmetric, skew-symmetric or hermitian)";
    return banner;
}

// Takes one value of a line. Until size_read_ is set, the values fill the size arrays; after that,
// the first two of a line make an edge. The entry line "3 1 0.5" sets entry_row_ to 2, adds the
// edge (2, 0) and ignores 0.5.
template <typename Id>
void basic_edge_list_parser<Id>::take_matrix_market_value(const token_scan& scan, std::string_view shown) {
    const std::int64_t column = ++line_values_;
    if (!size_read_) {
        // Also keeps the index into the size arrays below within their three slots.
        if (column > 3) return;  // counted, and refused at the line's end
        if (scan.malformed || !scan.has_digit || (scan.negative && scan.value != 0))
            fail_at(line_, "expected the MatrixMarket size line 'rows columns entries', found '" + printable(shown) + "'");
        // A capped size is no longer exact, so its text is kept for messages. The cap lies far
        // above most_rows, so a capped row count is still refused.
        const bool capped = scan.beyond || scan.value >= size_cap;
        size_values_[column - 1] = capped ? size_cap : scan.value;
        size_shown_[column - 1] = capped ? printable(shown) : std::to_string(scan.value);
        return;
    }
    if (column == 1) {
        // Tested before counting, so a surplus entry is refused at its first value, before it can
        // add an edge.
        if (entries_read_ == entries_)
            fail_at(line_, "more entries than the " + size_shown_[2] + " the size line gives");
        ++entries_read_;
    }
    if (column > 2) return;  // a value, ignored; the count is checked at the line's end
    const char* index_name = column == 1 ? "row" : "column";
    if (scan.malformed || !scan.has_digit)
        fail_at(line_, std::string("expected a ") + index_name + " index, found '" + printable(shown) + "'");
    // One bound serves rows and columns, because end_matrix_market_line accepts only square
    // matrices.
    if (scan.negative || scan.value < 1 || scan.value > rows_)
        fail_at(line_, std::string(index_name) + " index " + printable(shown) + " is out of range (1 to " +
                           std::to_string(rows_) + ")");
    // The range check has to come first: with rows_ at most 2147483647, the id is at most
    // 2147483646 and the cast loses nothing, even for an int.
    const Id id = static_cast<Id>(scan.value - 1);
    if (column == 1) {
        entry_row_ = id;
        return;
    }
    result_.edges.emplace_back(entry_row_, id);
}

// Closes a line, given how many values it held. The first line closed here is the size line, and
// setting size_read_ makes each later one an entry line.
template <typename Id>
void basic_edge_list_parser<Id>::end_matrix_market_line(std::int64_t values) {
    if (size_read_) {
        if (values != entry_values_)
            fail_at(line_, "expected " + std::to_string(entry_values_) + " values (" + entry_shape_ + "), found " +
                               std::to_string(values));
        return;
    }
    // The count is checked before size_values_ is used, since a shorter line would leave some of
    // its slots unfilled.
    if (values != 3)
        fail_at(line_, "expected the MatrixMarket size line 'rows columns entries', found " + std::to_string(values) +
                           " values");
    const std::int64_t rows = size_values_[0];
    const std::int64_t columns = size_values_[1];
    // Two different capped sizes compare equal here: 10^18 rows by 10^19 columns are both held as
    // 10^17. They then fail the limit on rows below.
    if (rows != columns)
        fail_at(line_, "a MatrixMarket matrix of " + size_shown_[0] + " rows and " + size_shown_[1] +
                           " columns: only a square one is read as a graph");
    if (rows > most_rows)
        fail_at(line_, "a MatrixMarket matrix of " + size_shown_[0] + " rows: at most 2147483647 vertices are read");
    size_read_ = true;
    // Kept so that a wrong entry count, known only at the end, is reported at the line that gave
    // it.
    size_line_ = line_;
    rows_ = rows;
    entries_ = size_values_[2];
}

template <typename Id>
void basic_edge_list_parser<Id>::finish_matrix_market() {
    if (!size_read_) fail_at(1, "a MatrixMarket banner with no size line 'rows columns entries' after it");
    // Only too few entries can show up here, as take_matrix_market_value has already refused any
    // surplus.
    if (entries_read_ != entries_)
        fail_at(size_line_, "the size line gives " + size_shown_[2] + " entries, but the file holds " +
                                std::to_string(entries_read_));
    // The wide reading keeps no count: only the ids named become vertices.
    if constexpr (std::is_same_v<Id, int>) result_.vertex_num = static_cast<int>(rows_);
}

// The member templates are defined in this source file alone, so both parsers are instantiated
// here for other source files to link against.
template void edge_list_parser::take_matrix_market_value(const token_scan&, std::string_view);
template void edge_list_parser::end_matrix_market_line(std::int64_t);
template void edge_list_parser::finish_matrix_market();
template void wide_edge_list_parser::take_matrix_market_value(const token_scan&, std::string_view);
template void wide_edge_list_parser::end_matrix_market_line(std::int64_t);
template void wide_edge_list_parser::finish_matrix_market();

}  // namespace ecc
