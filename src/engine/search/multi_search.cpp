/*
 * Searches from a batch of sources at once by passing one bit per source along the edges, level by
 * level. reserve sizes the buffers and must come before run, which picks a mask width and hands
 * the batch to the spread version or to run_words. In run_words a level only reads the seen and
 * visit masks while it gathers the next frontier and its new bits in separate lists; the masks are
 * updated after that, so no bit travels two hops in one level. The masks must be zero again when a
 * search ends, since the next one starts from them as they are.
 */
#include "search/multi_search.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "parallel/thread_pool.h"
#include "search/multi_search_masks.h"

namespace ecc {

using namespace multi_search_masks;

void multi_search::reserve(std::size_t vertex_count, std::size_t words) {
    if (words < 1 || words > max_words) throw std::invalid_argument("multi_search: 1 to 4 words per vertex");
    if (words == 3) words = 4;  // searches run with one, two or four words
    // Storage reserved for more words serves narrower searches too: run_words strides by its own
    // W, not by words_, and finds the masks zeroed whatever width was used before.
    if (position_.size() == vertex_count && words_ >= words) return;
    words_ = words;
    seen_.assign(vertex_count * words_, 0);
    visit_.assign(vertex_count * words_, 0);
    position_.assign(vertex_count, -1);
    // Room for the largest frontier up front: grown by doubling instead, the lists would
    // leave their outgrown copies behind in the heap, and only pages actually written
    // count towards the process's memory either way.
    frontier_.reserve(vertex_count);
    next_frontier_.reserve(vertex_count);
    next_bits_.reserve(vertex_count * words_);
}

std::int64_t multi_search::run(const adjacency_view& graph, std::span<const int> sources,
                               std::span<const int> candidates, std::int64_t candidate_edges, const int* slot,
                               std::size_t slot_count, std::uint16_t* distances, int* farthest,
                               std::size_t stop_when_complete, std::uint16_t* full_at) {
    // Rounded up to whole words: 64 sources take one word, 65 take two, and 129 take three, which
    // becomes four. An empty batch returns before anything is written.
    std::size_t words = (sources.size() + 63) / 64;
    if (words == 0) return 0;
    if (words == 3) words = 4;
    if (words > words_) throw std::invalid_argument("multi_search: more sources than reserved");
    // A search over fewer entries than a spread level needs has none to spread: the
    // spread levels' bookkeeping would only slow it down (a graph of many small
    // components took longer on 8 threads than on one).
    if (pool_ != nullptr && pool_->size() > 1 && static_cast<double>(candidate_edges) >= limits_.min_work) {
        if (words == 1)
            return run_words_spread<1>(graph, sources, candidates, candidate_edges, slot, slot_count, distances,
                                       farthest, stop_when_complete, full_at);
        if (words == 2)
            return run_words_spread<2>(graph, sources, candidates, candidate_edges, slot, slot_count, distances,
                                       farthest, stop_when_complete, full_at);
        return run_words_spread<4>(graph, sources, candidates, candidate_edges, slot, slot_count, distances,
                                   farthest, stop_when_complete, full_at);
    }
    if (words == 1)
        return run_words<1>(graph, sources, candidates, candidate_edges, slot, slot_count, distances, farthest,
                            stop_when_complete, full_at);
    if (words == 2)
        return run_words<2>(graph, sources, candidates, candidate_edges, slot, slot_count, distances, farthest,
                            stop_when_complete, full_at);
    return run_words<4>(graph, sources, candidates, candidate_edges, slot, slot_count, distances, farthest,
                        stop_when_complete, full_at);
}

template <std::size_t W>
std::int64_t multi_search::run_words(const adjacency_view& graph, std::span<const int> sources,
                                     std::span<const int> candidates, std::int64_t candidate_edges,
                                     const int* slot, std::size_t slot_count, std::uint16_t* distances, int* farthest,
                                     std::size_t stop_when_complete, std::uint16_t* full_at) {
    std::uint64_t* const seen = seen_.data();
    std::uint64_t* const visit = visit_.data();
    int* const position = position_.data();
    const mask<W> full = full_mask<W>(sources.size());
    std::int64_t full_edges = 0;  // adjacency entries of vertices that every source has seen
    std::int64_t work = 0;
    std::size_t complete = 0;  // slotted vertices that every source has reached

    auto is_full = [&full](const mask<W>& m) { return multi_search_masks::is_full<W>(m, full); };
    // Called at most once per vertex and level, with bits the vertex had not seen before. A vertex
    // therefore becomes full exactly once, which keeps full_edges and complete free of double
    // counting, and each distance is written only at the level that first reached it.
    auto record = [&](int v, const mask<W>& fresh, int level) {
        const auto vi = static_cast<std::size_t>(v);
        mask<W> now = load<W>(seen, v);
        for (std::size_t w = 0; w < W; ++w) now[w] |= fresh[w];
        store<W>(seen, v, now);
        const int s = slot != nullptr ? slot[vi] : -1;
        if (is_full(now)) {
            full_edges += static_cast<std::int64_t>(graph.degree(v));
            if (s >= 0) ++complete;
            if (full_at != nullptr) full_at[vi] = static_cast<std::uint16_t>(level);
        }
        if (s >= 0) record_distances<W>(fresh, level, static_cast<std::size_t>(s), slot_count, distances);
    };

    frontier_.clear();
    std::int64_t frontier_edges = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const int s = sources[i];
        mask<W> bit{};
        bit[i / 64] = std::uint64_t{1} << (i % 64);
        // Stores the mask rather than merging it, so the sources must be distinct: a repeated
        // vertex would lose the bit of its earlier entry.
        store<W>(visit, s, bit);
        frontier_.push_back(s);
        frontier_edges += static_cast<std::int64_t>(graph.degree(s));
        record(s, bit, 0);
        farthest[i] = 0;
    }

    for (int level = 1; !frontier_.empty(); ++level) {
        next_frontier_.clear();
        next_bits_.clear();
        // A bottom-up level visits every candidate, so its cost counts them too.
        const auto bottom_up_bound = candidate_edges - full_edges + static_cast<std::int64_t>(candidates.size());
        // Compares the frontier's edges with what a bottom-up level is expected to read. With 1000
        // candidate entries, 400 of them at full vertices, and 100 candidates, the bound is 700;
        // at a share of 0.2 the level goes bottom-up once the weighted frontier edges exceed 140.
        if (static_cast<double>(frontier_edges) * top_down_weight >
            static_cast<double>(bottom_up_bound) * bottom_up_share_) {
            const std::int64_t work_before = work;
            work += static_cast<std::int64_t>(candidates.size());
            // Masks of vertices outside the frontier are zero: every neighbour is read.
            auto every_neighbour = [](int) { return true; };
            for (const int v : candidates) {
                const mask<W> had = load<W>(seen, v);
                if (is_full(had)) continue;
                const mask<W> gathered = gather_unseen<W>(graph, v, had, full, visit, every_neighbour, work);
                if (!any_bit(gathered)) continue;
                next_frontier_.push_back(v);
                next_bits_.insert(next_bits_.end(), gathered.begin(), gathered.end());
            }
            // The share actually read steers later levels, and later runs too: 70 out of a bound
            // of 700 gives 0.1. The guard avoids dividing by zero, and the lower clamp keeps one
            // cheap level from driving the estimate to nothing.
            if (bottom_up_bound > 0)
                bottom_up_share_ = std::clamp(static_cast<double>(work - work_before) / static_cast<double>(bottom_up_bound),
                                              min_bottom_up_share, 1.0);
        } else {
            work += frontier_edges;
            const std::size_t width = frontier_.size();
            for (std::size_t f = 0; f < width; ++f) {
                graph.ask_ahead(frontier_.data(), f, width);
                const int v = frontier_[f];
                const mask<W> bits = load<W>(visit, v);
                for (const int u : graph.neighbours(v)) {
                    const std::uint64_t* const known = seen + static_cast<std::size_t>(u) * W;
                    mask<W> fresh;
                    bool any = false;
                    for (std::size_t w = 0; w < W; ++w) {
                        fresh[w] = bits[w] & ~known[w];
                        any |= fresh[w] != 0;
                    }
                    if (!any) continue;
                    // Several frontier vertices may reach u in the same level. The first gives it
                    // an entry in the next frontier and the others merge their bits into that
                    // entry, so u is listed once.
                    int p = position[u];
                    if (p < 0) {
                        p = static_cast<int>(next_frontier_.size());
                        position[u] = p;
                        next_frontier_.push_back(u);
                        next_bits_.resize(next_bits_.size() + W, 0);
                    }
                    std::uint64_t* const into = next_bits_.data() + static_cast<std::size_t>(p) * W;
                    for (std::size_t w = 0; w < W; ++w) into[w] |= fresh[w];
                }
            }
        }

        // The old frontier must be cleared before the new masks are stored: a vertex reached by
        // different sources at consecutive levels is in both frontiers, and clearing later would
        // erase its new bits.
        for (const int v : frontier_) store<W>(visit, v, mask<W>{});
        mask<W> reached_now{};
        frontier_edges = 0;
        for (std::size_t p = 0; p < next_frontier_.size(); ++p) {
            const int u = next_frontier_[p];
            mask<W> fresh;
            std::copy_n(next_bits_.data() + p * W, W, fresh.begin());
            // Back to -1 before the next level, which would otherwise take the old index for an
            // entry in its own list.
            position[u] = -1;
            store<W>(visit, u, fresh);
            for (std::size_t w = 0; w < W; ++w) reached_now[w] |= fresh[w];
            frontier_edges += static_cast<std::int64_t>(graph.degree(u));
            record(u, fresh, level);
        }
        frontier_.swap(next_frontier_);
        // Levels only grow, so the last one written for a source is its farthest distance. Each
        // step drops the lowest set bit; bit 3 of word 1 is source 67.
        for (std::size_t w = 0; w < W; ++w)
            for (std::uint64_t bits = reached_now[w]; bits != 0; bits &= bits - 1)
                farthest[64 * w + static_cast<std::size_t>(std::countr_zero(bits))] = level;
        if (stop_when_complete > 0 && complete >= stop_when_complete) break;
    }
    // After an early stop the swapped-in frontier still has its visit masks set; after a full
    // search the list is empty.
    for (const int v : frontier_) store<W>(visit, v, mask<W>{});
    // Clears seen through the candidates alone, so a reached vertex missing from them would carry
    // stale bits into the next search.
    for (const int v : candidates) store<W>(seen, v, mask<W>{});
    return work;
}

}  // namespace ecc
