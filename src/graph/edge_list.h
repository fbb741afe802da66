// Edge-list parsing. The text is a stream of decimal integers separated by white space
// and taken in pairs; line breaks (LF, CR LF or a lone CR) carry no meaning except that
// a line whose first non-blank character is '#' or '%' is a comment, and that messages
// name lines. A UTF-8 byte-order mark at the very start is skipped. Every
// id lies in 0 .. 2147483646 (an optional sign is allowed). A file whose first line is
// a MatrixMarket banner is refused rather than misread. Anything else is reported by
// throwing input_error with a "SOURCE:LINE: ..." message.
//
// The parser takes the text in pieces split anywhere (even inside a token), so the same
// code serves a file read in fixed blocks, a string in a test and a fuzzer's buffer,
// and memory stays bounded by the pairs kept, however long a line is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ecc {

struct edge_list {
    std::vector<std::pair<int, int>> edges;  // as read, in file order
    int vertex_num = 0;                      // largest id read plus 1, 0 without pairs
};

class edge_list_parser {
public:
    explicit edge_list_parser(std::string source_name);

    // Parses the next piece of the text; pieces concatenate. After an input_error the
    // parser is spent.
    void feed(std::string_view piece);
    // Room for the pairs a text of this many bytes can hold at most ("0 0\n" each). Only
    // address space is taken: pages are touched as pairs are stored, and the pairs are
    // never moved as they grow. Skipped where that much address space is not to be had.
    void expect_bytes(std::uint64_t bytes);
    // Ends the input: a token cut by the end of the last piece is taken here, and a
    // pending id without partner is an error here.
    edge_list finish();

private:
    // What is known of a token from the bytes seen so far.
    struct token_scan {
        std::uint64_t length = 0;
        std::int64_t value = 0;  // saturates just past the largest id
        bool negative = false;
        bool has_digit = false;
        bool malformed = false;
    };
    static void scan_bytes(token_scan& scan, std::string_view bytes);

    std::string_view skip_byte_order_mark(std::string_view piece);
    // The bytes of a mark begun but not finished are text after all.
    void end_byte_order_mark();
    void feed_text(std::string_view piece);

    const char* continue_comment(const char* p, const char* end);
    const char* continue_token(const char* p, const char* end);
    void check_banner();
    void take_id(const token_scan& scan, std::string_view shown);
    // Takes a token of plain digits ending in white space before end, in range, and
    // returns where it ends; nullptr, having taken nothing, for any other token.
    const char* take_plain_id(const char* p, const char* end);
    // The common lines, two plain ids and a line break each, taken whole, as many in a
    // row as there are; returns where the first other line starts (p when there is
    // none), which the token loop then reads.
    const char* take_plain_lines(const char* p, const char* end);
    // Inlined into the token loops: it runs once per id, tens of millions of times.
    [[gnu::always_inline]] inline void add_id(int id);
    [[noreturn]] void fail_at(std::int64_t line, const std::string& what) const;

    std::string source_name_;
    edge_list result_;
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
    int pending_id_ = 0;
    std::int64_t pending_line_ = 0;
};

// Parses a whole text held in memory.
edge_list parse_edge_list(std::string_view text, const std::string& source_name);

// Reads and parses the file at path in large blocks; messages name the file as path.
// progress, when set, is told the bytes read so far and the file's size after every
// block; the size is 0, unknown, for what is not a regular file (a pipe, a terminal).
// Throws input_error when the file cannot be opened or read.
using read_progress = std::function<void(std::uint64_t bytes_read, std::uint64_t bytes_total)>;
edge_list read_edge_list(const std::string& path, const read_progress& progress = {});
// The same from an open descriptor (standard input), read to its end and left open;
// messages name it as name.
edge_list read_edge_list(int fd, const std::string& name, const read_progress& progress = {});

}  // namespace ecc
