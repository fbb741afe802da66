// Edge-list parsing: tokens by hand rather than with scanf, so that every malformed
// token can be named with its line, and so that a file of millions of pairs loads at
// the speed of a memory scan. The file is read in fixed blocks handed straight to the
// parser, or to the gzip decoder and then the parser in its pieces; a token or comment
// cut by a piece's end is carried over in the parser's state, so nothing is copied and
// no line has to fit in a piece. Counting values a line costs the common file nothing:
// its first line settles the reading as pairs, and from then on no token is counted.
#include "input/edge_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "input/error.h"
#include "input/gzip_decoder.h"
#include "input/matrix_market.h"
#include "input/token_text.h"

namespace ecc {

namespace {

// The largest id of each reading: the plain one's id + 1 must still fit in an int.
template <typename Id>
constexpr std::int64_t largest_id = 2147483646;
template <>
constexpr std::int64_t largest_id<std::int64_t> = std::numeric_limits<std::int64_t>::max();
template <typename Id>
constexpr bool is_wide = std::is_same_v<Id, std::int64_t>;
// A token's value stops growing once past this, far past any id and still exact for any
// size a MatrixMarket size line may give; ten times it stays well inside 64 bits.
constexpr std::int64_t saturated_value = 100000000000000000;  // 10^17
constexpr std::size_t shown_token_length = 40;
constexpr std::size_t banner_kept = 256;  // of the first line, enough for any banner
constexpr std::size_t block_size = std::size_t{4} << 20;

constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

// White space other than the line breaks, which are counted: LF, CR LF, and a lone CR
// (old Mac files, and Windows editors that lost half the pair).
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool ends_token(char c) { return c == '\n' || c == '\r' || is_blank(c); }

// The first line break (LF or CR) in [p, end), or end.
const char* find_line_break(const char* p, const char* end) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* stop = lf != nullptr ? static_cast<const char*>(lf) : end;
    const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(stop - p));
    return cr != nullptr ? static_cast<const char*>(cr) : stop;
}

}  // namespace

std::string printable(std::string_view token) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < token.size() && i < shown_token_length; ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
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

template <typename Id>
basic_edge_list_parser<Id>::basic_edge_list_parser(std::string source_name) : source_name_(std::move(source_name)) {}

template <typename Id>
void basic_edge_list_parser<Id>::fail_at(std::int64_t line, const std::string& what) const {
    throw input_error(source_name_ + ":" + std::to_string(line) + ": " + what);
}

template <typename Id>
inline void basic_edge_list_parser<Id>::add_id(Id id) {
    if (!have_pending_) {
        have_pending_ = true;
        pending_id_ = id;
        pending_line_ = line_;
        return;
    }
    have_pending_ = false;
    result_.edges.emplace_back(pending_id_, id);
    if constexpr (!is_wide<Id>) result_.vertex_num = std::max(result_.vertex_num, std::max(pending_id_, id) + 1);
}

template <typename Id>
void basic_edge_list_parser<Id>::scan_bytes(token_scan& scan, std::string_view bytes) {
    std::size_t i = 0;
    if (scan.length == 0 && !bytes.empty() && (bytes[0] == '+' || bytes[0] == '-')) {
        scan.negative = bytes[0] == '-';
        i = 1;
    }
    scan.length += bytes.size();
    if (scan.malformed || i == bytes.size()) return;
    // In locals: stores into scan could alias the bytes read and would stall the loop.
    std::int64_t value = scan.value;
    for (; i < bytes.size(); ++i) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) - unsigned{'0'};
        if (digit > 9) {
            scan.malformed = true;
            return;
        }
        if constexpr (is_wide<Id>) {
            // Exact up to the largest id, whose neighbours are out of range.
            if (value > (largest_id<Id> - static_cast<std::int64_t>(digit)) / 10) {
                scan.beyond = true;
                value = largest_id<Id>;
            } else if (!scan.beyond) {
                value = value * 10 + digit;
            }
        } else {
            // Saturate rather than overflow; anything past the largest id is out of range anyway.
            if (value < saturated_value) value = value * 10 + digit;
        }
    }
    scan.value = value;
    scan.has_digit = true;
}

template <typename Id>
void basic_edge_list_parser<Id>::feed(std::string_view piece) {
    if (!mark_checked_) piece = skip_byte_order_mark(piece);
    feed_text(piece);
}

// The mark may come cut into pieces; bytes that turn out not to be one are text.
template <typename Id>
std::string_view basic_edge_list_parser<Id>::skip_byte_order_mark(std::string_view piece) {
    while (!piece.empty() && mark_bytes_ < byte_order_mark.size()) {
        if (piece[0] != byte_order_mark[mark_bytes_]) {
            end_byte_order_mark();
            return piece;
        }
        ++mark_bytes_;
        piece.remove_prefix(1);
    }
    if (mark_bytes_ == byte_order_mark.size()) mark_checked_ = true;
    return piece;
}

template <typename Id>
void basic_edge_list_parser<Id>::end_byte_order_mark() {
    mark_checked_ = true;
    feed_text(byte_order_mark.substr(0, mark_bytes_));
}

template <typename Id>
void basic_edge_list_parser<Id>::feed_text(std::string_view piece) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    if (p == end) return;
    if (lf_may_follow_) {
        // The last piece ended in a CR: an LF here belongs to the same line break.
        lf_may_follow_ = false;
        if (*p == '\n') ++p;
    }
    if (in_comment_) {
        p = continue_comment(p, end);
    } else if (in_token_) {
        p = continue_token(p, end);
    }
    while (p != end) {
        const char c = *p;
        if (c == '\n') {
            if (line_values_ != 0) end_line();
            ++line_;
            at_line_start_ = true;
            ++p;
            continue;
        }
        if (c == '\r') {
            if (line_values_ != 0) end_line();
            ++line_;
            at_line_start_ = true;
            ++p;
            if (p == end)
                lf_may_follow_ = true;
            else if (*p == '\n')
                ++p;
            continue;
        }
        if (is_blank(c)) {
            ++p;
            continue;
        }
        if (c == '#' || c == '%') {
            in_comment_ = true;
            // A MatrixMarket banner: skipped as a comment, it would have the size line read as ids.
            banner_pending_ = line_ == 1 && at_line_start_;
            p = continue_comment(p, end);
            continue;
        }
        if (at_line_start_ && !have_pending_ && (ids_only_ || (columns_ == 0 && !matrix_market_))) {
            if (const char* after = take_plain_lines(p, end); after != p) {
                p = after;
                continue;
            }
        }
        at_line_start_ = false;
        // Fast path for the common token, plain digits followed by white space; anything
        // else (a sign, junk, a token the piece cuts, a value out of range) goes the long way.
        if (const char* digits_end = take_plain_id(p, end); digits_end != nullptr) {
            p = digits_end;
            continue;
        }
        const char* q = p;
        while (q != end && !ends_token(*q)) ++q;
        if (q == end) {
            in_token_ = true;
            carried_ = {};
            carried_head_.clear();
            p = continue_token(p, end);
            continue;
        }
        const std::string_view token(p, static_cast<std::size_t>(q - p));
        token_scan scan;
        scan_bytes(scan, token);
        take_token(scan, token);
        p = q;
    }
}

// Skips the comment up to its line break, which is left for feed to count.
template <typename Id>
const char* basic_edge_list_parser<Id>::continue_comment(const char* p, const char* end) {
    if (p == end) return end;
    if (banner_pending_) {
        const char* stop = p;
        while (stop != end && *stop != '\n' && *stop != '\r' &&
               banner_head_.size() + static_cast<std::size_t>(stop - p) < banner_kept)
            ++stop;
        banner_head_.append(p, stop);
        if (banner_head_.size() == banner_kept || stop != end) check_banner();
    }
    const char* line_break = find_line_break(p, end);
    if (line_break == end) return end;
    in_comment_ = false;
    return line_break;
}

template <typename Id>
void basic_edge_list_parser<Id>::check_banner() {
    banner_pending_ = false;
    if (!is_matrix_market_banner(banner_head_)) return;
    const matrix_market_banner banner = read_matrix_market_banner(banner_head_);
    if (!banner.problem.empty()) fail_at(1, banner.problem);
    matrix_market_ = true;
    entry_values_ = 2 + banner.values_past_indices;
    entry_shape_ = banner.entry_shape;
}

template <typename Id>
const char* basic_edge_list_parser<Id>::continue_token(const char* p, const char* end) {
    const char* q = p;
    while (q != end && !ends_token(*q)) ++q;
    const std::string_view part(p, static_cast<std::size_t>(q - p));
    scan_bytes(carried_, part);
    const std::size_t kept = shown_token_length + 1;  // one past what is shown tells that it was cut
    if (carried_head_.size() < kept) carried_head_.append(part.substr(0, kept - carried_head_.size()));
    if (q == end) {
        // Its message is settled already; do not wait for the end of a run of junk.
        if (ids_only_ && carried_.malformed && carried_.length > shown_token_length) take_id(carried_, carried_head_);
        return end;
    }
    in_token_ = false;
    take_token(carried_, carried_head_);
    return q;
}

namespace {

// The run of decimal digits at the start of eight bytes (the first byte lowest), 0 to 8.
unsigned leading_digits(std::uint64_t bytes) {
    constexpr std::uint64_t high_nibbles = 0xF0F0F0F0F0F0F0F0;
    constexpr std::uint64_t threes = 0x3030303030303030;
    constexpr std::uint64_t sixes = 0x0606060606060606;
    // A digit byte has high nibble 3 both as it is and with 6 added (its low nibble is at
    // most 9). A carry out of a byte can only follow a byte that is no digit, and what
    // follows the first such byte does not matter.
    const std::uint64_t off = ((bytes & high_nibbles) ^ threes) | (((bytes + sixes) & high_nibbles) ^ threes);
    return off == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(off)) / 8;
}

// The value of the first count (1 to 7) digit bytes, in a few multiplications instead of
// one step a digit: the digits are moved to the top as an eight-digit number with leading
// zeros, then pairs, fours and eights of digits are combined at once.
std::int64_t digits_value(std::uint64_t bytes, unsigned count) {
    std::uint64_t v = (bytes & 0x0F0F0F0F0F0F0F0F) << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32))) +
         (((v >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32)))) >>
        32;
    return static_cast<std::int64_t>(v & 0xFFFFFFFF);
}

// Reads plain digits from p into value; nullptr when there are none or the value
// passes the largest id.
template <typename Id>
[[gnu::always_inline]] inline const char* read_plain_digits(const char* p, const char* end, std::int64_t& value) {
    // Ids of up to seven digits, nearly all of them, are read eight bytes at a time.
    if (end - p >= 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, p, sizeof bytes);
        const unsigned count = leading_digits(bytes);
        if (count == 0) return nullptr;
        if (count < 8) {
            value = digits_value(bytes, count);
            return p + count;
        }
    }
    const char* q = p;
    value = 0;
    for (; q != end; ++q) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*q)) - unsigned{'0'};
        if (digit > 9) break;
        if constexpr (is_wide<Id>) {
            // Checked before the step: past 2^63 - 1 the step itself would overflow.
            if (value > (largest_id<Id> - static_cast<std::int64_t>(digit)) / 10) return nullptr;
            value = value * 10 + digit;
        } else {
            value = value * 10 + digit;
            if (value > largest_id<Id>) return nullptr;
        }
    }
    return q == p ? nullptr : q;
}

// The end of a common line at p, two plain ids, blanks and the line break, with the ids
// in u and v; nullptr for anything else.
template <typename Id>
[[gnu::always_inline]] inline const char* plain_line_end(const char* p, const char* end, Id& u, Id& v) {
    std::int64_t first = 0;
    std::int64_t second = 0;
    const char* q = read_plain_digits<Id>(p, end, first);
    if (q == nullptr || q == end || !is_blank(*q)) return nullptr;
    while (q != end && is_blank(*q)) ++q;
    q = q == end ? nullptr : read_plain_digits<Id>(q, end, second);
    if (q == nullptr) return nullptr;
    while (q != end && is_blank(*q)) ++q;
    // CR LF is one break; a lone CR, or one the piece cuts off from its LF, goes the long way.
    if (q != end && *q == '\r' && end - q >= 2 && q[1] == '\n') ++q;
    if (q == end || *q != '\n') return nullptr;
    u = static_cast<Id>(first);
    v = static_cast<Id>(second);
    return q + 1;
}

}  // namespace

template <typename Id>
const char* basic_edge_list_parser<Id>::take_plain_id(const char* p, const char* end) {
    std::int64_t value = 0;
    const char* q = read_plain_digits<Id>(p, end, value);
    if (q == nullptr || q == end || !ends_token(*q)) return nullptr;
    if (ids_only_) {
        add_id(static_cast<Id>(value));
    } else {
        token_scan scan;
        scan.length = static_cast<std::uint64_t>(q - p);
        scan.value = value;
        scan.has_digit = true;
        take_token(scan, std::string_view(p, static_cast<std::size_t>(q - p)));
    }
    return q;
}

template <typename Id>
const char* basic_edge_list_parser<Id>::take_plain_lines(const char* p, const char* end) {
    // In locals for the whole run: the stores into the parser would otherwise be redone
    // for every line.
    std::int64_t line = line_;
    std::vector<std::pair<Id, Id>>& edges = result_.edges;
    Id u = 0;
    Id v = 0;
    if constexpr (is_wide<Id>) {
        while (const char* next = plain_line_end(p, end, u, v)) {
            edges.emplace_back(u, v);
            ++line;
            p = next;
        }
    } else {
        int vertex_num = result_.vertex_num;
        while (const char* next = plain_line_end(p, end, u, v)) {
            // A line starts with no id pending, so the two make a pair at once.
            edges.emplace_back(u, v);
            vertex_num = std::max(vertex_num, std::max(u, v) + 1);
            ++line;
            p = next;
        }
        result_.vertex_num = vertex_num;
    }
    if (line != line_ && !ids_only_) {
        // The first line of values held two: pairs, however the others look.
        columns_ = 2;
        ids_only_ = true;
    }
    line_ = line;
    return p;
}

template <typename Id>
bool basic_edge_list_parser<Id>::is_id(const token_scan& scan) {
    return !scan.malformed && scan.has_digit && !(scan.negative && scan.value != 0) && !scan.beyond &&
           scan.value <= largest_id<Id>;
}

template <typename Id>
std::string basic_edge_list_parser<Id>::id_problem(const token_scan& scan, std::string_view shown) {
    if (scan.malformed || !scan.has_digit) return "expected a vertex id, found '" + printable(shown) + "'";
    return "vertex id " + printable(shown) + " is out of range (0 to " + std::to_string(largest_id<Id>) + ")";
}

template <typename Id>
void basic_edge_list_parser<Id>::take_id(const token_scan& scan, std::string_view shown) {
    if (!is_id(scan)) fail_at(line_, id_problem(scan, shown));
    add_id(static_cast<Id>(scan.value));
}

template <typename Id>
void basic_edge_list_parser<Id>::take_token(const token_scan& scan, std::string_view shown) {
    if (ids_only_) {
        take_id(scan, shown);
        return;
    }
    if (matrix_market_) {
        take_matrix_market_value(scan, shown);
        return;
    }
    const std::int64_t column = ++line_values_;
    if (columns_ != 0 && column > columns_) become_mixed();
    if (ids_only_ || column <= 2) {
        take_id(scan, shown);
        return;
    }
    // Past the second column a value may be a weight or a time. It is kept as an id
    // while it is one, since the lines may yet turn out to be pairs; what is no id is
    // an error only then.
    if (is_id(scan)) {
        add_id(static_cast<Id>(scan.value));
        return;
    }
    if (!has_deferred_) {
        has_deferred_ = true;
        deferred_line_ = line_;
        deferred_message_ = id_problem(scan, shown);
    }
    add_id(0);  // holds its place among the values
}

template <typename Id>
void basic_edge_list_parser<Id>::end_line() {
    const std::int64_t values = line_values_;
    line_values_ = 0;
    if (matrix_market_) {
        end_matrix_market_line(values);
        return;
    }
    if (columns_ == 0) {
        columns_ = values;
        if (columns_ < 3) ids_only_ = true;
    } else if (values != columns_) {
        become_mixed();
    } else {
        several_lines_ = true;
    }
}

template <typename Id>
void basic_edge_list_parser<Id>::become_mixed() {
    mixed_ = true;
    ids_only_ = true;
    if (has_deferred_) fail_at(deferred_line_, deferred_message_);
}

template <typename Id>
void basic_edge_list_parser<Id>::keep_first_two_columns() {
    // The values were kept as pairs: value i is edges[i / 2], and line n's first two are
    // values n * columns_ and the next. Each line's edge is written at or before where its
    // values were read, so one pass in place does it.
    std::vector<std::pair<Id, Id>>& edges = result_.edges;
    const auto value_at = [&edges](std::size_t i) { return i % 2 == 0 ? edges[i / 2].first : edges[i / 2].second; };
    const std::size_t width = static_cast<std::size_t>(columns_);
    const std::size_t lines = (edges.size() * 2 + (have_pending_ ? 1 : 0)) / width;
    Id vertex_num = 0;
    for (std::size_t n = 0; n < lines; ++n) {
        const Id u = value_at(n * width);
        const Id v = value_at(n * width + 1);
        edges[n] = {u, v};
        if constexpr (!is_wide<Id>) vertex_num = std::max(vertex_num, std::max(u, v) + 1);
    }
    edges.resize(lines);
    edges.shrink_to_fit();  // the values past the second took room that is not needed now
    have_pending_ = false;
    if constexpr (!is_wide<Id>) result_.vertex_num = vertex_num;
    result_.columns = static_cast<int>(columns_);
}

template <typename Id>
void basic_edge_list_parser<Id>::expect_bytes(std::uint64_t bytes) {
    constexpr std::uint64_t shortest_pair = 4;
    const std::uint64_t most_pairs = bytes / shortest_pair + 1;
    if (most_pairs > result_.edges.max_size()) return;
    try {
        result_.edges.reserve(static_cast<std::size_t>(most_pairs));
    } catch (const std::bad_alloc&) {
        // The pairs grow as they come instead.
    }
}

template <typename Id>
list_of<Id> basic_edge_list_parser<Id>::finish() {
    if (!mark_checked_) end_byte_order_mark();
    if (banner_pending_) check_banner();
    if (in_token_) {
        in_token_ = false;
        take_token(carried_, carried_head_);
    }
    if (line_values_ != 0) end_line();
    if (matrix_market_) {
        finish_matrix_market();
        return std::move(result_);
    }
    // One line of values is no sign of columns: "0 1 1 2" is two pairs, as always.
    if (!mixed_ && columns_ >= 3 && several_lines_) keep_first_two_columns();
    if (has_deferred_ && result_.columns == 0) fail_at(deferred_line_, deferred_message_);
    if (have_pending_) fail_at(pending_line_, "vertex id " + std::to_string(pending_id_) + " has no partner");
    return std::move(result_);
}

template class basic_edge_list_parser<int>;
template class basic_edge_list_parser<std::int64_t>;

edge_list parse_edge_list(std::string_view text, const std::string& source_name) {
    edge_list_parser parser(source_name);
    parser.feed(text);
    return parser.finish();
}

wide_edge_list parse_wide_edge_list(std::string_view text, const std::string& source_name) {
    wide_edge_list_parser parser(source_name);
    parser.feed(text);
    return parser.finish();
}

namespace {

// Room for the text of a gzip file is guessed from its size: edge lists shrink about
// four times (dblp 4.8, the Bay Area 3.8, at gzip -6). The guess only takes address
// space; a file that shrank more grows the pairs as they come.
constexpr std::uint64_t gzip_ratio_guess = 8;

// The magic bytes of what is downloaded but not read here. Six bytes tell them all, and
// no edge list starts with any of them.
constexpr std::size_t magic_bytes_kept = 6;
constexpr std::string_view zip_magic("PK\x03\x04", 4);
// A tar header holds "ustar" and a NUL or a blank at byte 257: POSIX and GNU archives.
constexpr std::size_t tar_magic_at = 257;
constexpr std::size_t tar_magic_length = 6;

bool is_tar_header(std::string_view text) {
    return text.size() >= tar_magic_at + tar_magic_length && text.substr(tar_magic_at, 5) == "ustar" &&
           (text[tar_magic_at + 5] == '\0' || text[tar_magic_at + 5] == ' ');
}

bool starts_with(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// The tool that compressed the bytes, when it is one not read here, or nullptr.
const char* other_compression(std::string_view bytes) {
    if (starts_with(bytes, std::string_view("\xfd" "7zXZ\x00", 6))) return "xz";
    if (starts_with(bytes, "\x28\xb5\x2f\xfd")) return "zstd";
    if (bytes.size() >= 4 && starts_with(bytes, "BZh") && bytes[3] >= '1' && bytes[3] <= '9') return "bzip2";
    return nullptr;
}

}  // namespace

template <typename Id>
basic_edge_list_reader<Id>::basic_edge_list_reader(std::string source_name)
    : source_name_(std::move(source_name)), parser_(source_name_) {}

template <typename Id>
basic_edge_list_reader<Id>::~basic_edge_list_reader() = default;

template <typename Id>
void basic_edge_list_reader<Id>::expect_bytes(std::uint64_t bytes) { expected_bytes_ = bytes; }

template <typename Id>
void basic_edge_list_reader<Id>::feed(std::string_view bytes) {
    if (started_) {
        if (gzip_)
            gzip_->feed(bytes);
        else
            take_text(bytes);
        return;
    }
    // The first bytes tell; a pipe may bring them one at a time.
    if (head_.empty() && bytes.size() >= magic_bytes_kept) {
        start(bytes);
        return;
    }
    head_.append(bytes);
    if (head_.size() >= magic_bytes_kept) start(std::exchange(head_, std::string()));
}

template <typename Id>
void basic_edge_list_reader<Id>::start(std::string_view first_bytes) {
    started_ = true;
    if (const char* tool = other_compression(first_bytes); tool != nullptr)
        throw input_error(source_name_ + " is compressed with " + tool + ", which is not read directly: decompress it first (" +
                          tool + " -dc FILE | ecc -i -)");
    if (starts_with(first_bytes, zip_magic))
        throw input_error(source_name_ + " is a zip archive: take the edge list out of it first (unzip FILE)");
    if (starts_like_gzip(first_bytes)) {
        gzip_ = std::make_unique<gzip_decoder>(source_name_, [this](std::string_view text) { take_text(text); });
        if (expected_bytes_ != 0) parser_.expect_bytes(expected_bytes_ * gzip_ratio_guess);
        gzip_->feed(first_bytes);
    } else {
        if (expected_bytes_ != 0) parser_.expect_bytes(expected_bytes_);
        take_text(first_bytes);
    }
}

template <typename Id>
void basic_edge_list_reader<Id>::take_text(std::string_view text) {
    if (text_checked_) {
        parser_.feed(text);
        return;
    }
    const std::size_t wanted = tar_magic_at + tar_magic_length - text_head_.size();
    text_head_.append(text.substr(0, wanted));
    text.remove_prefix(std::min(wanted, text.size()));
    if (text_head_.size() < tar_magic_at + tar_magic_length) return;
    check_text_head();
    parser_.feed(text);
}

template <typename Id>
void basic_edge_list_reader<Id>::check_text_head() {
    text_checked_ = true;
    if (is_tar_header(text_head_))
        throw input_error(source_name_ + " is a tar archive: take the edge list out of it first (tar -xf FILE)");
    parser_.feed(std::exchange(text_head_, std::string()));
}

template <typename Id>
list_of<Id> basic_edge_list_reader<Id>::finish() {
    if (!started_) start(std::exchange(head_, std::string()));
    if (gzip_) gzip_->finish();
    if (!text_checked_) check_text_head();
    return parser_.finish();
}

template class basic_edge_list_reader<int>;
template class basic_edge_list_reader<std::int64_t>;

namespace {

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

[[noreturn]] void fail_on_file(const char* doing, const std::string& path, int error) {
    throw input_error(std::string(doing) + " " + path + ": " + std::strerror(error));
}

template <typename Id>
list_of<Id> read_from(int fd, const std::string& name, const read_progress& progress);

template <typename Id>
list_of<Id> read_path(const std::string& path, const read_progress& progress) {
    file_descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) fail_on_file("cannot open", path, errno);
    return read_from<Id>(file.get(), path, progress);
}

template <typename Id>
list_of<Id> read_from(int fd, const std::string& name, const read_progress& progress) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail_on_file("cannot open", name, errno);
    // open() succeeds on a directory; read() would fail with the same reason, later.
    if (S_ISDIR(info.st_mode)) fail_on_file("cannot open", name, EISDIR);
    // Only a regular file has a size to count against; a pipe's total stays 0, unknown.
    const bool sized = S_ISREG(info.st_mode);
    std::uint64_t bytes_total = 0;
    if (sized) {
        const off_t start = ::lseek(fd, 0, SEEK_CUR);
        const off_t left = info.st_size - (start > 0 ? start : 0);
        bytes_total = static_cast<std::uint64_t>(left > 0 ? left : 0);
    }

    basic_edge_list_reader<Id> reader(name);
    if (sized) reader.expect_bytes(bytes_total);
    // No larger than the file: each page of the block is cleared when made, at a
    // microsecond or more apiece, which made 4 MiB cost more than reading a small file.
    const std::size_t block_bytes =
        sized ? static_cast<std::size_t>(std::clamp<std::uint64_t>(bytes_total + 1, 4096, block_size)) : block_size;
    std::vector<char> block(block_bytes);
    std::uint64_t bytes_read = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_on_file("cannot read", name, errno);
        }
        if (got == 0) break;
        bytes_read += static_cast<std::uint64_t>(got);
        reader.feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
        if (progress) progress(bytes_read, sized ? std::max(bytes_total, bytes_read) : 0);
    }
    return reader.finish();
}

}  // namespace

edge_list read_edge_list(const std::string& path, const read_progress& progress) {
    return read_path<int>(path, progress);
}

edge_list read_edge_list(int fd, const std::string& name, const read_progress& progress) {
    return read_from<int>(fd, name, progress);
}

wide_edge_list read_wide_edge_list(const std::string& path, const read_progress& progress) {
    return read_path<std::int64_t>(path, progress);
}

wide_edge_list read_wide_edge_list(int fd, const std::string& name, const read_progress& progress) {
    return read_from<std::int64_t>(fd, name, progress);
}

}  // namespace ecc
