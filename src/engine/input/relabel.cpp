// Relabelling by sorting: the ends are copied and sorted by a radix sort (a byte a pass,
// passes where every label has the same byte skipped), made unique, and each end is then
// found among them through a table of buckets over the labels' span, each searched by
// bisection. On dblp with its ids spread over 2^50 (1.4M ends, 226k labels) that took
// the relabelling from 90 ms (std::sort and a bisection of the whole) to 25 ms. A hash
// table would find each end in constant time but gives no order; the order is the point.
#include "input/relabel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <string>
#include <utility>

#include "input/error.h"
#include "input/memory_budget.h"

namespace ecc {

namespace {

// Sorts non-negative values ascending; scratch is taken as the second buffer.
void radix_sort(std::vector<std::int64_t>& values, std::vector<std::int64_t>& scratch) {
    constexpr int passes = 8;
    std::array<std::array<std::size_t, 256>, passes> counts{};
    for (const std::int64_t value : values) {
        const auto bits = static_cast<std::uint64_t>(value);
        for (int pass = 0; pass < passes; ++pass) ++counts[static_cast<std::size_t>(pass)][(bits >> (8 * pass)) & 0xFF];
    }
    scratch.resize(values.size());
    for (int pass = 0; pass < passes; ++pass) {
        std::array<std::size_t, 256>& count = counts[static_cast<std::size_t>(pass)];
        if (std::find(count.begin(), count.end(), values.size()) != count.end()) continue;  // one byte for all
        std::size_t at = 0;
        for (std::size_t& c : count) at += std::exchange(c, at);
        for (const std::int64_t value : values)
            scratch[count[(static_cast<std::uint64_t>(value) >> (8 * pass)) & 0xFF]++] = value;
        values.swap(scratch);
    }
}

// Finds labels among the sorted ones: the labels' span cut into about as many buckets
// as there are labels, each knowing where its labels start.
class rank_finder {
public:
    explicit rank_finder(const std::vector<std::int64_t>& labels) : labels_(labels) {
        if (labels.empty()) return;
        smallest_ = labels.front();
        const auto span = static_cast<std::uint64_t>(labels.back() - smallest_);
        const std::uint64_t buckets = std::bit_ceil(static_cast<std::uint64_t>(labels.size()));
        while ((span >> shift_) >= buckets) ++shift_;
        start_.assign(static_cast<std::size_t>((span >> shift_) + 2), 0);
        for (const std::int64_t label : labels) ++start_[bucket_of(label) + 1];
        for (std::size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
    }

    int rank(std::int64_t label) const {
        const std::size_t b = bucket_of(label);
        const auto first = labels_.begin() + start_[b];
        const auto last = labels_.begin() + start_[b + 1];
        return static_cast<int>(std::lower_bound(first, last, label) - labels_.begin());
    }

private:
    std::size_t bucket_of(std::int64_t label) const {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(label - smallest_) >> shift_);
    }

    const std::vector<std::int64_t>& labels_;
    std::int64_t smallest_ = 0;
    unsigned shift_ = 0;
    std::vector<std::uint32_t> start_;  // of each bucket, and the end of the last
};

}  // namespace

relabelled_edges relabel(wide_edge_list wide) {
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs = std::move(wide.edges);
    const std::size_t m = pairs.size();
    // The labels start as every end and the sort's second buffer as many (8 bytes each,
    // two a pair); the buckets take 8 bytes a label at most, the pairs on the new
    // numbering 8 bytes each.
    require_memory(bytes_plus(bytes_for(m, 6 * sizeof(std::int64_t)), bytes_for(m, sizeof(std::pair<int, int>))));

    relabelled_edges out;
    std::vector<std::int64_t>& labels = out.labels;
    labels.reserve(2 * m);
    for (const auto& [u, v] : pairs) {
        labels.push_back(u);
        labels.push_back(v);
    }
    {
        std::vector<std::int64_t> scratch;
        radix_sort(labels, scratch);
    }
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    labels.shrink_to_fit();
    constexpr std::size_t most_vertices = std::numeric_limits<int>::max();
    if (labels.size() > most_vertices)
        throw input_error("the pairs name " + std::to_string(labels.size()) + " different ids: at most " +
                          std::to_string(most_vertices) + " vertices are read");

    const rank_finder find(labels);
    out.list.edges.reserve(m);
    for (const auto& [u, v] : pairs) out.list.edges.emplace_back(find.rank(u), find.rank(v));
    out.list.vertex_num = static_cast<int>(labels.size());
    out.list.columns = wide.columns;
    out.list.relabelled = true;
    return out;
}

}  // namespace ecc
