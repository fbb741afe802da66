// Bit-parallel breadth-first search: up to 64 * W sources searched in one pass over the
// graph, bit i of a vertex's W-word masks standing for source i. It records, for the
// vertices the caller marks with a slot, the distance from every source, and for every
// source its farthest distance. Levels run top-down while the frontier is small and
// bottom-up (every vertex not yet seen by all sources gathers its neighbours' bits)
// once the frontier's edges outweigh those left to explore; the distances are the same
// either way. Cost per pass: about (number of distinct distances at which a vertex is
// reached) times the edges of the part searched, whatever the number of sources.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ecc {

class thread_pool;

// A read-only view of a graph's flat adjacency: neighbours of v are
// adjacency[offsets[v] .. offsets[v + 1]).
struct adjacency_view {
    const int* adjacency;
    const std::size_t* offsets;
    std::span<const int> neighbours(int v) const {
        const auto i = static_cast<std::size_t>(v);
        return {adjacency + offsets[i], offsets[i + 1] - offsets[i]};
    }
    std::size_t degree(int v) const {
        const auto i = static_cast<std::size_t>(v);
        return offsets[i + 1] - offsets[i];
    }
    // Asks early for what visiting the vertices further down a list will read: their
    // offsets, and their neighbour lists. Once the graph outgrows the caches each visit
    // had waited for both: a plain search took 12.4 ms on the Bay Area network
    // renumbered, 7.9 ms with them asked for; the 1,000,000-vertex cut grid 30 against
    // 20, dblp 13 against 6.5, a 100,000-vertex Barabasi-Albert graph 5.5 against 3.5.
    // Graphs that fit the caches search as fast either way (minnesota, the
    // 50,000-vertex path, the 100 x 100 grid). Inlined by force: GCC otherwise found the
    // call without effect and dropped it before inlining it, prefetches and all.
    [[gnu::always_inline]] void ask_ahead(const int* list, std::size_t at, std::size_t size) const {
        constexpr std::size_t offsets_ahead = 16;
        constexpr std::size_t neighbours_ahead = 8;
        if (at + offsets_ahead < size) __builtin_prefetch(offsets + list[at + offsets_ahead]);
        if (at + neighbours_ahead < size) __builtin_prefetch(adjacency + offsets[list[at + neighbours_ahead]]);
    }
};

class multi_search {
public:
    static constexpr std::size_t max_words = 4;
    static constexpr std::size_t max_sources = 64 * max_words;
    static constexpr int max_distance = 0xfffe;
    static constexpr std::uint16_t unreached = 0xffff;

    // Working storage for graphs of vertex_count vertices and batches of up to
    // 64 * words sources.
    void reserve(std::size_t vertex_count, std::size_t words);

    // Searches from the distinct sources. candidates lists, in ascending order, every
    // vertex any source can reach (more is allowed); candidate_edges is the sum of
    // their degrees. slot[v] >= 0 marks a vertex whose distances are wanted (a null slot
    // marks none): the distance from source i goes to distances[i * slot_count + slot[v]];
    // entries of sources that do not reach it are left as they are. Distances are kept in 16 bits:
    // the caller makes sure none can exceed max_distance. farthest[i] gets source i's
    // farthest distance. With stop_when_complete > 0 the search ends as soon as that
    // many slotted vertices have been reached by every source; farthest is then only
    // what was seen so far. With full_at, every candidate that all sources reach gets
    // the level at which the last of them reached it: its largest distance from them.
    // Returns the adjacency entries it read, a measure of its cost.
    std::int64_t run(const adjacency_view& graph, std::span<const int> sources, std::span<const int> candidates,
                     std::int64_t candidate_edges, const int* slot, std::size_t slot_count, std::uint16_t* distances,
                     int* farthest, std::size_t stop_when_complete = 0, std::uint16_t* full_at = nullptr);

    // Later searches spread their wide levels over the pool's threads (nullptr: none);
    // they give the same distances, farthest values and work counts either way. A level
    // is spread when it reads at least min_work adjacency entries, in parts of at least
    // min_part_items vertices, and a search whose candidates have fewer entries than
    // min_work runs as on one thread; tests lower both to spread the levels of small graphs.
    struct spread_limits {
        double min_work = 131072;
        std::size_t min_part_items = 2048;
    };
    void spread_over(thread_pool* pool);
    void spread_over(thread_pool* pool, spread_limits limits);

    // What the search has learnt of the graph from its last passes (the share of its
    // bound that a bottom-up level read, which chooses the next levels' direction), and
    // with it the work it counts: set, so that a pass reads the same whichever search
    // runs it.
    double learnt_share() const { return bottom_up_share_; }
    void learn_share(double share) { bottom_up_share_ = share; }

private:
    template <std::size_t W>
    std::int64_t run_words_spread(const adjacency_view& graph, std::span<const int> sources,
                                  std::span<const int> candidates, std::int64_t candidate_edges, const int* slot,
                                  std::size_t slot_count, std::uint16_t* distances, int* farthest,
                                  std::size_t stop_when_complete, std::uint16_t* full_at);
    // How many parts a search over items, costing about work entries, is cut into.
    std::size_t parts_for(std::size_t items, double work) const;
    // Runs part(p, begin, end) for the parts of items 0 .. items, on the pool's threads
    // when spread, else one after another on this one.
    template <typename Part>
    void for_parts(std::size_t parts, std::size_t items, bool spread, Part&& part);

    template <std::size_t W>
    std::int64_t run_words(const adjacency_view& graph, std::span<const int> sources,
                           std::span<const int> candidates, std::int64_t candidate_edges, const int* slot,
                           std::size_t slot_count, std::uint16_t* distances, int* farthest, std::size_t stop_when_complete,
                           std::uint16_t* full_at);

    // Masks of W words per vertex, zero between searches.
    std::vector<std::uint64_t> seen_;
    std::vector<std::uint64_t> visit_;
    // Index of a vertex in the next frontier while a level is built, -1 otherwise.
    std::vector<int> position_;
    std::vector<int> frontier_;
    std::vector<int> next_frontier_;
    std::vector<std::uint64_t> next_bits_;  // W words per entry of next_frontier_
    std::size_t words_ = 0;

    // The spread levels' own storage. A level writes the visit masks of the next one
    // into the other array than the one it reads (visit_ and spread_visit_ take turns),
    // so that nothing it writes is seen by its own reads. The candidates are cut into the
    // same parts for the whole search; a level's frontier is kept as one list per part
    // (bottom-up levels) or as one list (top-down levels, on the calling thread), and
    // an array's entries of a frontier are cleared, by the part that owns each vertex,
    // before the array takes the frontier two levels on.
    thread_pool* pool_ = nullptr;
    spread_limits limits_;
    std::vector<std::uint64_t> spread_visit_;
    // A bit a vertex for each frontier, by level parity: a bottom-up level reads a
    // neighbour's masks only where its bit is set. The masks were written by other
    // threads, so each read is a transfer between caches; the bits fit in a few of them.
    std::array<std::vector<std::uint64_t>, 2> frontier_bits_;
    struct alignas(64) level_part {  // a cache line or more: parts never share one
        std::array<std::vector<int>, 2> frontier;  // by level parity
        std::int64_t work = 0;
        std::int64_t full_edges = 0;
        std::int64_t frontier_edges = 0;
        std::size_t complete = 0;
        std::array<std::uint64_t, max_words> reached{};
    };
    std::vector<level_part> parts_;
    // A wide top-down level's pieces of the frontier, and what each thread found and
    // recorded (its list in frontier[0]).
    std::vector<std::span<const int>> frontier_pieces_;
    std::vector<level_part> worker_parts_;
    std::array<std::vector<int>, 2> single_frontier_;  // by level parity
    std::array<bool, 2> frontier_parted_{};
    // The share of its bound that the last bottom-up level read: small where vertices
    // gather every source's bit from their first few neighbours (small worlds), near
    // one where they do not (grids, where sources' distances spread widely).
    static constexpr double min_bottom_up_share = 0.02;
    double bottom_up_share_ = 0.2;
};

}  // namespace ecc
