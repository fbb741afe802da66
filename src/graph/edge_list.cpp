// Edge-list parsing: tokens by hand rather than with scanf, so that every malformed
// token can be named with its line, and so that a file of millions of pairs loads at
// the speed of a memory scan.
#include "edge_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "error.h"

namespace ecc {

namespace {

// Turns text into pairs of vertex ids, either from memory or from a file read in blocks. Both
// entry points drive the same parser: feed cuts the text into lines, parse_line cuts a line into
// tokens, and take_id checks a token and joins it to the id waiting before it. The waiting id and
// the line count live in the parser between calls, so pieces must arrive in order, and finish
// comes last to catch an id left alone and hand over the pairs. The first bad token ends the parse
// with an exception.
constexpr std::int64_t largest_id = 2147483646;  // id + 1 must still fit in an int
constexpr std::size_t shown_token_length = 40;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only text is folded to lower case, so prefix must already be lower case or it can never match.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool is_matrix_market_banner(std::string_view line) {
    return starts_with_ignoring_case(line, "%%matrixmarket") ||
           starts_with_ignoring_case(line, "%matrixmarket");
}

// A token as it may be shown in a one-line message: cut when long, bytes that do not
// print (and the backslash) written as \xNN.
std::string printable(std::string_view token) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < token.size() && i < shown_token_length; ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        // The backslash is escaped too, so that a shown \x07 can only mean the byte 7 and not four
        // typed characters.
        if (byte < 0x20 || byte >= 0x7f || byte == '\\') {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 0xf];
        } else {
            shown += static_cast<char>(byte);
        }
    }
    if (token.size() > shown_token_length) shown += "...";
    return shown;
}

}  // namespace

edge_list_parser::edge_list_parser(std::string source_name) : source_name_(std::move(source_name)) {}

void edge_list_parser::fail(const std::string& what) const {
    throw input_error(source_name_ + ":" + std::to_string(line_) + ": " + what);
}

// A last stretch without a line break is parsed as a complete line, so a caller that splits its
// input must split it just after a '\n'; a cut inside "12" would give the ids 1 and 2.
void edge_list_parser::feed(std::string_view lines) {
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        if (end == std::string_view::npos) {
            parse_line(lines);
            return;
        }
        parse_line(lines.substr(0, end));
        lines.remove_prefix(end + 1);
    }
}

void edge_list_parser::parse_line(std::string_view line) {
    ++line_;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && is_blank(line[i])) ++i;
    // Only the first non-blank character opens a comment: in "1 2 # x" the '#' reaches take_id and
    // is refused.
    if (i < n && (line[i] == '#' || line[i] == '%')) {
        // Skipping a banner's '%' lines would read the size line as ids and shift every pair.
        if (line_ == 1 && is_matrix_market_banner(line.substr(i)))
            fail("a MatrixMarket file, not an edge list");
        return;
    }
    while (i < n) {
        if (is_blank(line[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < n && !is_blank(line[i])) ++i;
        take_id(line.substr(start, i - start));
    }
}

// The token must not be empty, since token[0] is read unchecked; parse_line starts each one at a
// non-blank character.
void edge_list_parser::take_id(std::string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        i = 1;
    }
    if (i == token.size()) fail("expected a vertex id, found '" + printable(token) + "'");
    std::int64_t value = 0;
    for (; i < token.size(); ++i) {
        if (!is_digit(token[i])) fail("expected a vertex id, found '" + printable(token) + "'");
        // Saturate rather than overflow; anything past the largest id is out of range anyway.
        if (value <= largest_id) value = value * 10 + (token[i] - '0');
    }
    // "-0" passes as 0.
    if ((negative && value != 0) || value > largest_id)
        fail("vertex id " + printable(token) + " is out of range (0 to 2147483646)");

    const int id = static_cast<int>(value);
    if (!have_pending_) {
        have_pending_ = true;
        pending_id_ = id;
        pending_line_ = line_;
        return;
    }
    have_pending_ = false;
    result_.edges.emplace_back(pending_id_, id);
    // Ids count from 0, so the pair 3 7 alone gives 8 vertices, the unnamed ones included.
    result_.vertex_num = std::max(result_.vertex_num, std::max(pending_id_, id) + 1);
}

edge_list edge_list_parser::finish() {
    if (have_pending_) {
        // The message should name the line where the lone id stood, not the last line of the
        // input.
        line_ = pending_line_;
        fail("vertex id " + std::to_string(pending_id_) + " has no partner");
    }
    // A member is not moved from implicitly; a plain return would copy the whole edge list.
    return std::move(result_);
}

edge_list parse_edge_list(std::string_view text, const std::string& source_name) {
    edge_list_parser parser(source_name);
    parser.feed(text);
    return parser.finish();
}

namespace {

// Closes the descriptor on every way out of the reader, exceptions included. Copying is deleted
// because two owners would close the same number twice.
class file_descriptor {
public:
    explicit file_descriptor(int fd) : fd_(fd) {}
    ~file_descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string system_reason(int error) { return std::strerror(error); }

}  // namespace

edge_list read_edge_list(const std::string& path, const read_progress& progress) {
    file_descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw input_error("cannot open " + path + ": " + system_reason(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throw input_error("cannot open " + path + ": " + system_reason(errno));
    // Opening a directory read-only succeeds, so it is turned away here, before the first read
    // would fail.
    if (S_ISDIR(info.st_mode)) throw input_error("cannot open " + path + ": " + system_reason(EISDIR));
    const auto bytes_total = static_cast<std::uint64_t>(info.st_size > 0 ? info.st_size : 0);

    edge_list_parser parser(path);
    std::vector<char> buffer(std::size_t{4} << 20);
    std::size_t held = 0;  // bytes of an unfinished line carried over from the last block
    std::uint64_t bytes_read = 0;
    for (;;) {
        // With no room left, read would be asked for 0 bytes and return 0, which the loop takes
        // for the end of the file.
        if (held == buffer.size()) buffer.resize(buffer.size() * 2);  // a line longer than a block
        const ssize_t got = ::read(file.get(), buffer.data() + held, buffer.size() - held);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw input_error("cannot read " + path + ": " + system_reason(errno));
        }
        if (got == 0) break;
        bytes_read += static_cast<std::uint64_t>(got);
        const std::size_t filled = held + static_cast<std::size_t>(got);
        const std::string_view text(buffer.data(), filled);
        // Only whole lines go to the parser. From "1 2\n3 " the first four bytes are fed, and "3 "
        // moves to the front to be completed by the next read.
        const std::size_t last_newline = text.rfind('\n');
        if (last_newline == std::string_view::npos) {
            held = filled;
        } else {
            parser.feed(text.substr(0, last_newline + 1));
            held = filled - (last_newline + 1);
            // The two ranges may overlap, hence memmove; it must follow feed, which reads the same
            // buffer.
            std::memmove(buffer.data(), buffer.data() + last_newline + 1, held);
        }
        // The total is raised to the bytes read, so a file that grows meanwhile never shows more
        // done than there is.
        if (progress) progress(bytes_read, std::max(bytes_total, bytes_read));
    }
    // The last line may lack a line break; with nothing held, feed gets an empty view and does
    // nothing.
    parser.feed(std::string_view(buffer.data(), held));
    return parser.finish();
}

}  // namespace ecc
