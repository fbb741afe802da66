// Edge-list parsing. The text is a stream of decimal integers separated by white space
// and taken in pairs; line breaks (LF, CR LF or a lone CR) carry no meaning except that
// '#' or '%' where a token would start begins a comment that runs to the end of its
// line, that messages name lines, and that values are counted a line: when every line
// that holds values holds the same number of them, three or more (a weight, a time),
// and there are two such lines or more, each line is one edge, its first two values,
// and what lies past them is never taken as an id. A UTF-8 byte-order mark at the very
// start is skipped. Every id lies in 0 .. 2147483646 (an optional sign is allowed); the
// wide reading, for ids that are labels to be relabelled (relabel.h), takes any id in
// 0 .. 2^63 - 1 instead and keeps no vertex count. A file whose first line is a MatrixMarket banner is read as a coordinate matrix instead
// (matrix_market.h). Anything else is reported by throwing input_error with a
// "SOURCE:LINE: ..." message.
//
// The parser takes the text in pieces split anywhere (even inside a token), so the same
// code serves a file read in fixed blocks, a string in a test and a fuzzer's buffer,
// and memory stays bounded by the pairs kept, however long a line is. Whether the lines
// are pairs or rows of columns is known only at the end, so until then the values are
// kept as pairs, the common reading, and rows of columns are drawn out of them in place.
//
// The two readings are one template over the id type, instantiated for int and int64_t
// in edge_list.cpp: the wide one stands beside the plain one, and the plain one's tuned
// loops compile exactly as they would alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ecc {

class gzip_decoder;

struct edge_list {
    std::vector<std::pair<int, int>> edges;  // as read, in file order
    int vertex_num = 0;                      // largest id read plus 1, 0 without pairs
    // The number of values on every line when each line was read as one edge from its
    // first two (3 or more); 0 when the values were read as pairs. The program says so.
    int columns = 0;
    // The ids are the ranks of labels held elsewhere (relabel.h), not the file's: a
    // refusal for memory then names no largest id.
    bool relabelled = false;
};

// The wide reading's result: ids of up to 63 bits, as read, and no vertex count.
struct wide_edge_list {
    std::vector<std::pair<std::int64_t, std::int64_t>> edges;
    int columns = 0;
};

template <typename Id>
struct list_kind;
template <>
struct list_kind<int> {
    using type = edge_list;
};
template <>
struct list_kind<std::int64_t> {
    using type = wide_edge_list;
};
template <typename Id>
using list_of = typename list_kind<Id>::type;

template <typename Id>
class basic_edge_list_parser {
public:
    explicit basic_edge_list_parser(std::string source_name);

    // Parses the next piece of the text; pieces concatenate. After an input_error the
    // parser is spent.
    void feed(std::string_view piece);
    // Room for the pairs a text of this many bytes can hold at most ("0 0\n" each). Only
    // address space is taken: pages are touched as pairs are stored, and the pairs are
    // never moved as they grow. Skipped where that much address space is not to be had.
    void expect_bytes(std::uint64_t bytes);
    // Ends the input: a token cut by the end of the last piece is taken here, and a
    // pending id without partner is an error here.
    list_of<Id> finish();

private:
    // What is known of a token from the bytes seen so far.
    struct token_scan {
        std::uint64_t length = 0;
        std::int64_t value = 0;  // saturates far past the largest id (and any size)
        bool beyond = false;     // the wide reading: past 2^63 - 1, value saturated there
        bool negative = false;
        bool has_digit = false;
        bool malformed = false;
    };
    static void scan_bytes(token_scan& scan, std::string_view bytes);
    static bool is_id(const token_scan& scan);
    static std::string id_problem(const token_scan& scan, std::string_view shown);

    std::string_view skip_byte_order_mark(std::string_view piece);
    // The bytes of a mark begun but not finished are text after all.
    void end_byte_order_mark();
    void feed_text(std::string_view piece);

    const char* continue_comment(const char* p, const char* end);
    const char* continue_token(const char* p, const char* end);
    void check_banner();
    // Every token but those of the fast paths: an id, a value past the id columns, or
    // a field of a MatrixMarket line.
    void take_token(const token_scan& scan, std::string_view shown);
    void take_id(const token_scan& scan, std::string_view shown);
    // Takes a token of plain digits ending in white space before end, in range, and
    // returns where it ends; nullptr, having taken nothing, for any other token.
    const char* take_plain_id(const char* p, const char* end);
    // The common lines, two plain ids and a line break each, taken whole, as many in a
    // row as there are; returns where the first other line starts (p when there is
    // none), which the token loop then reads.
    const char* take_plain_lines(const char* p, const char* end);
    // Inlined into the token loops: it runs once per id, tens of millions of times.
    [[gnu::always_inline]] inline void add_id(Id id);
    // A line that held values has ended.
    void end_line();
    // Lines of different counts: the values are pairs after all.
    void become_mixed();
    // Every line held columns_ values: one edge a line from the first two.
    void keep_first_two_columns();
    void take_matrix_market_value(const token_scan& scan, std::string_view shown);
    void end_matrix_market_line(std::int64_t values);
    void finish_matrix_market();
    [[noreturn]] void fail_at(std::int64_t line, const std::string& what) const;

    std::string source_name_;
    list_of<Id> result_;
    std::int64_t line_ = 1;  // number of the line being parsed
    bool at_line_start_ = true;  // nothing but blanks so far on this line
    bool mark_checked_ = false;  // the text's first bytes have been compared with the byte-order mark
    std::size_t mark_bytes_ = 0;  // of the mark, matched so far
    bool lf_may_follow_ = false;  // the last piece ended in a CR
    bool in_comment_ = false;
    bool banner_pending_ = false;  // the first line is a comment not yet compared to the banner
    std::string banner_head_;
    bool in_token_ = false;  // the last piece ended inside a token
    token_scan carried_;
    std::string carried_head_;  // the carried token's first bytes, enough to show it
    bool have_pending_ = false;
    Id pending_id_ = 0;
    std::int64_t pending_line_ = 0;

    // Counting values a line, while the lines may still be rows of columns.
    bool ids_only_ = false;  // every token is an id: the reading is settled as pairs
    std::int64_t line_values_ = 0;  // values so far on this line, counted while not ids_only_
    std::int64_t columns_ = 0;  // values on each line so far; 0 before the first line of values
    bool mixed_ = false;  // lines of different counts seen
    bool several_lines_ = false;  // more than one line of values, all of columns_
    // The first value past the second column that is no id: an error only if the values
    // turn out to be pairs.
    bool has_deferred_ = false;
    std::int64_t deferred_line_ = 0;
    std::string deferred_message_;

    // A MatrixMarket coordinate file, once its banner is read.
    bool matrix_market_ = false;
    std::int64_t entry_values_ = 0;  // values an entry line holds: row, column and the field's
    std::string entry_shape_;        // those values named, for messages
    bool size_read_ = false;
    std::int64_t size_line_ = 0;
    std::int64_t rows_ = 0;
    std::int64_t entries_ = 0;  // announced by the size line
    std::int64_t entries_read_ = 0;
    std::int64_t size_values_[3] = {0, 0, 0};  // capped alike in both readings
    std::string size_shown_[3];  // each as messages name it
    Id entry_row_ = 0;  // 0-based, of the entry line being read
};

using edge_list_parser = basic_edge_list_parser<int>;
using wide_edge_list_parser = basic_edge_list_parser<std::int64_t>;

// Parses a whole text held in memory.
edge_list parse_edge_list(std::string_view text, const std::string& source_name);
wide_edge_list parse_wide_edge_list(std::string_view text, const std::string& source_name);

// The bytes of a file, plain text or gzip-compressed (told by its first two bytes, not
// by its name), in pieces split anywhere; the text is handed to the parser piece by
// piece, never held whole. Messages name the file as source_name. What people download
// but this does not read is named with what to do instead: data compressed otherwise
// (xz, bzip2, zstd), a zip archive, and a tar archive (plain or inside gzip), as
// SuiteSparse and KONECT ship their files.
template <typename Id>
class basic_edge_list_reader {
public:
    explicit basic_edge_list_reader(std::string source_name);
    ~basic_edge_list_reader();
    basic_edge_list_reader(const basic_edge_list_reader&) = delete;
    basic_edge_list_reader& operator=(const basic_edge_list_reader&) = delete;

    // The file's size, when known, for the parser's room.
    void expect_bytes(std::uint64_t bytes);
    void feed(std::string_view bytes);
    list_of<Id> finish();

private:
    void start(std::string_view first_bytes);
    void take_text(std::string_view text);
    void check_text_head();

    std::string source_name_;
    basic_edge_list_parser<Id> parser_;
    std::uint64_t expected_bytes_ = 0;
    bool started_ = false;
    std::string head_;  // the first bytes, until they tell what the file is
    std::unique_ptr<gzip_decoder> gzip_;  // null for plain text
    bool text_checked_ = false;
    std::string text_head_;  // the text's first bytes, until they tell whether it is a tar archive
};

using edge_list_reader = basic_edge_list_reader<int>;
using wide_edge_list_reader = basic_edge_list_reader<std::int64_t>;

// Reads and parses the file at path in large blocks, plain or gzip-compressed; messages
// name the file as path.
// progress, when set, is told the bytes read so far and the file's size after every
// block, both as stored (compressed, for a gzip file); the size is 0, unknown, for what is not a regular file (a pipe, a terminal).
// Throws input_error when the file cannot be opened or read.
using read_progress = std::function<void(std::uint64_t bytes_read, std::uint64_t bytes_total)>;
edge_list read_edge_list(const std::string& path, const read_progress& progress = {});
// The same from an open descriptor (standard input), read to its end and left open;
// messages name it as name.
edge_list read_edge_list(int fd, const std::string& name, const read_progress& progress = {});
// The wide reading of the same.
wide_edge_list read_wide_edge_list(const std::string& path, const read_progress& progress = {});
wide_edge_list read_wide_edge_list(int fd, const std::string& name, const read_progress& progress = {});

}  // namespace ecc
