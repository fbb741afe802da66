#include "families.h"

#include <algorithm>
#include <random>

namespace ecc::testing {

namespace {

void add(edge_list& list, int u, int v) {
    list.edges.emplace_back(u, v);
    list.vertex_num = std::max(list.vertex_num, std::max(u, v) + 1);
}

edge_list sparse_random(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const int n = std::uniform_int_distribution<int>(1, 300)(rng);
    const int m = std::uniform_int_distribution<int>(0, 2 * n)(rng);
    edge_list list;
    list.vertex_num = n;
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int i = 0; i < m; ++i) add(list, pick(rng), pick(rng));
    return list;
}

edge_list random_tree(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    const int n = std::uniform_int_distribution<int>(1, 500)(rng);
    edge_list list;
    list.vertex_num = n;
    for (int v = 1; v < n; ++v) add(list, std::uniform_int_distribution<int>(0, v - 1)(rng), v);
    return list;
}

}  // namespace

const std::vector<family>& all_families() {
    static const std::vector<family> families = {{"sparse_random", sparse_random}, {"random_tree", random_tree}};
    return families;
}

}  // namespace ecc::testing
