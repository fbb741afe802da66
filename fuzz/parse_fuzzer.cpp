// libFuzzer target for the edge-list parser. Every input is parsed whole, then again
// cut after a newline chosen from the data, at an arbitrary byte and in small pieces;
// every way must give the same outcome. That outcome is also compared with a plain
// line-by-line reader written here from the file format alone (pairs, rows of columns,
// MatrixMarket): the same pairs, vertex count and columns when both accept, the same
// message (line and wording) when both refuse. The bytes also go through the file
// reader, which must give the parser's outcome for text; for gzip data (an input that
// starts with the magic bytes) it must give, in pieces too, what one-shot decompression
// and the parser give. The wide reading (ids of up to 63 bits) must give, whole and in
// pieces, the plain reading's pairs and columns where that accepts, and its message where
// that refuses for anything but an id past the plain range. A difference aborts, which
// libFuzzer reports as a crash.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "input/edge_list.h"
#include "input/error.h"

namespace {

const std::string source = "fuzz";

// A refused outcome keeps the default empty list, even when pairs were read before the refusal, so
// two refusals can be compared field by field just like two acceptances.
struct outcome {
    bool accepted = false;
    ecc::edge_list list;
    std::string message;  // when refused
};

// ---- the reference reader -------------------------------------------------------

bool reference_blank(char c) { return c != '\n' && c != '\r' && std::isspace(static_cast<unsigned char>(c)) != 0; }

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which bytes from 0x80 up become where char is signed.
std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The backslash is escaped along with the unprintable bytes, so that a literal \x01 in the input
// cannot look the same as the byte 1. The limit of 40 counts input bytes, not output characters: a
// token of 41 control bytes gives 160 characters and then "...".
std::string reference_shown(std::string_view token) {
    std::string shown;
    for (std::size_t i = 0; i < token.size() && i < 40; ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (std::isprint(byte) && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            // An escape takes four characters and a terminating NUL, so eight bytes are enough for
            // any byte value.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    if (token.size() > 40) shown += "...";
    return shown;
}

// Builds a fresh outcome, so pairs the caller has already gathered are dropped. The line number is
// 1-based and counts blank and comment lines too.
outcome refused_at(std::size_t line, const std::string& what) {
    outcome result;
    result.message = source + ":" + std::to_string(line) + ": " + what;
    return result;
}

// The id a token stands for, or -1 with why not in *problem.
long long reference_id(std::string_view token, std::string* problem) {
    // Only this view loses the sign and leading zeros; the messages show the token as it was
    // written.
    std::string_view digits = token;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    // Starts false for an empty view, so a lone "-" or "+" is reported as not being an id rather
    // than as out of range.
    bool all_digits = !digits.empty();
    for (char c : digits) all_digits = all_digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (!all_digits) {
        *problem = "expected a vertex id, found '" + reference_shown(token) + "'";
        return -1;
    }
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    const bool zero = digits == "0";
    // The order matters: with leading zeros gone, at most ten digits reach std::stoll, which
    // therefore cannot throw. "-0" counts as 0 and "0002147483646" passes, while "-1" and
    // "2147483647" are out of range. The largest id leaves room for a vertex count of id + 1 in an
    // int.
    if ((negative && !zero) || digits.size() > 10 || std::stoll(std::string(digits)) > 2147483646) {
        *problem = "vertex id " + reference_shown(token) + " is out of range (0 to 2147483646)";
        return -1;
    }
    return std::stoll(std::string(digits));
}

// The tokens are views into the text being parsed and own nothing, so that text must outlive the
// line.
struct data_line {
    std::size_t number;  // 1-based
    std::vector<std::string_view> tokens;  // up to a comment
};

// An empty result means a blank line or one that holds only a comment; reference_parse drops
// those.
std::vector<std::string_view> reference_tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    for (std::size_t i = 0; i < line.size();) {
        if (reference_blank(line[i])) {
            ++i;
            continue;
        }
        // Tested only where a token begins, so "1 #2" gives the token "1", but "1#2" stays one
        // token and is later refused as an id.
        if (line[i] == '#' || line[i] == '%') break;
        std::size_t stop = i;
        while (stop < line.size() && !reference_blank(line[stop])) ++stop;
        tokens.push_back(line.substr(i, stop - i));
        i = stop;
    }
    return tokens;
}

// A size, or a count, as the parser holds it: growth stops once past 10^17.
struct reference_number {
    bool ok = false;  // a sign and digits
    bool negative = false;
    long long value = 0;
};

// Leaves the judgement of sign and range to the caller: "-0" comes back ok and negative with value
// 0. After a character that is no digit, value holds just the digits before it and must not be
// used.
reference_number reference_number_of(std::string_view token) {
    reference_number n;
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) {
        n.negative = token[0] == '-';
        token.remove_prefix(1);
    }
    n.ok = !token.empty();
    for (char c : token) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            n.ok = false;
            return n;
        }
        // A value below 10^17 grows to at most 10^18 - 1, which fits in a long long, so no length
        // of token can overflow. Later digits are still checked but no longer added.
        if (n.value < 100000000000000000ll) n.value = n.value * 10 + (c - '0');
    }
    return n;
}

// Unlike reference_tokens, this does not stop at '%' or '#', since the banner itself begins with a
// percent sign. The words come back in lower case, so the banner's comparisons ignore case.
std::vector<std::string> reference_words(std::string_view line) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\v' || line[i] == '\f') {
            ++i;
            continue;
        }
        std::size_t stop = i;
        while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != '\v' && line[stop] != '\f') ++stop;
        words.push_back(lowered(line.substr(i, stop - i)));
        i = stop;
    }
    return words;
}

// The order of the checks is part of what is compared: when a file has several faults, the first
// one tested here decides the message and line that the parser must give too.
outcome reference_matrix_market(std::string_view banner_line, const std::vector<data_line>& lines) {
    const std::vector<std::string> w = reference_words(banner_line);
    // The size test comes first so that w[0] to w[4] exist for this and the later checks. Words
    // after the fifth are ignored.
    if (w.size() < 5 || (w[0] != "%%matrixmarket" && w[0] != "%matrixmarket") || w[1] != "matrix" ||
        (w[2] != "coordinate" && w[2] != "array"))
        return refused_at(1, "expected a MatrixMarket banner such as '%%MatrixMarket matrix coordinate pattern general', found '" +
                                 reference_shown(banner_line) + "'");
    if (w[2] == "array") return refused_at(1, "a MatrixMarket array (a dense matrix) lists no edges: only the coordinate format is read");
    // How many values an entry line must hold: the two indices plus the parts of the value. The
    // values themselves are only counted, not read as numbers.
    std::size_t per_entry = 0;
    std::string shape;
    if (w[3] == "pattern") {
        per_entry = 2;
        shape = "row, column";
    } else if (w[3] == "integer" || w[3] == "real") {
        per_entry = 3;
        shape = "row, column, value";
    } else if (w[3] == "complex") {
        per_entry = 4;
        shape = "row, column, real part, imaginary part";
    } else {
        return refused_at(1, "unknown MatrixMarket field '" + reference_shown(w[3]) + "' (pattern, integer, real or complex)");
    }
    // The symmetry is checked but changes nothing further on: a symmetric matrix yields just the
    // pairs that are written, with no mirrored ones added.
    if (w[4] != "general" && w[4] != "symmetric" && w[4] != "skew-symmetric" && w[4] != "hermitian")
        return refused_at(1, "unknown MatrixMarket symmetry '" + reference_shown(w[4]) +
                                 "' (general, symmetric, skew-symmetric or hermitian)");
    if (lines.empty()) return refused_at(1, "a MatrixMarket banner with no size line 'rows columns entries' after it");
    // The banner starts with '%', so it produced no tokens and is not among these lines; the first
    // one left is the size line.
    const data_line& size = lines[0];
    // A size of 10^17 or more is held as 10^17 and named as written.
    constexpr long long size_cap = 100000000000000000ll;
    long long sizes[3] = {0, 0, 0};
    std::string named[3];
    // Looks at the values before their count is tested, so "3 x" is refused for 'x' while "3 3" is
    // refused for holding 2 values.
    for (std::size_t i = 0; i < size.tokens.size() && i < 3; ++i) {
        const reference_number n = reference_number_of(size.tokens[i]);
        if (!n.ok || (n.negative && n.value != 0))
            return refused_at(size.number, "expected the MatrixMarket size line 'rows columns entries', found '" +
                                               reference_shown(size.tokens[i]) + "'");
        // Brings all sizes past the cap to one value. Rows and columns of 2 * 10^17 and 3 * 10^17
        // thus count as equal, pass the square test and are refused for their size instead.
        sizes[i] = std::min(n.value, size_cap);
        // A size below the cap is named in plain form, so "007" appears as 7 in the messages.
        named[i] = n.value >= size_cap ? reference_shown(size.tokens[i]) : std::to_string(n.value);
    }
    if (size.tokens.size() != 3)
        return refused_at(size.number, "expected the MatrixMarket size line 'rows columns entries', found " +
                                           std::to_string(size.tokens.size()) + " values");
    const long long rows = sizes[0];
    if (rows != sizes[1])
        return refused_at(size.number, "a MatrixMarket matrix of " + named[0] + " rows and " + named[1] +
                                           " columns: only a square one is read as a graph");
    // This bound makes the later narrowing of rows, and of each index minus one, to int lossless.
    if (rows > 2147483647)
        return refused_at(size.number, "a MatrixMarket matrix of " + named[0] + " rows: at most 2147483647 vertices are read");
    const long long entries = sizes[2];
    outcome result;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const data_line& line = lines[n];
        // Here n - 1 entries have already been taken. With 2 entries promised, the line at n = 3
        // is refused, before its tokens are looked at, so a malformed surplus line is still
        // reported as surplus.
        if (static_cast<long long>(n - 1) == entries)
            return refused_at(line.number, "more entries than the " + named[2] + " the size line gives");
        int ids[2] = {0, 0};
        // The indices are checked before the number of values, so a pattern line "0 1 5" is
        // refused for row index 0, not for its third value.
        for (std::size_t i = 0; i < 2 && i < line.tokens.size(); ++i) {
            const char* name = i == 0 ? "row" : "column";
            const reference_number index = reference_number_of(line.tokens[i]);
            if (!index.ok) return refused_at(line.number, std::string("expected a ") + name + " index, found '" + reference_shown(line.tokens[i]) + "'");
            if (index.negative || index.value < 1 || index.value > rows)
                return refused_at(line.number, std::string(name) + " index " + reference_shown(line.tokens[i]) +
                                                   " is out of range (1 to " + std::to_string(rows) + ")");
            // Indices count from 1 in the file and ids from 0, so with 5 rows the index 5 becomes
            // vertex 4.
            ids[i] = static_cast<int>(index.value - 1);
        }
        if (line.tokens.size() != per_entry)
            return refused_at(line.number, "expected " + std::to_string(per_entry) + " values (" + shape + "), found " +
                                               std::to_string(line.tokens.size()));
        result.list.edges.emplace_back(ids[0], ids[1]);
    }
    // Surplus entries were refused inside the loop, so a mismatch here means too few. It is
    // reported at the size line, as no entry line is at fault.
    if (static_cast<long long>(lines.size() - 1) != entries)
        return refused_at(size.number, "the size line gives " + named[2] + " entries, but the file holds " +
                                           std::to_string(lines.size() - 1));
    result.accepted = true;
    // The count comes from the size line and not from the largest id, so vertices that appear in
    // no entry are counted too.
    result.list.vertex_num = static_cast<int>(rows);
    return result;
}

// Tries the formats in a fixed order: the banner first, then rows of columns, then plain pairs for
// whatever is left.
outcome reference_parse(std::string_view text) {
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    // Lines end at LF, CR LF or a lone CR.
    std::vector<std::string_view> lines;
    // With no line end left, find_first_of gives npos and min turns it into the text's size, which
    // ends the loop after this line. A final line end adds no empty line after it.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // Steps over the LF of a CR LF, so the pair counts as one line end. In "0 1\r\n2", end is
        // 3 and start moves from 4 to 5; otherwise an empty line would shift the later line
        // numbers.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
    }
    std::vector<data_line> data;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // Numbered before blank and comment lines are dropped, so messages name the line as it
        // stands in the file.
        data_line line{n + 1, reference_tokens(lines[n])};
        if (!line.tokens.empty()) data.push_back(line);
    }
    if (!lines.empty()) {
        std::size_t first = 0;
        while (first < lines[0].size() && reference_blank(lines[0][first])) ++first;
        const std::string rest = lowered(lines[0].substr(first));
        // Only the start of the line is matched, so "%%MatrixMarketX" also goes to the banner
        // reader, which refuses it because its first word differs.
        if (rest.rfind("%%matrixmarket", 0) == 0 || rest.rfind("%matrixmarket", 0) == 0)
            return reference_matrix_market(lines[0].substr(first, 256), data);
    }
    // Rows of columns: every line of values holds the same number, three or more, and
    // there are two lines or more. The id columns of every line up to the first of
    // another count are checked first, as the parser meets them before it can know.
    const std::size_t width = data.empty() ? 0 : data[0].tokens.size();
    if (width >= 3) {
        // Stays at data.size() when no line has another count, and that value is tested below as
        // "all rows agree".
        std::size_t other = data.size();
        for (std::size_t n = 0; n < data.size(); ++n)
            if (data[n].tokens.size() != width) {
                other = n;
                break;
            }
        // Includes the odd line itself. For "0 1 5", "1 2 6", "3 4", other is 2 and the first two
        // tokens of all three lines are checked; the text is then read as pairs (0,1), (5,1),
        // (2,6), (3,4).
        for (std::size_t n = 0; n < data.size() && n <= other; ++n) {
            for (std::size_t i = 0; i < 2 && i < data[n].tokens.size(); ++i) {
                std::string problem;
                if (reference_id(data[n].tokens[i], &problem) < 0) return refused_at(data[n].number, problem);
            }
        }
        // A single line of three or more values is no table: "0 1 2 3" falls through and gives the
        // pairs (0,1) and (2,3).
        if (other == data.size() && data.size() >= 2) {
            outcome result;
            result.accepted = true;
            result.list.columns = static_cast<int>(width);
            for (const data_line& line : data) {
                std::string problem;
                // Cannot fail: with every line of equal width, the loop above has already checked
                // both id columns of each one. The columns after them are counted but not read.
                const int u = static_cast<int>(reference_id(line.tokens[0], &problem));
                const int v = static_cast<int>(reference_id(line.tokens[1], &problem));
                result.list.edges.emplace_back(u, v);
                result.list.vertex_num = std::max(result.list.vertex_num, std::max(u, v) + 1);
            }
            return result;
        }
    }
    struct id_at {
        long long id;
        std::size_t line;
    };
    // Ids are gathered across line ends, so "0" on one line and "1" on the next make one pair.
    // Each keeps its line for the message about a missing partner.
    std::vector<id_at> ids;
    for (const data_line& line : data) {
        for (std::string_view token : line.tokens) {
            std::string problem;
            const long long id = reference_id(token, &problem);
            if (id < 0) return refused_at(line.number, problem);
            ids.push_back({id, line.number});
        }
    }
    // An odd count leaves the last id alone, so that id and its line are named: "0 1 2" by itself
    // reports vertex id 2.
    if (ids.size() % 2 != 0)
        return refused_at(ids.back().line, "vertex id " + std::to_string(ids.back().id) + " has no partner");
    outcome result;
    result.accepted = true;
    for (std::size_t i = 0; i < ids.size(); i += 2) {
        const int u = static_cast<int>(ids[i].id);
        const int v = static_cast<int>(ids[i + 1].id);
        result.list.edges.emplace_back(u, v);
        result.list.vertex_num = std::max(result.list.vertex_num, std::max(u, v) + 1);
    }
    return result;
}

// ---- the parser under test --------------------------------------------------------

outcome parse_in_pieces(const std::vector<std::string_view>& pieces) {
    outcome result;
    // Covers feed and finish alike, since a refusal may come from either. Only input_error counts
    // as a refusal; an exception of another type leaves this function.
    try {
        ecc::edge_list_parser parser(source);
        for (std::string_view piece : pieces) parser.feed(piece);
        result.list = parser.finish();
        result.accepted = true;
    } catch (const ecc::input_error& e) {
        result.message = e.what();
    }
    return result;
}

// Carries no vertex count of its own, so check_wide compares pairs, columns and messages only.
struct wide_outcome {
    bool accepted = false;
    ecc::wide_edge_list list;
    std::string message;
};

wide_outcome parse_wide_in_pieces(const std::vector<std::string_view>& pieces) {
    wide_outcome result;
    try {
        ecc::wide_edge_list_parser parser(source);
        for (std::string_view piece : pieces) parser.feed(piece);
        result.list = parser.finish();
        result.accepted = true;
    } catch (const ecc::input_error& e) {
        result.message = e.what();
    }
    return result;
}

[[noreturn]] void differ_wide(const char* how, const wide_outcome& got, const std::string& wanted) {
    std::fprintf(stderr, "%s: got %s '%s' (%zu pairs), wanted '%s'\n", how, got.accepted ? "accepted" : "refused",
                 got.message.c_str(), got.list.edges.size(), wanted.c_str());
    std::abort();
}

// The wide reading against the plain one's outcome, and in pieces against itself.
void check_wide(std::string_view text, const std::vector<std::string_view>& small, const outcome& plain) {
    const wide_outcome whole = parse_wide_in_pieces({text});
    if (plain.accepted) {
        // Copies the pairs into 64-bit ones because vectors of different pair types cannot be
        // compared directly.
        const std::vector<std::pair<std::int64_t, std::int64_t>> widened(plain.list.edges.begin(), plain.list.edges.end());
        if (!whole.accepted || whole.list.edges != widened || whole.list.columns != plain.list.columns)
            differ_wide("wide reading where the plain one accepts", whole, "accepted");
    } else if (plain.message.find("(0 to 2147483646)") == std::string::npos && whole.message != plain.message) {
        differ_wide("wide reading where the plain one refuses", whole, plain.message);
    }
    // Compared with the wide reading of the whole text, not with the plain one, so ids past the
    // plain range are covered here as well.
    const wide_outcome cut = parse_wide_in_pieces(small);
    if (cut.accepted != whole.accepted || cut.message != whole.message || cut.list.edges != whole.list.edges ||
        cut.list.columns != whole.list.columns)
        differ_wide("wide reading in small pieces", cut, whole.accepted ? "accepted" : whole.message);
}

[[noreturn]] void differ(const char* how, const outcome& got, const outcome& wanted) {
    std::fprintf(stderr, "%s: got %s '%s' (%zu pairs, %d vertices), wanted %s '%s' (%zu pairs, %d vertices)\n", how,
                 got.accepted ? "accepted" : "refused", got.message.c_str(), got.list.edges.size(), got.list.vertex_num,
                 wanted.accepted ? "accepted" : "refused", wanted.message.c_str(), wanted.list.edges.size(),
                 wanted.list.vertex_num);
    std::abort();
}

// The message is compared even when both sides accept, where both must be empty. On a difference
// this does not return.
void expect_same(const char* how, const outcome& got, const outcome& wanted) {
    if (got.accepted != wanted.accepted || got.message != wanted.message || got.list.edges != wanted.list.edges ||
        got.list.vertex_num != wanted.list.vertex_num || got.list.columns != wanted.list.columns)
        differ(how, got, wanted);
}

outcome read_in_pieces(const std::vector<std::string_view>& pieces) {
    outcome result;
    try {
        ecc::edge_list_reader reader(source);
        for (std::string_view piece : pieces) reader.feed(piece);
        result.list = reader.finish();
        result.accepted = true;
    } catch (const ecc::input_error& e) {
        result.message = e.what();
    }
    return result;
}

// gzip data decompressed at once, members one after another; false for data that is
// not whole, valid gzip. Capped, so that a small input cannot ask for gigabytes.
bool reference_gunzip(std::string_view bytes, std::string& text) {
    z_stream z{};
    // The 15 allows the largest window and the added 16 makes zlib accept the gzip wrapper only,
    // so zlib or raw deflate data fails.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    char out[1 << 16];
    bool whole = false;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        const int status = inflate(&z, Z_NO_FLUSH);
        // Appends only what this call wrote. Output that precedes an error is kept as well, so
        // text has meaning only when the function returns true.
        text.append(out, sizeof out - z.avail_out);
        // The limit is 67108864 bytes, tested after each block of at most 65536. At this point
        // whole is still false, so a text past the limit counts as refused.
        if (text.size() > (std::size_t{64} << 20)) break;
        if (status == Z_STREAM_END) {
            whole = true;
            if (z.avail_in == 0) break;
            // Keeps next_in and avail_in, so decoding goes on right after the finished member.
            // whole turns false again because the bytes that remain must form a complete member
            // themselves; stray bytes at the end make the data invalid.
            inflateReset(&z);
            whole = false;
            continue;
        }
        // Also ends the loop for truncated data: once the input is used up and no progress is
        // possible, inflate returns Z_BUF_ERROR, and whole is still false.
        if (status != Z_OK) break;
    }
    inflateEnd(&z);
    return whole;
}

// Depends on the bytes alone, so an input is cut at the same places in each run and a crash can be
// reproduced. The unsigned multiplication wraps by design.
std::uint64_t fingerprint(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

}  // namespace

// What the file reader gives for a text: a tar archive is named, anything else parsed.
outcome reference_text(std::string_view text) {
    // The size test keeps text[262] in range: the five letters take offsets 257 to 261 and the
    // byte after them must be a NUL or a space.
    if (text.size() >= 263 && text.substr(257, 5) == "ustar" && (text[262] == '\0' || text[262] == ' ')) {
        outcome result;
        result.message = source + " is a tar archive: take the edge list out of it first (tar -xf FILE)";
        return result;
    }
    // Relies on the parser under test, which is enough here because the fuzzer entry compares that
    // parser with reference_parse separately.
    return parse_in_pieces({text});
}

// What the file reader gives for bytes that are not gzip.
outcome reference_bytes(std::string_view bytes) {
    const auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
    const char* tool = nullptr;
    // The length is given because the magic ends in a NUL, which a plain C string would lose. The
    // literal is split so that the 7 is not taken as part of the hex escape.
    if (starts(std::string_view("\xfd" "7zXZ\x00", 6))) tool = "xz";
    if (starts("\x28\xb5\x2f\xfd")) tool = "zstd";
    // Needs the digit from 1 to 9 as well, so a text that merely begins with "BZh" goes on to the
    // parser. The size test guards bytes[3].
    if (bytes.size() >= 4 && starts("BZh") && bytes[3] >= '1' && bytes[3] <= '9') tool = "bzip2";
    outcome result;
    if (tool != nullptr) {
        result.message = source + " is compressed with " + tool + ", which is not read directly: decompress it first (" + tool +
                         " -dc FILE | ecc -i -)";
        return result;
    }
    if (starts("PK\x03\x04")) {
        result.message = source + " is a zip archive: take the edge list out of it first (unzip FILE)";
        return result;
    }
    return reference_text(bytes);
}

// For data that does not decompress, only the refusal is required and not its wording; the runs in
// pieces must then repeat the reader's own message exactly.
void check_gzip(std::string_view bytes, std::uint64_t choice) {
    const outcome whole = read_in_pieces({bytes});
    std::string text;
    if (reference_gunzip(bytes, text)) {
        expect_same("gzip against its text", whole, reference_text(text));
    } else if (whole.accepted) {
        differ("gzip accepted that one-shot decompression refuses", whole, outcome{});
    }
    // The remainder runs from 0 to the size inclusive, so either piece may be empty.
    const std::size_t cut = static_cast<std::size_t>(choice % (bytes.size() + 1));
    expect_same("gzip cut at a byte", read_in_pieces({bytes.substr(0, cut), bytes.substr(cut)}), whole);
    std::vector<std::string_view> small;
    // Three bytes at a time spread the ten-byte fixed gzip header over four pieces, so the reader
    // must carry its state from one feed to the next.
    for (std::size_t at = 0; at < bytes.size(); at += 3) small.push_back(bytes.substr(at, 3));
    expect_same("gzip in small pieces", read_in_pieces(small), whole);
}

// Stands outside the unnamed namespace and has C linkage because libFuzzer finds it by this exact
// name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Compressed bytes take only this path, as the line-by-line reference has nothing to say about
    // them.
    if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b) {
        check_gzip(text, fingerprint(text));
        return 0;
    }
    const outcome whole = parse_in_pieces({text});
    expect_same("file reader against its reference", read_in_pieces({text}), reference_bytes(text));
    // A first piece of one byte splits every magic number, so the reader cannot decide the format
    // from the first feed alone. The size test keeps both pieces non-empty.
    if (text.size() >= 2)
        expect_same("file reader in two pieces", read_in_pieces({text.substr(0, 1), text.substr(1)}), reference_bytes(text));
    expect_same("whole text against the reference", whole, reference_parse(text));

    const std::uint64_t choice = fingerprint(text);
    // Holds offsets just past each LF. The last may equal the size, which leaves the second piece
    // empty; a lone CR is not counted as a place to cut.
    std::vector<std::size_t> line_ends;
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] == '\n') line_ends.push_back(i + 1);
    if (!line_ends.empty()) {
        const std::size_t cut = line_ends[choice % line_ends.size()];
        expect_same("cut after a newline", parse_in_pieces({text.substr(0, cut), text.substr(cut)}), whole);
    }
    // Uses higher bits of the hash than the newline cut, so the two positions are not tied
    // together. The empty piece in the middle checks that feeding nothing changes nothing.
    const std::size_t cut = static_cast<std::size_t>((choice >> 20) % (size + 1));
    expect_same("cut at a byte", parse_in_pieces({text.substr(0, cut), std::string_view(), text.substr(cut)}), whole);

    // Gives pieces of 1 to 7 bytes, short enough to split ids, CR LF pairs and the byte order
    // mark.
    const std::size_t step = 1 + static_cast<std::size_t>((choice >> 40) % 7);
    // Stays empty for an empty input, so finish is then called with no feed before it and must
    // still match the run that was fed one empty piece.
    std::vector<std::string_view> small;
    for (std::size_t at = 0; at < size; at += step) small.push_back(text.substr(at, step));
    expect_same("small pieces", parse_in_pieces(small), whole);
    check_wide(text, small, whole);
    return 0;
}
