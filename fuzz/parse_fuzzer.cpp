// libFuzzer target for the edge-list parser. Every input is parsed whole, then again
// cut after a newline chosen from the data, at an arbitrary byte and in small pieces;
// every way must give the same outcome. That outcome is also compared with a plain
// line-by-line reader written here from the file format alone: the same pairs and
// vertex count when both accept, the same message (line and wording) when both refuse.
// A difference aborts, which libFuzzer reports as a crash.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "edge_list.h"
#include "error.h"

namespace {

const std::string source = "fuzz";

struct outcome {
    bool accepted = false;
    ecc::edge_list list;
    std::string message;  // when refused
};

// ---- the reference reader -------------------------------------------------------

bool reference_blank(char c) { return c != '\n' && c != '\r' && std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string reference_shown(std::string_view token) {
    std::string shown;
    for (std::size_t i = 0; i < token.size() && i < 40; ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (std::isprint(byte) && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    if (token.size() > 40) shown += "...";
    return shown;
}

outcome refused_at(std::size_t line, const std::string& what) {
    outcome result;
    result.message = source + ":" + std::to_string(line) + ": " + what;
    return result;
}

// The id a token stands for, or -1 with why not in *problem.
long long reference_id(std::string_view token, std::string* problem) {
    std::string_view digits = token;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    bool all_digits = !digits.empty();
    for (char c : digits) all_digits = all_digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (!all_digits) {
        *problem = "expected a vertex id, found '" + reference_shown(token) + "'";
        return -1;
    }
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    const bool zero = digits == "0";
    if ((negative && !zero) || digits.size() > 10 || std::stoll(std::string(digits)) > 2147483646) {
        *problem = "vertex id " + reference_shown(token) + " is out of range (0 to 2147483646)";
        return -1;
    }
    return std::stoll(std::string(digits));
}

outcome reference_parse(std::string_view text) {
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    // Lines end at LF, CR LF or a lone CR.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
    }
    struct id_at {
        long long id;
        std::size_t line;
    };
    std::vector<id_at> ids;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        std::size_t first = 0;
        while (first < line.size() && reference_blank(line[first])) ++first;
        const std::string rest = lowered(line.substr(first));
        if (n == 0 && (rest.rfind("%%matrixmarket", 0) == 0 || rest.rfind("%matrixmarket", 0) == 0))
            return refused_at(1, "a MatrixMarket file, not an edge list");
        if (!rest.empty() && (rest[0] == '#' || rest[0] == '%')) continue;
        for (std::size_t i = first; i < line.size();) {
            if (reference_blank(line[i])) {
                ++i;
                continue;
            }
            std::size_t stop = i;
            while (stop < line.size() && !reference_blank(line[stop])) ++stop;
            std::string problem;
            const long long id = reference_id(line.substr(i, stop - i), &problem);
            if (id < 0) return refused_at(n + 1, problem);
            ids.push_back({id, n + 1});
            i = stop;
        }
    }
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

[[noreturn]] void differ(const char* how, const outcome& got, const outcome& wanted) {
    std::fprintf(stderr, "%s: got %s '%s' (%zu pairs, %d vertices), wanted %s '%s' (%zu pairs, %d vertices)\n", how,
                 got.accepted ? "accepted" : "refused", got.message.c_str(), got.list.edges.size(), got.list.vertex_num,
                 wanted.accepted ? "accepted" : "refused", wanted.message.c_str(), wanted.list.edges.size(),
                 wanted.list.vertex_num);
    std::abort();
}

void expect_same(const char* how, const outcome& got, const outcome& wanted) {
    if (got.accepted != wanted.accepted || got.message != wanted.message || got.list.edges != wanted.list.edges ||
        got.list.vertex_num != wanted.list.vertex_num)
        differ(how, got, wanted);
}

std::uint64_t fingerprint(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const outcome whole = parse_in_pieces({text});
    expect_same("whole text against the reference", whole, reference_parse(text));

    const std::uint64_t choice = fingerprint(text);
    std::vector<std::size_t> line_ends;
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] == '\n') line_ends.push_back(i + 1);
    if (!line_ends.empty()) {
        const std::size_t cut = line_ends[choice % line_ends.size()];
        expect_same("cut after a newline", parse_in_pieces({text.substr(0, cut), text.substr(cut)}), whole);
    }
    const std::size_t cut = static_cast<std::size_t>((choice >> 20) % (size + 1));
    expect_same("cut at a byte", parse_in_pieces({text.substr(0, cut), std::string_view(), text.substr(cut)}), whole);

    const std::size_t step = 1 + static_cast<std::size_t>((choice >> 40) % 7);
    std::vector<std::string_view> small;
    for (std::size_t at = 0; at < size; at += step) small.push_back(text.substr(at, step));
    expect_same("small pieces", parse_in_pieces(small), whole);
    return 0;
}
