// Each family draws its size and parameters from the seed, builds a shape on ids
// 0 .. n-1, and turns it into a list: ids optionally relabelled by a random
// permutation, pairs shuffled and randomly turned round, the largest id named.
#include "families.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <utility>

namespace ecc::testing {

namespace {

using pair_list = std::vector<std::pair<int, int>>;

// Bounded draws by rejection, so the numbers do not depend on the standard library's
// distributions, which differ between implementations.
class draws {
public:
    // salt keeps the families' draws apart: the same seed gives them unrelated sizes.
    draws(std::uint64_t seed, std::uint64_t salt) : engine_(seed * 0x9E3779B97F4A7C15ULL + salt) {}

    // Uniform in [low, high], low <= high.
    int between(int low, int high) {
        const auto range = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
        const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % range;
        std::uint64_t x = engine_();
        while (x >= limit) x = engine_();
        return static_cast<int>(low + static_cast<std::int64_t>(x % range));
    }

    // True with probability percent / 100.
    bool chance(int percent) { return between(0, 99) < percent; }

    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(between(0, static_cast<int>(i) - 1))]);
    }

private:
    std::mt19937_64 engine_;
};

// Most graphs small (cheap, and easy to read in a failure), some medium; every 25th
// seed large, so that a run over 25 seeds has a known cost.
int pick_size(draws& rng, std::uint64_t seed, int smallest) {
    if (seed % 25 == 0) return rng.between(std::max(smallest, 1000), std::max(smallest, 2000));
    const int largest = rng.chance(70) ? 30 : 250;
    return rng.between(smallest, std::max(smallest, largest));
}

struct shape {
    int vertex_count = 0;
    pair_list pairs;
};

shape path_shape(int n) {
    shape s{n, {}};
    for (int v = 1; v < n; ++v) s.pairs.emplace_back(v - 1, v);
    return s;
}

shape star_shape(int n) {
    shape s{n, {}};
    for (int v = 1; v < n; ++v) s.pairs.emplace_back(0, v);
    return s;
}

shape cycle_shape(int n) {
    shape s = path_shape(n);
    if (n >= 3) s.pairs.emplace_back(n - 1, 0);
    return s;
}

// rows x cols lattice, each lattice edge dropped with the given chance.
shape cut_grid_shape(draws& rng, int rows, int cols, int cut_percent) {
    shape s{rows * cols, {}};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int v = r * cols + c;
            if (c + 1 < cols && !rng.chance(cut_percent)) s.pairs.emplace_back(v, v + 1);
            if (r + 1 < rows && !rng.chance(cut_percent)) s.pairs.emplace_back(v, v + cols);
        }
    }
    return s;
}

// Every vertex hangs from one of the `window` vertices before it: a small window makes
// long thin trees, a large one bushy shallow ones.
shape windowed_tree_shape(draws& rng, int n, int window) {
    shape s{n, {}};
    for (int v = 1; v < n; ++v) s.pairs.emplace_back(rng.between(std::max(0, v - window), v - 1), v);
    return s;
}

// A random tree in which no vertex has more than max_degree (>= 2) neighbours.
shape capped_tree_shape(draws& rng, int n, int max_degree) {
    shape s{n, {}};
    std::vector<int> degree(static_cast<std::size_t>(n), 0);
    std::vector<int> open;  // vertices that can take another neighbour
    if (n > 0) open.push_back(0);
    for (int v = 1; v < n; ++v) {
        const auto pick = static_cast<std::size_t>(rng.between(0, static_cast<int>(open.size()) - 1));
        const int parent = open[pick];
        s.pairs.emplace_back(parent, v);
        if (++degree[static_cast<std::size_t>(parent)] == max_degree) {
            open[pick] = open.back();
            open.pop_back();
        }
        degree[static_cast<std::size_t>(v)] = 1;
        open.push_back(v);
    }
    return s;
}

// pair_count uniform pairs of distinct ids; repeats are kept.
shape sparse_random_shape(draws& rng, int n, int pair_count) {
    shape s{n, {}};
    if (n < 2) return s;
    for (int i = 0; i < pair_count; ++i) {
        const int u = rng.between(0, n - 1);
        int v = rng.between(0, n - 2);
        if (v >= u) ++v;
        s.pairs.emplace_back(u, v);
    }
    return s;
}

// A ring joining every vertex to the next `reach`, each of those pairs moved with the
// given chance to a uniform other end.
shape small_world_shape(draws& rng, int n, int reach, int rewire_percent) {
    shape s{n, {}};
    if (n < 2) return s;
    for (int v = 0; v < n; ++v) {
        for (int j = 1; j <= reach; ++j) {
            int w = (v + j) % n;
            if (rng.chance(rewire_percent)) {
                w = rng.between(0, n - 2);
                if (w >= v) ++w;
            }
            s.pairs.emplace_back(v, w);
        }
    }
    return s;
}

// A clique on the first links + 1 vertices, then each new vertex joins `links` distinct
// earlier ones, drawn with chance proportional to their degree. Every vertex of n >
// links ends with degree >= links.
shape preferential_shape(draws& rng, int n, int links) {
    shape s{n, {}};
    std::vector<int> ends;  // every vertex once per neighbour: a uniform entry is degree-weighted
    const int core = std::min(n, links + 1);
    for (int u = 0; u < core; ++u) {
        for (int v = u + 1; v < core; ++v) {
            s.pairs.emplace_back(u, v);
            ends.push_back(u);
            ends.push_back(v);
        }
    }
    for (int v = core; v < n; ++v) {
        std::vector<int> chosen;
        while (static_cast<int>(chosen.size()) < links) {
            const int w = ends[static_cast<std::size_t>(rng.between(0, static_cast<int>(ends.size()) - 1))];
            if (std::find(chosen.begin(), chosen.end(), w) == chosen.end()) chosen.push_back(w);
        }
        for (const int w : chosen) {
            s.pairs.emplace_back(w, v);
            ends.push_back(w);
            ends.push_back(v);
        }
    }
    return s;
}

// Shapes side by side in one id space.
class shape_union {
public:
    void add(const shape& part) {
        for (const auto& [u, v] : part.pairs) whole_.pairs.emplace_back(u + whole_.vertex_count, v + whole_.vertex_count);
        whole_.vertex_count += part.vertex_count;
    }
    void add_unnamed(int count) { whole_.vertex_count += count; }
    const shape& whole() const { return whole_; }
    shape& whole() { return whole_; }

private:
    shape whole_;
};

void add_repeats(draws& rng, shape& s, int count) {
    if (s.pairs.empty()) return;
    for (int i = 0; i < count; ++i) {
        auto [u, v] = s.pairs[static_cast<std::size_t>(rng.between(0, static_cast<int>(s.pairs.size()) - 1))];
        if (rng.chance(50)) std::swap(u, v);
        s.pairs.emplace_back(u, v);
    }
}

void add_self_pairs(draws& rng, shape& s, int count) {
    for (int i = 0; i < count && s.vertex_count > 0; ++i) {
        const int v = rng.between(0, s.vertex_count - 1);
        s.pairs.emplace_back(v, v);
    }
}

edge_list to_list(draws& rng, shape s, bool relabel) {
    std::vector<int> label(static_cast<std::size_t>(s.vertex_count));
    for (int v = 0; v < s.vertex_count; ++v) label[static_cast<std::size_t>(v)] = v;
    if (relabel) rng.shuffle(label);
    edge_list list;
    list.vertex_num = s.vertex_count;
    for (auto [u, v] : s.pairs) {
        if (rng.chance(50)) std::swap(u, v);
        list.edges.emplace_back(label[static_cast<std::size_t>(u)], label[static_cast<std::size_t>(v)]);
    }
    rng.shuffle(list.edges);
    const int largest = s.vertex_count - 1;
    const bool named = std::any_of(list.edges.begin(), list.edges.end(),
                                   [largest](const auto& p) { return p.first == largest || p.second == largest; });
    if (!named) list.edges.emplace_back(largest, largest);
    return list;
}

shape random_part(draws& rng, int n) {
    switch (rng.between(0, 7)) {
        case 0: return path_shape(n);
        case 1: return star_shape(n);
        case 2: return cycle_shape(n);
        case 3: {
            const int rows = rng.between(1, std::max(1, static_cast<int>(std::sqrt(n))));
            return cut_grid_shape(rng, rows, std::max(1, n / rows), rng.between(0, 30));
        }
        case 4: return windowed_tree_shape(rng, n, rng.between(1, std::max(1, n)));
        case 5: return sparse_random_shape(rng, n, n * rng.between(5, 30) / 20);
        case 6: return small_world_shape(rng, n, std::min(rng.between(1, 3), (n - 1) / 2), rng.between(0, 30));
        default: return preferential_shape(rng, n, rng.between(1, 3));
    }
}

edge_list isolated_vertices(std::uint64_t seed) {
    draws rng(seed, 1);
    shape s{pick_size(rng, seed, 1), {}};
    add_self_pairs(rng, s, rng.between(0, s.vertex_count));
    add_repeats(rng, s, rng.between(0, 3));
    return to_list(rng, std::move(s), false);
}

edge_list one_vertex(std::uint64_t seed) {
    draws rng(seed, 2);
    shape s{1, {}};
    add_self_pairs(rng, s, rng.between(0, 3));
    return to_list(rng, std::move(s), false);
}

edge_list path(std::uint64_t seed) {
    draws rng(seed, 3);
    return to_list(rng, path_shape(pick_size(rng, seed, 1)), rng.chance(50));
}

edge_list star(std::uint64_t seed) {
    draws rng(seed, 4);
    return to_list(rng, star_shape(pick_size(rng, seed, 1)), rng.chance(50));
}

edge_list cycle(std::uint64_t seed) {
    draws rng(seed, 5);
    return to_list(rng, cycle_shape(pick_size(rng, seed, 3)), rng.chance(50));
}

edge_list cut_grid(std::uint64_t seed) {
    draws rng(seed, 6);
    const int area = pick_size(rng, seed, 1);
    const int rows = rng.between(1, std::max(1, 2 * static_cast<int>(std::sqrt(area))));
    const int cols = std::max(1, area / rows);
    return to_list(rng, cut_grid_shape(rng, rows, cols, rng.between(0, 25)), rng.chance(50));
}

edge_list random_tree(std::uint64_t seed) {
    draws rng(seed, 7);
    const int n = pick_size(rng, seed, 1);
    return to_list(rng, windowed_tree_shape(rng, n, rng.between(1, n)), rng.chance(50));
}

edge_list sparse_random(std::uint64_t seed) {
    draws rng(seed, 8);
    const int n = pick_size(rng, seed, 1);
    const int mean_degree_tenths = rng.between(5, 40);
    return to_list(rng, sparse_random_shape(rng, n, n * mean_degree_tenths / 20), rng.chance(50));
}

edge_list small_world(std::uint64_t seed) {
    draws rng(seed, 9);
    const int n = pick_size(rng, seed, 3);
    const int reach = std::min(rng.between(1, 3), (n - 1) / 2);
    return to_list(rng, small_world_shape(rng, n, reach, rng.between(0, 30)), rng.chance(50));
}

edge_list preferential_attachment(std::uint64_t seed) {
    draws rng(seed, 10);
    const int n = pick_size(rng, seed, 1);
    return to_list(rng, preferential_shape(rng, n, rng.between(1, 4)), rng.chance(50));
}

edge_list mixed_union(std::uint64_t seed) {
    draws rng(seed, 11);
    const int budget = pick_size(rng, seed, 2);
    const int parts = rng.between(2, 6);
    shape_union all;
    const int part_size = std::max(1, budget / parts);
    for (int i = 0; i < parts; ++i) all.add(random_part(rng, rng.between((part_size + 1) / 2, part_size)));
    all.add_unnamed(rng.between(0, budget / 10 + 1));
    shape& s = all.whole();
    add_repeats(rng, s, rng.between(0, static_cast<int>(s.pairs.size()) / 10 + 1));
    add_self_pairs(rng, s, rng.between(0, 3));
    return to_list(rng, std::move(s), true);
}

// The hub part has degree >= 4 everywhere; the other parts stay at 3 or below, repeats
// included, since repeats go into the hub only.
edge_list union_one_landmark_component(std::uint64_t seed) {
    draws rng(seed, 12);
    const int budget = std::max(30, pick_size(rng, seed, 2));
    shape hub = preferential_shape(rng, rng.between(11, std::max(11, budget / 2)), 4);
    add_repeats(rng, hub, rng.between(0, static_cast<int>(hub.pairs.size()) / 10));
    shape_union all;
    all.add(hub);
    const int parts = rng.between(1, 5);
    for (int i = 0; i < parts; ++i) {
        const int n = rng.between(1, std::max(1, budget / (2 * parts)));
        switch (rng.between(0, 2)) {
            case 0: all.add(path_shape(n)); break;
            case 1: all.add(cycle_shape(n)); break;
            default: all.add(capped_tree_shape(rng, n, 3)); break;
        }
    }
    all.add_unnamed(rng.between(0, budget / 10 + 1));
    shape& s = all.whole();
    add_self_pairs(rng, s, rng.between(0, 3));
    return to_list(rng, std::move(s), true);
}

}  // namespace

const std::vector<family>& all_families() {
    static const std::vector<family> families = {
        {"isolated_vertices", isolated_vertices},
        {"one_vertex", one_vertex},
        {"path", path},
        {"star", star},
        {"cycle", cycle},
        {"cut_grid", cut_grid},
        {"random_tree", random_tree},
        {"sparse_random", sparse_random},
        {"small_world", small_world},
        {"preferential_attachment", preferential_attachment},
        {"union", mixed_union},
        {"union_one_landmark_component", union_one_landmark_component},
    };
    return families;
}

edge_list tied_components(int half, std::uint64_t seed) {
    draws rng(seed, 13);
    std::vector<int> a(static_cast<std::size_t>(half));
    std::vector<int> b(static_cast<std::size_t>(half));
    for (int i = 0; i < half; ++i) {
        a[static_cast<std::size_t>(i)] = i;
        b[static_cast<std::size_t>(i)] = half + i;
    }
    rng.shuffle(a);
    rng.shuffle(b);
    edge_list list;
    list.vertex_num = 2 * half;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) list.edges.emplace_back(a[i], a[i + 1]);
    for (std::size_t i = 0; i + 2 < b.size(); ++i) list.edges.emplace_back(b[i], b[i + 1]);
    list.edges.emplace_back(b[100], b.back());
    rng.shuffle(list.edges);
    return list;
}

edge_list preferential_graph(int n, int links, std::uint64_t seed) {
    draws rng(seed, 14);
    return to_list(rng, preferential_shape(rng, n, links), true);
}

const family& family_named(const std::string& name) {
    for (const family& f : all_families())
        if (f.name == name) return f;
    throw std::out_of_range("no graph family named " + name);
}

}  // namespace ecc::testing
