// The bit-parallel search with its wide levels spread over a pool's threads. A
// bottom-up level is cut into parts of consecutive candidates; each part reads only the
// last level's masks and writes only its own vertices' entries and sums, so everything
// recorded, and the work counted, is what one thread would find. Top-down levels are
// the narrower ones (that is what chooses them): those that read fewer entries than a
// spread level needs stay on the calling thread, and the others hand out pieces of the
// frontier, whose bits meet by atomic or (a small world's passes from close sources
// spend half their time in such levels before and after the bottom-up ones).
#include <algorithm>
#include <atomic>
#include <bit>

#include "parallel/thread_pool.h"
#include "search/multi_search.h"
#include "search/multi_search_masks.h"

namespace ecc {

using namespace multi_search_masks;

namespace {

// Parts per thread, so that a thread whose parts are cheap takes more of them.
constexpr std::size_t parts_per_thread = 4;
// A wide top-down level is handed out in pieces of this many frontier vertices.
constexpr std::size_t top_down_piece = 512;

}  // namespace

// The default limits: a level of fewer than 131,072 entries (some 0.3 ms on one thread)
// runs on the calling thread, handing it out and keeping the workers spinning for it
// costing more than it saves; parts of fewer than 2,048 candidates cost more to hand out
// than to search.
void multi_search::spread_over(thread_pool* pool) { spread_over(pool, spread_limits{}); }

void multi_search::spread_over(thread_pool* pool, spread_limits limits) {
    pool_ = pool;
    limits_ = limits;
}

std::size_t multi_search::parts_for(std::size_t items, double work) const {
    if (pool_ == nullptr || pool_->size() < 2 || work < limits_.min_work) return 1;
    return std::clamp<std::size_t>(items / std::max<std::size_t>(1, limits_.min_part_items), 1,
                                   parts_per_thread * pool_->size());
}

template <typename Part>
void multi_search::for_parts(std::size_t parts, std::size_t items, bool spread, Part&& part) {
    auto run_part = [&](std::size_t p) { part(parts_[p], items * p / parts, items * (p + 1) / parts); };
    if (!spread || parts == 1) {
        for (std::size_t p = 0; p < parts; ++p) run_part(p);
        return;
    }
    pool_->run(parts, [&](std::size_t p, unsigned) { run_part(p); });
}

template <std::size_t W>
std::int64_t multi_search::run_words_spread(const adjacency_view& graph, std::span<const int> sources,
                                            std::span<const int> candidates, std::int64_t candidate_edges,
                                            const int* slot, std::size_t slot_count, std::uint16_t* distances,
                                            int* farthest, std::size_t stop_when_complete,
                                            std::uint16_t* full_at) {
    // The levels follow one another closely: the workers wait for them spinning.
    struct warm_pool {
        thread_pool& pool;
        explicit warm_pool(thread_pool& p) : pool(p) { pool.keep_warm(true); }
        ~warm_pool() { pool.keep_warm(false); }
    } warm(*pool_);
    if (spread_visit_.size() != visit_.size()) spread_visit_.assign(visit_.size(), 0);
    for (auto& bits : frontier_bits_)
        if (bits.size() != (position_.size() + 63) / 64) bits.assign((position_.size() + 63) / 64, 0);
    std::array<std::uint64_t*, 2> bits_of{frontier_bits_[0].data(), frontier_bits_[1].data()};
    auto word_of = [](int v) { return static_cast<std::size_t>(v) >> 6; };
    auto bit_of = [](int v) { return std::uint64_t{1} << (static_cast<unsigned>(v) & 63); };
    // Parts that meet share a word at their border.
    auto mark_shared = [&](std::uint64_t* bits, int v) {
        std::atomic_ref<std::uint64_t>(bits[word_of(v)]).fetch_or(bit_of(v), std::memory_order_relaxed);
    };
    auto unmark_shared = [&](std::uint64_t* bits, int v) {
        std::atomic_ref<std::uint64_t>(bits[word_of(v)]).fetch_and(~bit_of(v), std::memory_order_relaxed);
    };
    std::uint64_t* const seen = seen_.data();
    std::array<std::uint64_t*, 2> visit_of{visit_.data(), spread_visit_.data()};  // by level parity
    const mask<W> full = full_mask<W>(sources.size());
    std::int64_t full_edges = 0;
    std::int64_t work = 0;
    std::size_t complete = 0;
    const std::size_t parts = parts_for(candidates.size(), static_cast<double>(candidate_edges));
    if (parts_.size() < parts) parts_.resize(parts);
    for (std::size_t p = 0; p < parts; ++p)
        for (auto& list : parts_[p].frontier) list.clear();
    for (auto& list : single_frontier_) list.clear();

    auto is_full = [&full](const mask<W>& m) { return multi_search_masks::is_full<W>(m, full); };
    // What one thread's record does, the sums kept in the part.
    auto record = [&](int v, const mask<W>& fresh, int level, level_part& part) {
        const auto vi = static_cast<std::size_t>(v);
        mask<W> now = load<W>(seen, v);
        for (std::size_t w = 0; w < W; ++w) {
            now[w] |= fresh[w];
            part.reached[w] |= fresh[w];
        }
        store<W>(seen, v, now);
        part.frontier_edges += static_cast<std::int64_t>(graph.degree(v));
        const int s = slot != nullptr ? slot[vi] : -1;
        if (is_full(now)) {
            part.full_edges += static_cast<std::int64_t>(graph.degree(v));
            if (s >= 0) ++part.complete;
            if (full_at != nullptr) full_at[vi] = static_cast<std::uint16_t>(level);
        }
        if (s >= 0) record_distances<W>(fresh, level, static_cast<std::size_t>(s), slot_count, distances);
    };
    auto reset_sums = [](level_part& part) {
        part.work = part.full_edges = part.frontier_edges = 0;
        part.complete = 0;
        part.reached.fill(0);
    };
    std::int64_t frontier_edges = 0;
    std::size_t frontier_size = 0;
    mask<W> reached_now{};
    auto add_sums = [&](const level_part& part) {
        for (std::size_t w = 0; w < W; ++w) reached_now[w] |= part.reached[w];
        frontier_edges += part.frontier_edges;
        full_edges += part.full_edges;
        complete += part.complete;
    };
    // Every vertex of the frontier kept under parity, one list after another.
    auto for_frontier = [&](std::size_t parity, auto&& visit_vertex) {
        if (!frontier_parted_[parity]) {
            for (const int v : single_frontier_[parity]) visit_vertex(v);
            return;
        }
        for (std::size_t p = 0; p < parts; ++p)
            for (const int v : parts_[p].frontier[parity]) visit_vertex(v);
    };

    {
        level_part sums;
        single_frontier_[0].assign(sources.begin(), sources.end());
        frontier_parted_[0] = false;
        frontier_parted_[1] = false;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const int s = sources[i];
            mask<W> bit{};
            bit[i / 64] = std::uint64_t{1} << (i % 64);
            store<W>(visit_of[0], s, bit);
            bits_of[0][word_of(s)] |= bit_of(s);
            record(s, bit, 0, sums);
            farthest[i] = 0;
        }
        add_sums(sums);
        frontier_size = sources.size();
    }

    bool any_spread = false;  // and the clearing afterwards with it
    for (int level = 1; frontier_size > 0; ++level) {
        const std::size_t now = static_cast<std::size_t>(level - 1) & 1;
        const std::size_t next = static_cast<std::size_t>(level) & 1;
        const std::uint64_t* const visit = visit_of[now];
        std::uint64_t* const visit_next = visit_of[next];
        const std::uint64_t* const in_frontier = bits_of[now];
        std::uint64_t* const in_next = bits_of[next];
        auto in_frontier_bit = [&](int u) { return (in_frontier[word_of(u)] & bit_of(u)) != 0; };
        const auto bottom_up_bound = candidate_edges - full_edges + static_cast<std::int64_t>(candidates.size());
        const bool bottom_up = static_cast<double>(frontier_edges) * top_down_weight >
                               static_cast<double>(bottom_up_bound) * bottom_up_share_;
        const bool spread = bottom_up && static_cast<double>(bottom_up_bound) * bottom_up_share_ >= limits_.min_work;
        const bool spread_down =
            !bottom_up && static_cast<double>(frontier_edges) >= limits_.min_work && pool_->size() > 1;
        any_spread |= spread || spread_down;
        // visit_next still holds the frontier of two levels back: cleared by its owners
        // in the level's own parts, or here when that frontier is one list.
        const bool clear_in_parts = bottom_up && frontier_parted_[next];
        if (!clear_in_parts)
            for_frontier(next, [&](int v) {
                store<W>(visit_next, v, mask<W>{});
                in_next[word_of(v)] &= ~bit_of(v);
            });
        frontier_edges = 0;
        frontier_size = 0;
        reached_now = mask<W>{};
        if (bottom_up) {
            // One pass: each part gathers, and records at once, the vertices of its slice;
            // it reads only the last level's masks and writes only its own vertices'.
            for_parts(parts, candidates.size(), spread, [&](level_part& part, std::size_t begin, std::size_t end) {
                reset_sums(part);
                std::vector<int>& found = part.frontier[next];
                if (clear_in_parts)
                    for (const int v : found) {
                        store<W>(visit_next, v, mask<W>{});
                        unmark_shared(in_next, v);
                    }
                found.clear();
                std::int64_t read = 0;  // kept here, not in the part, in the inner loop
                for (std::size_t c = begin; c < end; ++c) {
                    const int v = candidates[c];
                    const mask<W> had = load<W>(seen, v);
                    if (is_full(had)) continue;
                    const mask<W> gathered = gather_unseen<W>(graph, v, had, full, visit, in_frontier_bit, read);
                    if (!any_bit(gathered)) continue;
                    store<W>(visit_next, v, gathered);
                    mark_shared(in_next, v);
                    found.push_back(v);
                    record(v, gathered, level, part);
                }
                part.work = read;
            });
            std::int64_t level_work = static_cast<std::int64_t>(candidates.size());
            for (std::size_t p = 0; p < parts; ++p) {
                level_work += parts_[p].work;
                add_sums(parts_[p]);
                frontier_size += parts_[p].frontier[next].size();
            }
            frontier_parted_[next] = true;
            work += level_work;
            if (bottom_up_bound > 0)
                bottom_up_share_ = std::clamp(static_cast<double>(level_work) / static_cast<double>(bottom_up_bound),
                                              min_bottom_up_share, 1.0);
        } else if (spread_down) {
            // Narrower than the unseen part, but wide: the frontier in pieces over the
            // threads. Several pieces may reach a vertex, so the bits go in by atomic or,
            // and whichever first sets its frontier bit lists it; the listing order is
            // the only thing that depends on timing. Recorded after, list by list.
            frontier_pieces_.clear();
            auto cut = [this](const std::vector<int>& list) {
                for (std::size_t at = 0; at < list.size(); at += top_down_piece)
                    frontier_pieces_.emplace_back(list.data() + at, std::min(top_down_piece, list.size() - at));
            };
            if (frontier_parted_[now])
                for (std::size_t p = 0; p < parts; ++p) cut(parts_[p].frontier[now]);
            else
                cut(single_frontier_[now]);
            const std::size_t workers = pool_->size();
            if (worker_parts_.size() < workers) worker_parts_.resize(workers);
            for (std::size_t w = 0; w < workers; ++w) {
                reset_sums(worker_parts_[w]);
                worker_parts_[w].frontier[0].clear();
            }
            pool_->run(frontier_pieces_.size(), [&](std::size_t piece, unsigned worker) {
                level_part& part = worker_parts_[worker];
                std::vector<int>& found = part.frontier[0];
                std::int64_t read = 0;
                const std::span<const int> vertices = frontier_pieces_[piece];
                for (std::size_t i = 0; i < vertices.size(); ++i) {
                    graph.ask_ahead(vertices.data(), i, vertices.size());
                    const int v = vertices[i];
                    const mask<W> bits = load<W>(visit, v);
                    read += static_cast<std::int64_t>(graph.degree(v));
                    for (const int u : graph.neighbours(v)) {
                        const std::uint64_t* const known = seen + static_cast<std::size_t>(u) * W;
                        std::uint64_t* const into = visit_next + static_cast<std::size_t>(u) * W;
                        bool any = false;
                        for (std::size_t w = 0; w < W; ++w) {
                            const std::uint64_t fresh = bits[w] & ~known[w];
                            std::atomic_ref<std::uint64_t> word(into[w]);
                            if ((fresh & ~word.load(std::memory_order_relaxed)) == 0) continue;
                            word.fetch_or(fresh, std::memory_order_relaxed);
                            any = true;
                        }
                        if (!any) continue;
                        const std::uint64_t bit = bit_of(u);
                        if ((std::atomic_ref<std::uint64_t>(in_next[word_of(u)]).fetch_or(bit, std::memory_order_relaxed) &
                             bit) == 0)
                            found.push_back(u);
                    }
                }
                part.work += read;
            });
            pool_->run(workers, [&](std::size_t w, unsigned) {
                level_part& part = worker_parts_[w];
                for (const int u : part.frontier[0]) record(u, load<W>(visit_next, u), level, part);
            });
            std::vector<int>& found = single_frontier_[next];
            found.clear();
            for (std::size_t w = 0; w < workers; ++w) {
                const level_part& part = worker_parts_[w];
                work += part.work;
                add_sums(part);
                found.insert(found.end(), part.frontier[0].begin(), part.frontier[0].end());
            }
            frontier_parted_[next] = false;
            frontier_size = found.size();
        } else {
            // Narrow by the choice above: on this thread, gathered first and recorded
            // after, as one thread's search does.
            std::vector<int>& found = single_frontier_[next];
            found.clear();
            for_frontier(now, [&](int v) {
                const mask<W> bits = load<W>(visit, v);
                work += static_cast<std::int64_t>(graph.degree(v));
                for (const int u : graph.neighbours(v)) {
                    const std::uint64_t* const known = seen + static_cast<std::size_t>(u) * W;
                    mask<W> fresh;
                    bool any = false;
                    for (std::size_t w = 0; w < W; ++w) {
                        fresh[w] = bits[w] & ~known[w];
                        any |= fresh[w] != 0;
                    }
                    if (!any) continue;
                    std::uint64_t* const into = visit_next + static_cast<std::size_t>(u) * W;
                    bool first = true;
                    for (std::size_t w = 0; w < W; ++w) {
                        first &= into[w] == 0;
                        into[w] |= fresh[w];
                    }
                    if (first) {
                        found.push_back(u);
                        in_next[word_of(u)] |= bit_of(u);
                    }
                }
            });
            level_part sums;
            for (const int u : found) record(u, load<W>(visit_next, u), level, sums);
            add_sums(sums);
            frontier_parted_[next] = false;
            frontier_size = found.size();
        }
        for (std::size_t w = 0; w < W; ++w)
            for (std::uint64_t bits = reached_now[w]; bits != 0; bits &= bits - 1)
                farthest[64 * w + static_cast<std::size_t>(std::countr_zero(bits))] = level;
        if (stop_when_complete > 0 && complete >= stop_when_complete) break;
    }
    // Both arrays back to zero: they hold the last two frontiers.
    for (const std::size_t parity : {0u, 1u}) {
        if (frontier_parted_[parity])
            for_parts(parts, candidates.size(), any_spread, [&](level_part& part, std::size_t, std::size_t) {
                for (const int v : part.frontier[parity]) {
                    store<W>(visit_of[parity], v, mask<W>{});
                    unmark_shared(bits_of[parity], v);
                }
            });
        else
            for (const int v : single_frontier_[parity]) {
                store<W>(visit_of[parity], v, mask<W>{});
                bits_of[parity][word_of(v)] &= ~bit_of(v);
            }
    }
    for_parts(parts, candidates.size(), any_spread, [&](level_part&, std::size_t begin, std::size_t end) {
        for (std::size_t c = begin; c < end; ++c) store<W>(seen, candidates[c], mask<W>{});
    });
    return work;
}

template std::int64_t multi_search::run_words_spread<1>(const adjacency_view&, std::span<const int>,
                                                        std::span<const int>, std::int64_t, const int*, std::size_t,
                                                        std::uint16_t*, int*, std::size_t, std::uint16_t*);
template std::int64_t multi_search::run_words_spread<2>(const adjacency_view&, std::span<const int>,
                                                        std::span<const int>, std::int64_t, const int*, std::size_t,
                                                        std::uint16_t*, int*, std::size_t, std::uint16_t*);
template std::int64_t multi_search::run_words_spread<4>(const adjacency_view&, std::span<const int>,
                                                        std::span<const int>, std::int64_t, const int*, std::size_t,
                                                        std::uint16_t*, int*, std::size_t, std::uint16_t*);

}  // namespace ecc
