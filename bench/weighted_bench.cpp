// weighted_bench FILE [--threads N] [--round N] [--renumber on|off] [--plain-sample K]
//                     [--queue-sample K] [--check-sample K] [--trace on]
//
// The weighted engine on a file of "u v w" lines (ids from 0, integer weights; lines
// starting with '#', '%', 'c' or 'p' skipped), read with a reader of its own. Prints one
// line of KEY=VALUE fields:
//   vertices arcs load_s compute_s compute_wall_s searches landmark_searches
//   bound_searches r d peak_rss_kb ecc_hash
// Seconds are processor time (std::clock) unless named wall. ecc_hash is FNV-1a over
// every eccentricity in id order. --renumber on renumbers the graph in search order
// first (its time is in load_s); results are in the file's ids either way.
// --plain-sample K instead times a plain binary-heap Dijkstra (std::priority_queue, a
// search of this program's own) from K evenly spaced sources, and prints plain_all_s,
// that time scaled to every vertex. --queue-sample K times the engine's search with each
// of its two queues from the same K sources: binary_all_s and radix_all_s, scaled alike.
// --trace on writes the searches made and the vertices still open to stderr every 400
// searches or so. --check-sample K runs the engine, then the plain search from K evenly spaced sources,
// and checks each one's eccentricity, and that none is above d or below r, on --threads
// threads; prints checked=K mismatches=M. With --renumber on the sources are the
// renumbered graph's vertices.
// Exit status: 0; 1 on a mismatch; 2 on bad arguments or unreadable input.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "weighted/distance_search.h"
#include "input/edge_list.h"
#include "input/renumber.h"
#include "weighted/weighted_csr.h"
#include "weighted/weighted_eccentricities.h"

namespace {

struct weighted_list {
    ecc::edge_list list;
    std::vector<std::int64_t> weights;
};

bool read_weighted(const std::string& path, weighted_list& out) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    std::string text;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, got);
    std::fclose(in);
    std::size_t i = 0;
    const auto number = [&](std::int64_t& value) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
        return true;
    };
    int largest = -1;
    while (i < text.size()) {
        if (text[i] == '#' || text[i] == '%' || text[i] == 'c' || text[i] == 'p' || text[i] == '\n' || text[i] == '\r') {
            while (i < text.size() && text[i] != '\n') ++i;
            ++i;
            continue;
        }
        std::int64_t u = 0, v = 0, w = 0;
        if (!number(u) || !number(v) || !number(w) || u > 2147483646 || v > 2147483646) return false;
        out.list.edges.emplace_back(static_cast<int>(u), static_cast<int>(v));
        out.weights.push_back(w);
        largest = std::max({largest, static_cast<int>(u), static_cast<int>(v)});
        while (i < text.size() && text[i] != '\n') ++i;
        ++i;
    }
    out.list.vertex_num = largest + 1;
    return true;
}

// The baseline: Dijkstra's search with the standard library's binary heap, lazy deletion.
std::int64_t plain_dijkstra(const ecc::weighted_csr& g, int source, std::vector<std::int64_t>& dist) {
    std::fill(dist.begin(), dist.end(), ecc::unreached_distance);
    using entry = std::pair<std::int64_t, int>;
    std::priority_queue<entry, std::vector<entry>, std::greater<>> queue;
    dist[static_cast<std::size_t>(source)] = 0;
    queue.emplace(0, source);
    std::int64_t farthest = 0;
    while (!queue.empty()) {
        const auto [d, u] = queue.top();
        queue.pop();
        if (d > dist[static_cast<std::size_t>(u)]) continue;
        farthest = std::max(farthest, d);
        const auto targets = g.neighbours(u);
        const auto weights = g.weights(u);
        for (std::size_t k = 0; k < targets.size(); ++k) {
            const std::int64_t next = d + weights[k];
            if (next < dist[static_cast<std::size_t>(targets[k])]) {
                dist[static_cast<std::size_t>(targets[k])] = next;
                queue.emplace(next, targets[k]);
            }
        }
    }
    return farthest;
}

double seconds_of(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

std::vector<int> evenly_spaced(int n, int k) {
    std::vector<int> sources;
    for (int i = 0; i < k && n > 0; ++i) sources.push_back(static_cast<int>(static_cast<std::int64_t>(i) * n / k));
    return sources;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: weighted_bench FILE [--threads N] [--round N] [--renumber on|off] [--plain-sample K] "
                     "[--queue-sample K] [--check-sample K]\n";
        return 2;
    }
    const std::string path = argv[1];
    unsigned threads = 1;
    int round = 8, plain_sample = 0, queue_sample = 0, check_sample = 0;
    bool renumber = false, trace = false;
    for (int a = 2; a + 1 < argc; a += 2) {
        const std::string key = argv[a];
        const std::string value = argv[a + 1];
        if (key == "--threads") threads = static_cast<unsigned>(std::stoul(value));
        else if (key == "--round") round = std::stoi(value);
        else if (key == "--renumber") renumber = value == "on";
        else if (key == "--plain-sample") plain_sample = std::stoi(value);
        else if (key == "--queue-sample") queue_sample = std::stoi(value);
        else if (key == "--check-sample") check_sample = std::stoi(value);
        else if (key == "--trace") trace = value == "on";
        else {
            std::cerr << "weighted_bench: unknown option " << key << "\n";
            return 2;
        }
    }
    const std::clock_t load_start = std::clock();
    weighted_list input;
    if (!read_weighted(path, input)) {
        std::cerr << "weighted_bench: cannot read " << path << " as u v w lines\n";
        return 2;
    }
    std::vector<int> old_id;
    if (renumber) old_id = ecc::renumber_by_search(input.list);
    const ecc::weighted_csr g = ecc::build_weighted_csr(input.list.edges, input.weights, input.list.vertex_num);
    const double load_s = seconds_of(load_start);
    std::cout << "file=" << path << " vertices=" << g.vertex_num << " arcs=" << g.target.size() << " load_s=" << load_s;

    std::vector<std::int64_t> dist(static_cast<std::size_t>(g.vertex_num));
    const std::vector<int> plain_sources = evenly_spaced(g.vertex_num, plain_sample);
    const std::vector<int> queue_sources = evenly_spaced(g.vertex_num, queue_sample);
    if (plain_sample > 0) {
        const std::clock_t start = std::clock();
        std::int64_t sink = 0;
        for (const int s : plain_sources) sink += plain_dijkstra(g, s, dist);
        const double t = seconds_of(start);
        std::cout << " sampled=" << plain_sample << " plain_sample_s=" << t
                  << " plain_all_s=" << t * g.vertex_num / plain_sample << " sink=" << sink << "\n";
        return 0;
    }
    if (queue_sample > 0) {
        std::vector<int> reached;
        std::fill(dist.begin(), dist.end(), ecc::unreached_distance);
        const auto timed = [&](auto& queue) {
            const std::clock_t start = std::clock();
            std::int64_t sink = 0;
            for (const int s : queue_sources) {
                sink += ecc::shortest_distances(g, s, dist, reached, queue);
                for (const int v : reached) dist[static_cast<std::size_t>(v)] = ecc::unreached_distance;
            }
            return std::make_pair(seconds_of(start) * g.vertex_num / queue_sample, sink);
        };
        ecc::binary_heap binary;
        ecc::radix_heap radix;
        ecc::bucket_queue buckets(*std::max_element(g.weight.begin(), g.weight.end()));
        const auto [b, bsink] = timed(binary);
        const auto [r, rsink] = timed(radix);
        const auto [q, qsink] = timed(buckets);
        const bool same = bsink == rsink && rsink == qsink;
        std::cout << " sampled=" << queue_sample << " binary_all_s=" << b << " radix_all_s=" << r
                  << " buckets_all_s=" << q << " same=" << (same ? "yes" : "no") << "\n";
        return same ? 0 : 1;
    }

    ecc::weighted_request request;
    request.threads = threads;
    request.round_sources = round;
    if (trace) {
        request.on_round = [](bool landmarks, std::uint64_t done, std::uint64_t total, std::int64_t searches) {
            if (!landmarks && searches % 400 < 8)
                std::cerr << "searches " << searches << " open " << total - done << "\n";
        };
    }
    const std::clock_t start = std::clock();
    const auto wall_start = std::chrono::steady_clock::now();
    const ecc::weighted_outcome out = ecc::weighted_eccentricities(g, request);
    const double compute_s = seconds_of(start);
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    std::vector<std::int64_t> shown = out.eccentricity;
    if (!old_id.empty()) shown = ecc::in_old_numbering(out.eccentricity, old_id);
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::int64_t e : shown) {
        for (int b = 0; b < 8; ++b) {
            hash ^= static_cast<std::uint64_t>(e >> (8 * b)) & 0xff;
            hash *= 1099511628211ull;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << " threads=" << threads << " round=" << round << " renumber=" << (renumber ? "on" : "off")
              << " compute_s=" << compute_s << " compute_wall_s=" << wall_s << " searches=" << out.searches
              << " landmark_searches=" << out.landmark_searches << " bound_searches=" << out.bound_searches
              << " r=" << out.radius << " d=" << out.diameter << " peak_rss_kb=" << usage.ru_maxrss << " ecc_hash=" << hash;
    int mismatches = 0;
    if (check_sample > 0) {
        // Each checking thread takes every threads-th source; the count is the same either way.
        const std::vector<int> sources = evenly_spaced(g.vertex_num, check_sample);
        std::vector<int> wrong(threads, 0);
        std::vector<std::thread> checkers;
        for (unsigned t = 0; t < threads; ++t)
            checkers.emplace_back([&, t] {
                std::vector<std::int64_t> own(static_cast<std::size_t>(g.vertex_num));
                for (std::size_t i = t; i < sources.size(); i += threads) {
                    const int s = sources[i];
                    const std::int64_t e = plain_dijkstra(g, s, own);
                    if (e != out.eccentricity[static_cast<std::size_t>(s)] || e < out.radius || e > out.diameter)
                        ++wrong[t];
                }
            });
        for (std::thread& c : checkers) c.join();
        for (const int w : wrong) mismatches += w;
        std::cout << " checked=" << check_sample << " mismatches=" << mismatches;
    }
    std::cout << "\n";
    return mismatches == 0 ? 0 : 1;
}
