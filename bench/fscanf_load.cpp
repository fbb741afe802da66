// fscanf_load FILE
//
// The loader a direct transcription would have, for comparison with the library's:
// pairs read with fscanf("%d %d") into a vector of pairs, then a vector-of-vectors
// adjacency of largest id + 1 lists (both directions per pair, self-pairs joining
// nothing), each list sorted. No comment lines, no error positions. Prints one line of
// KEY=VALUE fields: vertices edges load_s (processor time) peak_rss_kb.
// Exit status 0, or 2 when the file cannot be opened or holds a negative id.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fscanf_load FILE\n";
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "r");
    if (in == nullptr) {
        std::perror(argv[1]);
        return 2;
    }

    const std::clock_t start = std::clock();
    std::vector<std::pair<int, int>> edges;
    int largest = -1;
    int u = 0;
    int v = 0;
    while (std::fscanf(in, "%d %d", &u, &v) == 2) {
        if (u < 0 || v < 0) {
            std::cerr << "fscanf_load: negative id in " << argv[1] << '\n';
            return 2;
        }
        edges.emplace_back(u, v);
        largest = std::max({largest, u, v});
    }
    std::fclose(in);
    std::vector<std::vector<int>> adjacency(static_cast<std::size_t>(largest + 1));
    long long joining = 0;
    for (const auto& [a, b] : edges) {
        if (a == b) continue;
        adjacency[static_cast<std::size_t>(a)].push_back(b);
        adjacency[static_cast<std::size_t>(b)].push_back(a);
        ++joining;
    }
    for (std::vector<int>& neighbours : adjacency) std::sort(neighbours.begin(), neighbours.end());
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "program=fscanf vertices=" << adjacency.size() << " edges=" << joining << " load_s=" << seconds
              << " peak_rss_kb=" << usage.ru_maxrss << std::endl;
    return 0;
}
