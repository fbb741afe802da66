// Benchmark graph families; see families.h for the contract of each.
#include "families.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <unordered_set>

namespace ecc_bench {

namespace {

using pair_list = std::vector<std::pair<int, int>>;

// Advances x by a fixed odd step and returns a mixed copy of it. The caller's variable is the
// generator's state, so repeated calls on the same variable give a sequence.
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k must lie in 1 .. 63, since k = 0 would shift right by 64, which is undefined for a 64-bit
// value.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// bound must be positive: a negative one would convert to a huge unsigned bound and the result
// would no longer fit the range 0 .. bound - 1.
int draw_below(random_source& random, int bound) {
    return static_cast<int>(random.below(static_cast<std::uint64_t>(bound)));
}

// The loader counts vertices as largest id + 1, so an unnamed top id would vanish.
ecc::edge_list finish(pair_list pairs, int vertex_num) {
    // Starting at -1 makes an empty list fall short of any positive vertex count, so a single
    // vertex with no edges still gets its pair (0, 0).
    int largest = -1;
    for (const auto& [u, v] : pairs) largest = std::max({largest, u, v});
    // A self-pair on the top id keeps the count without joining anything: with vertex_num = 5 and
    // largest = 3, (4, 4) is added. joining_pairs and append_shifted both skip such pairs.
    if (vertex_num > 0 && largest < vertex_num - 1) pairs.emplace_back(vertex_num - 1, vertex_num - 1);
    return ecc::edge_list{std::move(pairs), vertex_num};
}

void require(bool condition, const char* message) {
    if (!condition) throw std::invalid_argument(message);
}

// Appends the joining pairs of part with every id moved up by offset.
void append_shifted(pair_list& into, const ecc::edge_list& part, int offset) {
    // Self-pairs only mark a part's own top id, which means nothing inside a larger graph; finish
    // adds a new marker for the whole if it needs one.
    for (const auto& [u, v] : part.edges)
        if (u != v) into.emplace_back(u + offset, v + offset);
}

// Multiplying by an odd constant and mixing are both one-to-one on 64 bits, so under one seed
// different indices give different sub-seeds.
std::uint64_t sub_seed(std::uint64_t seed, std::uint64_t index) {
    std::uint64_t x = seed ^ (index * 0xd1b54a32d192ed03ULL);
    return splitmix64(x);
}

}  // namespace

random_source::random_source(std::uint64_t seed) {
    // seed is a by-value copy that splitmix64 moves on at each step. The words therefore come out
    // different from one another, and the state cannot be all zero, a state next() could never
    // leave.
    for (std::uint64_t& word : state_) word = splitmix64(seed);
}

// One step of xoshiro256**. The result and t are both taken from state_[1] before the update
// overwrites it, and the xor lines feed each other, so their order is part of the sequence.
std::uint64_t random_source::next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

std::uint64_t random_source::below(std::uint64_t bound) {
    // Multiply-and-reject: unbiased, and a division only on the rare rejection path.
    unsigned __int128 product = static_cast<unsigned __int128>(next()) * bound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < bound) {
        // This is 2^64 mod bound, the number of low values that would favour some results. For
        // bound 10 it is 6, so a draw whose low half is 0 .. 5 is repeated.
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(next()) * bound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

// The top 53 bits fill a double's precision exactly, so the value lies in [0, 1) and never reaches
// 1. A test of unit() against a probability of 0 or 1 is therefore exact.
double random_source::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

ecc::edge_list barabasi_albert(int n, int m, std::uint64_t seed) {
    require(n >= 1 && m >= 1, "preferential attachment needs n >= 1 and m >= 1");
    random_source random(seed);
    pair_list pairs;
    pairs.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
    // Every endpoint of every edge, so a uniform pick from it is a degree-weighted pick.
    std::vector<int> endpoints;
    endpoints.reserve(pairs.capacity() * 2);
    // The start is a clique of m + 1 vertices, or of all n if there are fewer. With n = 5 and m =
    // 2 it has 3 edges, and the two later vertices add 2 each, 7 in all.
    const int seed_size = std::min(n, m + 1);
    for (int u = 0; u < seed_size; ++u)
        for (int v = u + 1; v < seed_size; ++v) {
            pairs.emplace_back(u, v);
            endpoints.push_back(u);
            endpoints.push_back(v);
        }
    std::vector<int> targets;
    for (int v = seed_size; v < n; ++v) {
        targets.clear();
        // Repeated picks are redrawn so that the m targets differ. The loop can finish because the
        // clique alone puts m + 1 distinct ids in endpoints.
        while (static_cast<int>(targets.size()) < m) {
            const int t = endpoints[random.below(endpoints.size())];
            if (std::find(targets.begin(), targets.end(), t) == targets.end()) targets.push_back(t);
        }
        // endpoints grows only after all targets are chosen, so v cannot pick itself.
        for (const int t : targets) {
            pairs.emplace_back(v, t);
            endpoints.push_back(v);
            endpoints.push_back(t);
        }
    }
    return finish(std::move(pairs), n);
}

ecc::edge_list cut_grid(int rows, int cols, double cut, std::uint64_t seed) {
    require(rows >= 1 && cols >= 1 && static_cast<std::int64_t>(rows) * cols <= 2147483647,
            "a grid needs rows >= 1, cols >= 1 and fewer than 2^31 cells");
    require(cut >= 0.0 && cut <= 1.0, "the cut fraction lies in 0 .. 1");
    random_source random(seed);
    pair_list pairs;
    pairs.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * 2);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Ids run row by row, and each cell looks only right and down, so each joint is
            // considered once. With 4 columns, row 2 column 1 is id 9, joined to 10 and 13.
            const int id = r * cols + c;
            // Short-circuiting means no draw is spent where the neighbour is off the grid. The
            // graph for a given seed depends on this sequence of draws.
            if (c + 1 < cols && random.unit() >= cut) pairs.emplace_back(id, id + 1);
            if (r + 1 < rows && random.unit() >= cut) pairs.emplace_back(id, id + cols);
        }
    return finish(std::move(pairs), rows * cols);
}

ecc::edge_list watts_strogatz(int n, int k, double p, std::uint64_t seed) {
    require(k >= 2 && k % 2 == 0, "the ring degree k is even and at least 2");
    require(n > 2 * k, "a rewired ring needs n > 2k");
    require(p >= 0.0 && p <= 1.0, "the rewiring probability lies in 0 .. 1");
    random_source random(seed);
    const int half = k / 2;
    // One number per unordered pair, as the larger id is below n: with n = 100, both (3, 7) and
    // (7, 3) give 307.
    const auto key = [n](int u, int v) {
        return static_cast<std::uint64_t>(std::min(u, v)) * static_cast<std::uint64_t>(n) +
               static_cast<std::uint64_t>(std::max(u, v));
    };
    // target[i * half + j - 1] is the far end of the edge i took to its j-th right neighbour.
    std::vector<int> target(static_cast<std::size_t>(n) * static_cast<std::size_t>(half));
    std::unordered_set<std::uint64_t> present;
    present.reserve(target.size() * 2);
    for (int i = 0; i < n; ++i)
        for (int j = 1; j <= half; ++j) {
            const int t = (i + j) % n;
            target[static_cast<std::size_t>(i) * static_cast<std::size_t>(half) + static_cast<std::size_t>(j - 1)] = t;
            present.insert(key(i, t));
        }
    // Lap by lap, as the classic construction does, so near edges are rewired first.
    for (int j = 1; j <= half; ++j)
        for (int i = 0; i < n; ++i) {
            if (random.unit() >= p) continue;
            int& t = target[static_cast<std::size_t>(i) * static_cast<std::size_t>(half) + static_cast<std::size_t>(j - 1)];
            // The old edge i-t is still in present during the search, so w differs from t as well
            // as from i and its current neighbours. Erasing the old key first would let the edge
            // be redrawn unchanged. Each swap keeps the edge count at n * k / 2.
            int w = draw_below(random, n);
            while (w == i || present.count(key(i, w)) != 0) w = draw_below(random, n);
            present.erase(key(i, t));
            present.insert(key(i, w));
            t = w;
        }
    pair_list pairs;
    pairs.reserve(target.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < half; ++j)
            pairs.emplace_back(i, target[static_cast<std::size_t>(i) * static_cast<std::size_t>(half) + static_cast<std::size_t>(j)]);
    return finish(std::move(pairs), n);
}

ecc::edge_list random_geometric(int n, double average_degree, std::uint64_t seed) {
    require(n >= 1 && average_degree > 0.0, "a geometric graph needs n >= 1 and a positive degree");
    random_source random(seed);
    std::vector<double> x(static_cast<std::size_t>(n));
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[static_cast<std::size_t>(i)] = random.unit();
        y[static_cast<std::size_t>(i)] = random.unit();
    }
    // Solves n * pi * radius^2 = average_degree. Points near the border of the unit square have
    // part of their disc outside it, so the degree reached is somewhat lower.
    const double radius = std::min(1.0, std::sqrt(average_degree / (std::numbers::pi * n)));
    const double radius_squared = radius * radius;
    // Cells at least one radius wide: every neighbour lies in the 3 x 3 block around a point.
    const int cells = std::max(1, static_cast<int>(1.0 / radius));
    const auto cell_of = [cells](double coordinate) { return std::min(cells - 1, static_cast<int>(coordinate * cells)); };
    const std::size_t cell_count = static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells);
    std::vector<std::size_t> start(cell_count + 1, 0);
    std::vector<int> cell(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<std::size_t>(i);
        cell[index] = cell_of(y[index]) * cells + cell_of(x[index]);
        // Counts go one slot late so that the running sum turns them into starts: cell sizes 2, 0,
        // 3 become 0, 2, 2, 5, and cell c owns members[start[c]] up to start[c + 1].
        ++start[static_cast<std::size_t>(cell[index]) + 1];
    }
    for (std::size_t c = 1; c <= cell_count; ++c) start[c] += start[c - 1];
    std::vector<int> members(static_cast<std::size_t>(n));
    // A separate cursor per cell, because start must stay intact for the neighbour scan below.
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (int i = 0; i < n; ++i) members[fill[static_cast<std::size_t>(cell[static_cast<std::size_t>(i)])]++] = i;

    pair_list pairs;
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const int cx = cell[index] % cells;
        const int cy = cell[index] / cells;
        for (int ny = std::max(0, cy - 1); ny <= std::min(cells - 1, cy + 1); ++ny)
            for (int nx = std::max(0, cx - 1); nx <= std::min(cells - 1, cx + 1); ++nx) {
                const auto c = static_cast<std::size_t>(ny) * static_cast<std::size_t>(cells) + static_cast<std::size_t>(nx);
                for (std::size_t s = start[c]; s < start[c + 1]; ++s) {
                    const int j = members[s];
                    // Both points of a pair see each other's cell, so only the lower id records
                    // it; this also skips the point itself.
                    if (j <= i) continue;
                    const double dx = x[index] - x[static_cast<std::size_t>(j)];
                    const double dy = y[index] - y[static_cast<std::size_t>(j)];
                    if (dx * dx + dy * dy <= radius_squared) pairs.emplace_back(i, j);
                }
            }
    }
    return finish(std::move(pairs), n);
}

ecc::edge_list random_tree(int n, std::uint64_t seed) {
    require(n >= 1, "a tree needs n >= 1");
    pair_list pairs;
    if (n == 2) pairs.emplace_back(0, 1);
    if (n <= 2) return finish(std::move(pairs), n);
    random_source random(seed);
    // A Prüfer code: each sequence of n - 2 ids stands for exactly one labelled tree, so uniform
    // entries give a uniform tree. An id appears once less than its degree, hence the starting
    // degree of 1 below.
    std::vector<int> code(static_cast<std::size_t>(n - 2));
    for (int& c : code) c = draw_below(random, n);
    // Linear decoding: the smallest leaf is tracked by a pointer that only moves forward,
    // except when removing an edge turns a smaller vertex into a leaf.
    std::vector<int> degree(static_cast<std::size_t>(n), 1);
    for (const int c : code) ++degree[static_cast<std::size_t>(c)];
    int pointer = 0;
    while (degree[static_cast<std::size_t>(pointer)] != 1) ++pointer;
    int leaf = pointer;
    pairs.reserve(static_cast<std::size_t>(n - 1));
    for (const int c : code) {
        pairs.emplace_back(leaf, c);
        // A new leaf below the pointer is the smallest one and must be used next. With n = 4 and
        // code 0, 1 the pointer stops at 2, the pairs are (2, 0) and (0, 1), and the last is (1,
        // 3).
        if (--degree[static_cast<std::size_t>(c)] == 1 && c < pointer) {
            leaf = c;
        } else {
            // A used leaf keeps degree 1 in the array, so the pointer has to step past it before
            // searching on.
            ++pointer;
            while (degree[static_cast<std::size_t>(pointer)] != 1) ++pointer;
            leaf = pointer;
        }
    }
    // Two vertices remain after the code is spent, and n - 1 is one of them, since a smaller leaf
    // is always available to remove first.
    pairs.emplace_back(leaf, n - 1);
    return finish(std::move(pairs), n);
}

ecc::edge_list path(int n) {
    require(n >= 1, "a path needs n >= 1");
    pair_list pairs;
    pairs.reserve(static_cast<std::size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) pairs.emplace_back(i, i + 1);
    return finish(std::move(pairs), n);
}

ecc::edge_list disconnected_union(int n, std::uint64_t seed) {
    require(n >= 200, "the disconnected union needs n >= 200");
    const int isolated = n / 10;
    const int joined = n - isolated;
    const int side = std::max(2, static_cast<int>(std::sqrt(joined * 0.15)));
    const int ba_size = joined * 30 / 100;
    const int ws_size = joined * 20 / 100;
    const int grid_size = side * side;
    const int geo_size = joined * 15 / 100;
    const int tree_size = joined * 15 / 100;
    // The path takes what rounding leaves over. For n = 1000, 100 ids are isolated and the parts
    // hold 270, 180, 121, 135 and 135, leaving 59.
    const int path_size = joined - ba_size - ws_size - grid_size - geo_size - tree_size;
    require(path_size >= 1, "the disconnected union is too small for its parts");

    // Each random part has its own sub-seed, so changing how many draws one part makes leaves the
    // others as they were. The cut grid and the geometric part may themselves fall into several
    // components.
    const ecc::edge_list parts[] = {
        barabasi_albert(ba_size, 5, sub_seed(seed, 1)),
        watts_strogatz(ws_size, 10, 0.1, sub_seed(seed, 2)),
        cut_grid(side, side, 0.1, sub_seed(seed, 3)),
        random_geometric(geo_size, 8.0, sub_seed(seed, 4)),
        random_tree(tree_size, sub_seed(seed, 5)),
        path(path_size),
    };
    pair_list pairs;
    int offset = 0;
    for (const ecc::edge_list& part : parts) {
        append_shifted(pairs, part, offset);
        // Moves on by the part's vertex count, not its largest joined id, so vertices without
        // edges inside a part keep their own ids.
        offset += part.vertex_num;
    }
    // Ids offset .. n-1 stay unjoined; shuffling spreads them and the parts over all ids.
    random_source random(sub_seed(seed, 6));
    std::vector<int> relabel(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) relabel[static_cast<std::size_t>(i)] = i;
    // A Fisher-Yates shuffle; the bound i + 1 lets an entry stay where it is. The result is a
    // permutation, so relabelling changes ids but not the shape of the graph.
    for (int i = n - 1; i > 0; --i)
        std::swap(relabel[static_cast<std::size_t>(i)], relabel[static_cast<std::size_t>(draw_below(random, i + 1))]);
    for (auto& [u, v] : pairs) {
        u = relabel[static_cast<std::size_t>(u)];
        v = relabel[static_cast<std::size_t>(v)];
    }
    return finish(std::move(pairs), n);
}

ecc::edge_list hub_and_chords(int n, int isolated, std::uint64_t seed) {
    // With n >= 3 there are at least two vertices besides the hub, without which the redraw of v
    // below would never end.
    require(n >= 3 && isolated >= 0 && static_cast<std::int64_t>(n) + isolated <= 2147483647,
            "hub and chords needs n >= 3, isolated >= 0 and fewer than 2^31 ids");
    random_source random(seed);
    pair_list pairs;
    pairs.reserve(static_cast<std::size_t>(n) * 2);
    // Vertex 0 joins every other id below n, so any two of them are at most 2 steps apart,
    // whatever the chords.
    for (int v = 1; v < n; ++v) pairs.emplace_back(0, v);
    // Chords avoid the hub and self-pairs but may repeat, so the list holds 2n - 1 joining pairs,
    // not necessarily distinct.
    for (int c = 0; c < n; ++c) {
        const int u = 1 + draw_below(random, n - 1);
        int v = 1 + draw_below(random, n - 1);
        while (v == u) v = 1 + draw_below(random, n - 1);
        pairs.emplace_back(u, v);
    }
    // Ids n and up have no joining pair; finish names the top one so that the whole range is
    // counted.
    return finish(std::move(pairs), n + isolated);
}

std::int64_t joining_pairs(const ecc::edge_list& list) {
    std::int64_t count = 0;
    // Repeated pairs count each time they appear; only self-pairs are left out.
    for (const auto& [u, v] : list.edges) count += u != v ? 1 : 0;
    return count;
}

}  // namespace ecc_bench
