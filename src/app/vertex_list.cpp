// Vertex lists: see vertex_list.h. A list is small beside its graph (at most one id per
// vertex, repeats aside), so it is read whole and parsed from memory.
#include "vertex_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

#include <ecc/error.h>

namespace ecc {

namespace {

// One below the largest 32-bit int, so that a count of vertices, the largest id plus one, still
// fits an int.
constexpr std::int64_t largest_id = 2147483646;
constexpr std::int64_t largest_label = std::numeric_limits<std::int64_t>::max();

// The text as a message shows it: bytes that do not print as \xNN.
std::string shown(std::string_view text) {
    // Counts bytes of the input, not of the output: 40 unprintable bytes become 160 characters
    // before the dots.
    constexpr std::size_t longest_shown = 40;
    std::string out;
    for (const char c : text.substr(0, longest_shown)) {
        // A plain char may be signed, and a byte such as 0xe9 would then be negative and index
        // digits out of bounds.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            constexpr char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xf];
        }
    }
    if (text.size() > longest_shown) out += "...";
    return out;
}

std::string_view trimmed(std::string_view text) {
    // The carriage return is here for files with CRLF line ends, whose lines are cut at the
    // newline alone.
    constexpr std::string_view blank = " \t\r\v\f";
    const std::size_t first = text.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

// Reads until read() returns 0, so pipes and short reads work as files do. A descriptor opened
// here is closed on the failed read too; standard input is left open.
std::string read_whole(const std::string& path, const std::string& source) {
    const bool from_stdin = path == "-";
    const int fd = from_stdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw input_error("cannot open " + source + ": " + std::strerror(errno));
    std::string text;
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            // Kept before close(), which may overwrite errno.
            const int reason = errno;
            if (!from_stdin) ::close(fd);
            throw input_error("cannot read " + source + ": " + std::strerror(reason));
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    if (!from_stdin) ::close(fd);
    return text;
}

}  // namespace

std::string vertex_list::where(std::size_t i) const { return source + ":" + std::to_string(line[i]); }

vertex_list parse_vertex_list(const std::string& text, const std::string& source, bool labels) {
    const std::int64_t largest = labels ? largest_label : largest_id;
    vertex_list list;
    list.source = source;
    std::string_view rest = text;
    std::int64_t number = 0;
    bool first_value = true;
    while (!rest.empty()) {
        // Counted before any line is skipped, so that messages give the line's number in the file.
        ++number;
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The last line may lack its newline: npos + 1 wraps to 0, and the substr would then
        // return the same text for ever.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (const std::size_t comment = line.find_first_of("#%"); comment != std::string_view::npos) line = line.substr(0, comment);
        line = trimmed(line);
        if (line.empty()) continue;
        // Only the first line with content can be the header; a later "vertex" goes on to the
        // number check and is refused.
        const bool header = first_value && line == "vertex";
        first_value = false;
        if (header) continue;
        const std::string at = source + ":" + std::to_string(number) + ": ";
        std::size_t length = line.find_first_of(" \t");
        if (length == std::string_view::npos) length = line.size();
        const std::string_view word = line.substr(0, length);
        std::int64_t id = 0;
        const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), id);
        // A number too long for 64 bits still has all its digits consumed, so it passes here and
        // gets the range message below, while 12x stops at the x and is refused as no id.
        const bool digits = stop == word.data() + word.size() && (error == std::errc() || error == std::errc::result_out_of_range);
        if (!digits) throw input_error(at + "expected a vertex id, found '" + shown(word) + "'");
        // error is tested first because from_chars leaves id at 0 on overflow, which would pass
        // for a valid id. A negative such as -5 parses and is refused here.
        if (error != std::errc() || id < 0 || id > largest)
            throw input_error(at + "vertex id " + std::string(word) + " is out of range (0 to " + std::to_string(largest) + ")");
        if (length != line.size())
            throw input_error(at + "expected one vertex id a line, found '" + shown(line) + "'");
        // Both vectors grow together, which where() relies on to find the line of ids[i].
        list.ids.push_back(id);
        list.line.push_back(number);
    }
    return list;
}

vertex_list read_vertex_list(const std::string& path, bool labels) {
    const std::string source = path == "-" ? "standard input" : path;
    return parse_vertex_list(read_whole(path, source), source, labels);
}

// Tests the upper end alone: parse_vertex_list has already refused negative ids.
void check_in_graph(const vertex_list& list, std::int64_t vertex_count) {
    for (std::size_t i = 0; i < list.ids.size(); ++i)
        if (list.ids[i] >= vertex_count)
            throw input_error(list.where(i) + ": vertex " + std::to_string(list.ids[i]) + " is not in the graph (ids 0 to " +
                              std::to_string(vertex_count - 1) + ")");
}

// The header is written even for no ids, and parse_vertex_list reads such a file back as an empty
// list.
void write_vertex_column(buffered_writer& out, const std::vector<std::int64_t>& ids) {
    out.put("vertex\n");
    for (const std::int64_t id : ids) {
        out.put_number(id);
        out.put('\n');
    }
}

}  // namespace ecc
