// Relabelling by sorting: the ends are copied, sorted and made unique, and each end is
// then found among them. A hash table would find each in constant time but takes more
// memory and gives no order; the order is the point.
#include "relabel.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "error.h"
#include "memory_budget.h"

namespace ecc {

relabelled_edges relabel(wide_edge_list wide) {
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs = std::move(wide.edges);
    const std::size_t m = pairs.size();
    // The labels start as every end (8 bytes each, two a pair) and shrink; the pairs on
    // the new numbering take 8 bytes each.
    require_memory(bytes_plus(bytes_for(m, 2 * sizeof(std::int64_t)), bytes_for(m, sizeof(std::pair<int, int>))));

    relabelled_edges out;
    std::vector<std::int64_t>& labels = out.labels;
    labels.reserve(2 * m);
    for (const auto& [u, v] : pairs) {
        labels.push_back(u);
        labels.push_back(v);
    }
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    labels.shrink_to_fit();
    constexpr std::size_t most_vertices = std::numeric_limits<int>::max();
    if (labels.size() > most_vertices)
        throw input_error("the pairs name " + std::to_string(labels.size()) + " different ids: at most " +
                          std::to_string(most_vertices) + " vertices are read");

    const auto rank = [&labels](std::int64_t label) {
        return static_cast<int>(std::lower_bound(labels.begin(), labels.end(), label) - labels.begin());
    };
    out.list.edges.reserve(m);
    for (const auto& [u, v] : pairs) out.list.edges.emplace_back(rank(u), rank(v));
    out.list.vertex_num = static_cast<int>(labels.size());
    out.list.columns = wide.columns;
    out.list.relabelled = true;
    return out;
}

}  // namespace ecc
