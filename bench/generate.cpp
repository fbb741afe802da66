// ecc_generate FAMILY N SEED OUT [KEY=VALUE ...]
//
// Writes a benchmark graph as a plain edge list, one "u v" pair per line, to OUT ("-" for
// standard output), and labels it on stderr: family with its parameters, vertex count,
// edge count (pairs with u != v) and seed. The same arguments always give the same file.
//
//   ba    N  preferential attachment               m=5
//   grid  N  lattice with cut edges                rows=floor(sqrt N) cols=N/rows cut=0.1
//   ws    N  rewired ring                          k=10 p=0.1
//   geo   N  random geometric                      degree=8
//   tree  N  uniform random tree
//   path  N  path (SEED unused)
//   union N  components of several families plus ~10% unjoined ids
//   hub   N  hub joined to all, N chords           isolated=0 (ids N .. N+isolated-1)
//
// Exit status 0, or 2 with a message on stderr for bad arguments or a failed write.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "families.h"

namespace {

struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* const usage_text =
    "usage: ecc_generate FAMILY N SEED OUT [KEY=VALUE ...]\n"
    "  ba N [m=5] | grid N [rows=R cols=C cut=0.1] | ws N [k=10 p=0.1] | geo N [degree=8]\n"
    "  tree N | path N | union N | hub N [isolated=K]\n";

// KEY=VALUE options; every one given must be used by the family.
class options {
public:
    options(int argc, char** argv, int first) {
        for (int i = first; i < argc; ++i) {
            const std::string arg = argv[i];
            const auto equals = arg.find('=');
            if (equals == std::string::npos || equals == 0) throw usage_error("expected KEY=VALUE, got '" + arg + "'");
            values_[arg.substr(0, equals)] = arg.substr(equals + 1);
        }
    }

    long long integer(const std::string& key, long long fallback) {
        const auto found = values_.find(key);
        if (found == values_.end()) return fallback;
        const std::string text = found->second;
        values_.erase(found);
        return parse_integer(key, text);
    }

    double real(const std::string& key, double fallback) {
        const auto found = values_.find(key);
        if (found == values_.end()) return fallback;
        const std::string text = found->second;
        values_.erase(found);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(value)) throw usage_error(key + " is not a number: '" + text + "'");
        return value;
    }

    void require_all_used() const {
        if (!values_.empty()) throw usage_error("unknown option for this family: " + values_.begin()->first);
    }

    static long long parse_integer(const std::string& what, const std::string& text) {
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size()) throw usage_error(what + " is not an integer: '" + text + "'");
        return value;
    }

private:
    std::map<std::string, std::string> values_;
};

int to_int(long long value, const char* what) {
    if (value < 0 || value > 2147483647LL) throw usage_error(std::string(what) + " is out of range");
    return static_cast<int>(value);
}

struct generated {
    ecc::edge_list list;
    std::string family;  // with its parameters, as the label shows it
};

generated make_graph(const std::string& family, int n, std::uint64_t seed, options& opts) {
    std::ostringstream label;
    generated result;
    if (family == "ba") {
        const int m = to_int(opts.integer("m", 5), "m");
        label << "ba(m=" << m << ')';
        result.list = ecc_bench::barabasi_albert(n, m, seed);
    } else if (family == "grid") {
        const int default_rows = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
        const int rows = to_int(opts.integer("rows", default_rows), "rows");
        const int cols = to_int(opts.integer("cols", rows > 0 ? n / rows : 0), "cols");
        const double cut = opts.real("cut", 0.1);
        label << "grid(" << rows << 'x' << cols << ",cut=" << cut << ')';
        result.list = ecc_bench::cut_grid(rows, cols, cut, seed);
    } else if (family == "ws") {
        const int k = to_int(opts.integer("k", 10), "k");
        const double p = opts.real("p", 0.1);
        label << "ws(k=" << k << ",p=" << p << ')';
        result.list = ecc_bench::watts_strogatz(n, k, p, seed);
    } else if (family == "geo") {
        const double degree = opts.real("degree", 8.0);
        label << "geo(degree=" << degree << ')';
        result.list = ecc_bench::random_geometric(n, degree, seed);
    } else if (family == "tree") {
        label << "tree";
        result.list = ecc_bench::random_tree(n, seed);
    } else if (family == "path") {
        label << "path";
        result.list = ecc_bench::path(n);
    } else if (family == "union") {
        label << "union";
        result.list = ecc_bench::disconnected_union(n, seed);
    } else if (family == "hub") {
        const int isolated = to_int(opts.integer("isolated", 0), "isolated");
        label << "hub(isolated=" << isolated << ')';
        result.list = ecc_bench::hub_and_chords(n, isolated, seed);
    } else {
        throw usage_error("unknown family '" + family + "'");
    }
    opts.require_all_used();
    result.family = label.str();
    return result;
}

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Formats into a large buffer with to_chars: the files run to tens of millions of ids.
void write_pairs(const ecc::edge_list& list, const std::string& out_path) {
    std::FILE* out = stdout;
    std::unique_ptr<std::FILE, file_closer> owned;
    if (out_path != "-") {
        owned.reset(std::fopen(out_path.c_str(), "wb"));
        if (!owned) throw std::system_error(errno, std::generic_category(), "cannot open " + out_path);
        out = owned.get();
    }
    std::string buffer;
    constexpr std::size_t flush_at = std::size_t{1} << 20;
    buffer.reserve(flush_at + 32);
    char digits[24];
    const auto put = [&](int id) {
        const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
        buffer.append(digits, end);
    };
    const auto flush = [&] {
        if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size())
            throw std::system_error(errno, std::generic_category(), "cannot write " + out_path);
        buffer.clear();
    };
    for (const auto& [u, v] : list.edges) {
        put(u);
        buffer.push_back(' ');
        put(v);
        buffer.push_back('\n');
        if (buffer.size() >= flush_at) flush();
    }
    flush();
    if (std::fflush(out) != 0) throw std::system_error(errno, std::generic_category(), "cannot write " + out_path);
    if (owned && std::fclose(owned.release()) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot close " + out_path);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 5) throw usage_error("missing arguments");
        const std::string family = argv[1];
        const int n = to_int(options::parse_integer("N", argv[2]), "N");
        const auto seed = static_cast<std::uint64_t>(options::parse_integer("SEED", argv[3]));
        const std::string out_path = argv[4];
        options opts(argc, argv, 5);
        const generated graph = make_graph(family, n, seed, opts);
        write_pairs(graph.list, out_path);
        std::cerr << "ecc_generate: family=" << graph.family << " n=" << graph.list.vertex_num
                  << " m=" << ecc_bench::joining_pairs(graph.list) << " seed=" << seed << " out=" << out_path << '\n';
        return 0;
    } catch (const usage_error& e) {
        std::cerr << "ecc_generate: " << e.what() << '\n' << usage_text;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "ecc_generate: " << e.what() << '\n';
        return 2;
    }
}
