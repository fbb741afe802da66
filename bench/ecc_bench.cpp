// ecc_bench FILE [--mode batched|plain|both] [--method auto|groups|bounds] [--threads N] [--plain-sample K] [--load-only] [--max-batch N] [--renumber auto|on|off]
//
// Loads FILE through the library (read_edge_list + Graph::from_edges, counts line sent
// nowhere), runs create_landmark(min(10, vertex_num)) and compute_ecc() with the chosen
// method (auto by default) and refinement mode of the groups, and prints one line per
// mode of KEY=VALUE fields:
//   mode method vertices edges load_s compute_s compute_wall_s searches searches_per_vertex
//   bound_searches measured member_searches member_served member_measured discarded
//   iterations r d peak_rss_kb unsettled ecc_hash iterations_per_group
// --plain-sample K instead times K plain searches from evenly spaced vertices and
// prints plain_all_s, their time scaled to a search from every vertex.
// Seconds are processor time (std::clock) unless named wall; peak_rss_kb is the
// process's getrusage ru_maxrss. ecc_hash is FNV-1a over every vertex's eccentricity in
// id order, so two runs (or another program) can be compared vertex for vertex.
// --load-only stops after loading (compute fields are 0). --max-batch N caps the sources
// of a bit-parallel pass (1 to 256; the library's default otherwise), which sets the
// width of its per-vertex masks: for weighing memory against speed. --renumber: the
// graph is renumbered in search order before the landmark phase, as the program does,
// when that pays (auto, the default), always (on) or never (off); the time it takes
// counts in compute_s, and ecc_hash is over the file's ids either way.
//
// With "both", each mode runs in its own forked child, so each peak RSS is that mode's
// alone; the parent then checks that r, d and ecc_hash agree, and with --method groups
// the iterations (per group) too.
// Exit status: 0; 1 when the modes disagree or a vertex is left unsettled; 2 on bad
// arguments, unreadable input or a failed child.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "input/renumber.h"
#include "null_stream.h"

namespace {

constexpr int landmarks_wanted = 10;

struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};


ecc::ecc_method method_named(const std::string& name) {
    if (name == "groups") return ecc::ecc_method::groups;
    if (name == "bounds") return ecc::ecc_method::bounds;
    return ecc::ecc_method::automatic;
}

struct run_result {
    std::string mode;
    std::string method;
    long long vertices = 0;
    long long edges = 0;
    double load_s = 0;
    double compute_s = 0;
    double compute_wall_s = 0;
    std::int64_t searches = 0;
    std::int64_t bound_searches = 0;
    std::int64_t measured = 0;
    std::int64_t member_searches = 0;
    std::int64_t member_served = 0;
    std::int64_t member_measured = 0;
    std::int64_t discarded = 0;
    std::int64_t iterations = 0;
    std::vector<std::int64_t> iterations_per_group;
    int r = 0;
    int d = 0;
    long peak_rss_kb = 0;
    long long unsettled = 0;
    std::uint64_t ecc_hash = 0;
};

double seconds_since(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// old_id: the file's id of each vertex when the graph was renumbered, else empty.
std::uint64_t eccentricity_hash(const ecc::Graph& graph, const std::vector<int>& old_id) {
    std::vector<int> eccentricities;
    for (const ecc::Vertex& v : graph.vertices) eccentricities.push_back(v.ecc_lower);
    if (!old_id.empty()) eccentricities = ecc::in_old_numbering(eccentricities, old_id);
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const int eccentricity : eccentricities) {
        auto value = static_cast<std::uint32_t>(eccentricity);
        for (int byte = 0; byte < 4; ++byte, value >>= 8) hash = (hash ^ (value & 0xffU)) * 0x100000001b3ULL;
    }
    return hash;
}

void summarise_eccentricities(const ecc::Graph& graph, const std::vector<int>& old_id, run_result& result) {
    result.r = graph.vertex_num > 0 ? ecc::unbounded : 0;
    result.d = 0;
    for (const ecc::Vertex& v : graph.vertices) {
        result.r = std::min(result.r, v.ecc_lower);
        result.d = std::max(result.d, v.ecc_lower);
        result.unsettled += v.ecc_lower != v.ecc_upper ? 1 : 0;
    }
    result.ecc_hash = eccentricity_hash(graph, old_id);
}

run_result run(const std::string& path, ecc::refine_mode mode, ecc::ecc_method method, bool load_only,
               std::size_t max_batch, unsigned threads, const std::string& renumber) {
    run_result result;
    result.method = ecc::method_name(method);
    result.mode = load_only ? "load" : mode == ecc::refine_mode::plain ? "plain" : "batched";
    ecc_bench::null_buffer discard;
    std::ostream counts_line(&discard);

    const std::clock_t load_start = std::clock();
    ecc::Graph graph = ecc::Graph::from_edges(ecc::read_edge_list(path), counts_line);
    result.load_s = seconds_since(load_start);
    result.vertices = graph.vertex_num;
    result.edges = graph.edge_count();

    if (!load_only && graph.vertex_num > 0) {
        graph.set_refine_mode(mode);
        graph.set_method(method);
        graph.set_threads(threads);
        if (max_batch > 0) graph.set_max_batch(max_batch);
        const auto wall_start = std::chrono::steady_clock::now();
        const std::clock_t compute_start = std::clock();
        std::vector<int> old_id;
        if (renumber == "on" || (renumber == "auto" && ecc::renumbering_pays(graph.vertex_num, graph.edges))) {
            ecc::edge_list list{std::move(graph.edges), graph.vertex_num};
            graph = ecc::Graph::from_edges(ecc::edge_list{}, counts_line);  // the old graph freed first
            old_id = ecc::renumber_by_search(list);
            graph = ecc::Graph::from_edges(std::move(list), counts_line);
            graph.set_refine_mode(mode);
            graph.set_method(method);
            graph.set_threads(threads);
            if (max_batch > 0) graph.set_max_batch(max_batch);
        }
        graph.create_landmark(std::min(landmarks_wanted, graph.vertex_num));
        graph.compute_ecc();
        result.compute_s = seconds_since(compute_start);
        result.compute_wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        const ecc::engine_stats& stats = graph.stats();
        result.searches = stats.searches;
        result.member_searches = stats.member_searches;
        result.bound_searches = stats.bound_searches;
        result.measured = stats.measured_sources;
        result.member_served = stats.member_served_sources;
        result.member_measured = stats.member_measured_sources;
        result.discarded = stats.discarded_sources;
        result.iterations = stats.refinement_iterations;
        result.iterations_per_group = stats.iterations_per_group;
        summarise_eccentricities(graph, old_id, result);
    }
    result.peak_rss_kb = peak_rss_kb();
    return result;
}

std::string format(const run_result& result) {
    std::ostringstream line;
    line << "mode=" << result.mode << " method=" << result.method << " vertices=" << result.vertices << " edges=" << result.edges
         << " load_s=" << result.load_s << " compute_s=" << result.compute_s
         << " compute_wall_s=" << result.compute_wall_s << " searches=" << result.searches << " searches_per_vertex="
         << (result.vertices > 0 ? static_cast<double>(result.searches) / static_cast<double>(result.vertices) : 0.0)
         << " bound_searches=" << result.bound_searches << " measured=" << result.measured
         << " member_searches=" << result.member_searches << " member_served=" << result.member_served
         << " member_measured=" << result.member_measured << " discarded=" << result.discarded
         << " iterations=" << result.iterations << " r=" << result.r << " d=" << result.d
         << " peak_rss_kb=" << result.peak_rss_kb << " unsettled=" << result.unsettled << " ecc_hash=" << std::hex
         << result.ecc_hash << std::dec << " iterations_per_group=";
    for (std::size_t g = 0; g < result.iterations_per_group.size(); ++g)
        line << (g > 0 ? "," : "") << result.iterations_per_group[g];
    if (result.iterations_per_group.empty()) line << '-';
    return line.str();
}

std::map<std::string, std::string> parse_fields(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const auto equals = word.find('=');
        if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return fields;
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Runs one mode in a child and returns its line; throws if the child fails.
std::string run_in_child(const std::string& path, ecc::refine_mode mode, ecc::ecc_method method,
                         std::size_t max_batch, unsigned threads, const std::string& renumber) {
    int channel[2];
    if (::pipe(channel) != 0) throw std::runtime_error("cannot create a pipe");
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        ::close(channel[0]);
        int status = 0;
        try {
            const std::string line = format(run(path, mode, method, false, max_batch, threads, renumber)) + "\n";
            status = write_all(channel[1], line) ? 0 : 2;
        } catch (const std::exception& e) {
            std::cerr << "ecc_bench: " << e.what() << std::endl;
            status = 2;
        }
        ::close(channel[1]);
        ::_exit(status);  // the parent's buffers and destructors are not the child's to run
    }
    ::close(channel[1]);
    std::string line;
    char chunk[4096];
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;) line.append(chunk, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line.empty())
        throw std::runtime_error("the run in mode " + std::string(mode == ecc::refine_mode::plain ? "plain" : "batched") +
                                 " failed");
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// The groups alone make the same iterations in both modes; the other methods choose
// their steps by what each mode's searches cost, and agree on the eccentricities only.
int compare_modes(const std::map<std::string, std::string>& batched, const std::map<std::string, std::string>& plain) {
    int status = 0;
    const bool same_steps = batched.at("method") == "groups";
    for (const char* key : {"r", "d", "iterations", "iterations_per_group", "ecc_hash"}) {
        if (batched.at(key) == plain.at(key)) continue;
        if (!same_steps && std::string(key).starts_with("iterations")) continue;
        std::cerr << "ecc_bench: modes disagree on " << key << ": batched " << batched.at(key) << ", plain "
                  << plain.at(key) << '\n';
        status = 1;
    }
    return status;
}

// What a plain breadth-first search from every vertex would cost, the baseline a user
// would otherwise run: `count` searches from evenly spaced ids, timed, scaled to all.
int sample_plain_searches(const std::string& path, std::size_t count) {
    ecc_bench::null_buffer discard;
    std::ostream counts_line(&discard);
    ecc::Graph graph = ecc::Graph::from_edges(ecc::read_edge_list(path), counts_line);
    const auto n = static_cast<std::size_t>(graph.vertex_num);
    if (n == 0) throw std::runtime_error("no vertices");
    count = std::min(count, n);
    // A lean search: a queue and a visit stamp per vertex, nothing cleared between
    // searches, so that the baseline is no slower than it need be.
    std::vector<int> queue(n);
    std::vector<int> dist(n);
    std::vector<std::uint32_t> stamp(n, 0);
    int farthest_total = 0;
    const std::clock_t start = std::clock();
    for (std::size_t i = 0; i < count; ++i) {
        const auto round = static_cast<std::uint32_t>(i + 1);
        std::size_t head = 0;
        std::size_t tail = 0;
        const auto source = i * n / count;
        queue[tail++] = static_cast<int>(source);
        stamp[source] = round;
        dist[source] = 0;
        while (head < tail) {
            const int v = queue[head++];
            for (const int u : graph.vertices[static_cast<std::size_t>(v)].adj) {
                if (stamp[static_cast<std::size_t>(u)] == round) continue;
                stamp[static_cast<std::size_t>(u)] = round;
                dist[static_cast<std::size_t>(u)] = dist[static_cast<std::size_t>(v)] + 1;
                queue[tail++] = u;
            }
        }
        farthest_total += dist[static_cast<std::size_t>(queue[tail - 1])];
    }
    const double seconds = seconds_since(start);
    if (farthest_total < 0) std::cerr << "";  // keeps the searches from being optimised away
    std::cout << "mode=plain_sample vertices=" << n << " sampled=" << count << " sample_s=" << seconds
              << " plain_all_s=" << seconds / static_cast<double>(count) * static_cast<double>(n) << std::endl;
    return 0;
}

struct arguments {
    std::string path;
    std::string mode = "batched";
    std::string method = "auto";
    bool load_only = false;
    std::size_t plain_sample = 0;  // searches timed to estimate a plain search from every vertex
    std::size_t max_batch = 0;  // the library's default
    unsigned threads = 1;
    std::string renumber = "auto";
};

// The count after option argv[i], 1 to most; i moves onto it.
std::size_t count_after(int argc, char** argv, int& i, std::size_t most) {
    const std::string option = argv[i];
    if (++i >= argc) throw usage_error(option + " needs a value");
    const std::string value = argv[i];
    const bool digits = !value.empty() && value.size() <= 6 && value.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoul(value) < 1 || std::stoul(value) > most)
        throw usage_error(option + " takes 1 to " + std::to_string(most) + ", not '" + value + "'");
    return std::stoul(value);
}

arguments parse_arguments(int argc, char** argv) {
    arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mode") {
            if (++i >= argc) throw usage_error("--mode needs a value");
            args.mode = argv[i];
            if (args.mode != "batched" && args.mode != "plain" && args.mode != "both")
                throw usage_error("unknown mode '" + args.mode + "'");
        } else if (arg == "--method") {
            if (++i >= argc) throw usage_error("--method needs a value");
            args.method = argv[i];
            if (args.method != "auto" && args.method != "groups" && args.method != "bounds")
                throw usage_error("unknown method '" + args.method + "'");
        } else if (arg == "--threads") {
            args.threads = static_cast<unsigned>(count_after(argc, argv, i, 999));
        } else if (arg == "--plain-sample") {
            args.plain_sample = count_after(argc, argv, i, 999999);
        } else if (arg == "--renumber") {
            if (++i >= argc) throw usage_error("--renumber needs a value");
            args.renumber = argv[i];
            if (args.renumber != "auto" && args.renumber != "on" && args.renumber != "off")
                throw usage_error("unknown --renumber '" + args.renumber + "'");
        } else if (arg == "--load-only") {
            args.load_only = true;
        } else if (arg == "--max-batch") {
            args.max_batch = count_after(argc, argv, i, 256);
        } else if (!arg.empty() && arg[0] == '-') {
            throw usage_error("unknown option '" + arg + "'");
        } else if (args.path.empty()) {
            args.path = arg;
        } else {
            throw usage_error("more than one FILE");
        }
    }
    if (args.path.empty()) throw usage_error("missing FILE");
    return args;
}

int run_both(const std::string& path, ecc::ecc_method method, std::size_t max_batch, unsigned threads,
             const std::string& renumber) {
    const std::string batched = run_in_child(path, ecc::refine_mode::batched, method, max_batch, threads, renumber);
    std::cout << batched << std::endl;
    const std::string plain = run_in_child(path, ecc::refine_mode::plain, method, max_batch, threads, renumber);
    std::cout << plain << std::endl;
    const auto batched_fields = parse_fields(batched);
    const auto plain_fields = parse_fields(plain);
    int status = compare_modes(batched_fields, plain_fields);
    if (batched_fields.at("unsettled") != "0" || plain_fields.at("unsettled") != "0") {
        std::cerr << "ecc_bench: vertices left unsettled\n";
        status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const arguments args = parse_arguments(argc, argv);
        if (args.plain_sample > 0) return sample_plain_searches(args.path, args.plain_sample);
        if (args.mode == "both" && !args.load_only) return run_both(args.path, method_named(args.method), args.max_batch, args.threads, args.renumber);
        const auto mode = args.mode == "plain" ? ecc::refine_mode::plain : ecc::refine_mode::batched;
        const run_result result = run(args.path, mode, method_named(args.method), args.load_only, args.max_batch, args.threads, args.renumber);
        std::cout << format(result) << std::endl;
        if (result.unsettled != 0) {
            std::cerr << "ecc_bench: " << result.unsettled << " vertices left unsettled\n";
            return 1;
        }
        return 0;
    } catch (const usage_error& e) {
        std::cerr << "ecc_bench: " << e.what() << "\nusage: ecc_bench FILE [--mode batched|plain|both] [--method auto|groups|bounds] [--threads N] [--plain-sample K] [--load-only] [--max-batch N] [--renumber auto|on|off]\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "ecc_bench: " << e.what() << '\n';
        return 2;
    }
}
