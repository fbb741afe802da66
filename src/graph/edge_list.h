// Edge-list parsing. The text is a stream of decimal integers separated by white space
// and taken in pairs; line breaks carry no meaning except that a line whose first
// non-blank character is '#' or '%' is a comment. Every id lies in 0 .. 2147483646.
// Anything else is reported by throwing input_error with "SOURCE:LINE: ..." messages.
// The parser works on text handed to it in pieces that end at line boundaries, so the
// same code serves a file read in blocks, a string in a test and a fuzzer's buffer.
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

    // Parses whole lines; a piece may lack its final newline only when it is the last.
    void feed(std::string_view lines);
    // Ends the input: a pending id without partner is an error here.
    edge_list finish();

private:
    void parse_line(std::string_view line);
    void take_id(std::string_view token);
    [[noreturn]] void fail(const std::string& what) const;

    std::string source_name_;
    edge_list result_;
    std::int64_t line_ = 0;  // number of the line being parsed
    bool have_pending_ = false;
    int pending_id_ = 0;
    std::int64_t pending_line_ = 0;
};

// Parses a whole text held in memory.
edge_list parse_edge_list(std::string_view text, const std::string& source_name);

// Reads and parses the file at path in large blocks. progress, when set, is told the
// bytes read so far and the file's size after every block.
using read_progress = std::function<void(std::uint64_t bytes_read, std::uint64_t bytes_total)>;
edge_list read_edge_list(const std::string& path, const read_progress& progress = {});

}  // namespace ecc
