#include "weighted/weighted_eccentricities.h"

#include <algorithm>
#include <limits>
#include <span>

#include "weighted/distance_search.h"
#include "input/memory_budget.h"
#include "parallel/thread_pool.h"

namespace ecc {

namespace {

// Four landmarks tell apart the vertices of a road network's regions well enough to keep
// a round's sources from crowding; each costs a distance array.
constexpr int landmarks_wanted = 4;
// Candidates for a round are drawn from this many of each turn's best per source.
constexpr std::size_t drawn_per_source = 16;
constexpr std::int64_t far_away = unreached_distance;
// Witnesses' distance arrays kept at most, memory allowing.
constexpr std::size_t kept_wanted = 32;

std::int64_t plus(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (a == far_away || b == far_away || __builtin_add_overflow(a, b, &sum)) return far_away;
    return sum;
}

class settler {
public:
    settler(const weighted_csr& g, const weighted_request& request)
        : g_(g),
          request_(request),
          n_(static_cast<std::size_t>(g.vertex_num)),
          per_round_(static_cast<std::size_t>(std::max(1, request.round_sources))),
          pool_(std::max(1u, request.threads)) {}

    weighted_outcome run();

private:
    // A cache line or more each: the searches of a round, one a thread, move their
    // vectors' ends with every vertex, and side by side they measured 3 times the
    // processor time on 8 threads.
    struct alignas(64) search_slot {
        std::vector<std::int64_t> dist;
        std::vector<int> reached;
        std::int64_t farthest = 0;
    };

    void search(search_slot& slot, int source, unsigned worker);
    void apply(std::span<const search_slot* const> searches);
    void follow_leaves();
    void keep_witnesses(std::span<const search_slot* const> searches);
    int climb(int c) const;
    void refilter();
    bool relevant(std::size_t v) const;
    bool apart(int c, int s) const;
    std::vector<int> choose();
    void landmarks();
    void tell(bool landmark_phase) const;

    const weighted_csr& g_;
    const weighted_request& request_;
    const std::size_t n_;
    const std::size_t per_round_;
    thread_pool pool_;
    // One queue a worker: buckets where the largest weight is small, a radix heap otherwise;
    // a cache line or more each, as the slots are.
    template <typename Queue>
    struct alignas(64) own {
        Queue queue;
    };
    std::vector<own<radix_heap>> heaps_;
    std::vector<own<bucket_queue>> buckets_;
    std::vector<search_slot> slots_;  // one a source of a round
    std::vector<search_slot> landmark_;
    std::vector<std::int64_t> lower_, upper_;
    std::vector<int> candidates_;
    std::vector<char> candidate_, chosen_;
    // A vertex with one neighbour, that neighbour's having more, and the weight between
    // them; -1 for every other vertex.
    std::vector<int> anchor_;
    std::vector<std::int64_t> anchor_weight_;
    // Distance arrays kept from searches whose source gives some candidate its lower bound
    // as a plain distance (its farthest vertex, as far as is known), and which of them
    // does so for each vertex: -1 none. raised_by_ is apply's note of the search in its
    // list that raised a vertex's lower bound that way (-1 none, -2 by the other term).
    std::vector<std::vector<std::int64_t>> kept_;
    std::vector<int> witness_, raised_by_;
    std::size_t kept_most_ = 0;
    std::vector<int> rim_next_;  // the farthest vertices of the last round's rim searches
    std::int64_t frozen_least_upper_ = far_away;  // over the vertices that left the candidates
    std::int64_t frozen_most_lower_ = 0;
    std::int64_t least_upper_ = far_away, most_lower_ = 0;
    weighted_outcome out_;
};

void settler::search(search_slot& slot, int source, unsigned worker) {
    slot.farthest = buckets_.empty() ? shortest_distances(g_, source, slot.dist, slot.reached, heaps_[worker].queue)
                                     : shortest_distances(g_, source, slot.dist, slot.reached, buckets_[worker].queue);
}

// Each search's bounds on every candidate, in the searches' order; slices of the
// candidates in parallel, each vertex's own entries alone written.
void settler::apply(std::span<const search_slot* const> searches) {
    constexpr std::size_t slice = 4096;
    const std::size_t slices = (candidates_.size() + slice - 1) / slice;
    pool_.run(slices, [&](std::size_t part, unsigned) {
        const std::size_t end = std::min(candidates_.size(), (part + 1) * slice);
        for (std::size_t i = part * slice; i < end; ++i) {
            const auto v = static_cast<std::size_t>(candidates_[i]);
            std::int64_t lo = lower_[v];
            std::int64_t up = upper_[v];
            int raised = -1;
            for (std::size_t j = 0; j < searches.size(); ++j) {
                const search_slot* s = searches[j];
                const std::int64_t d = s->dist[v];
                if (d == far_away) continue;
                if (d > lo) {
                    lo = d;
                    raised = static_cast<int>(j);
                }
                if (s->farthest - d > lo) {
                    lo = s->farthest - d;
                    raised = -2;
                }
                up = std::min(up, plus(d, s->farthest));
            }
            lower_[v] = lo;
            upper_[v] = up;
            raised_by_[v] = raised;
        }
    });
}

// A leaf v hangs from its anchor u at weight w: every vertex but v is reached from v
// through u, so once ecc(u) > w (u's farthest vertex is not v) ecc(v) = ecc(u) + w, and
// v's bounds are u's plus w. Leaves only are written and anchors only read.
void settler::follow_leaves() {
    constexpr std::size_t slice = 4096;
    const std::size_t slices = (candidates_.size() + slice - 1) / slice;
    pool_.run(slices, [&](std::size_t part, unsigned) {
        const std::size_t end = std::min(candidates_.size(), (part + 1) * slice);
        for (std::size_t i = part * slice; i < end; ++i) {
            const auto v = static_cast<std::size_t>(candidates_[i]);
            if (anchor_[v] < 0) continue;
            const auto u = static_cast<std::size_t>(anchor_[v]);
            const std::int64_t w = anchor_weight_[v];
            if (lower_[u] <= w) continue;
            lower_[v] = std::max(lower_[v], lower_[u] + w);
            upper_[v] = std::min(upper_[v], plus(upper_[u], w));
        }
    });
}

// After apply: the searches that became some candidate's witness keep their distances,
// in a place no candidate's witness holds any more, while there is one.
void settler::keep_witnesses(std::span<const search_slot* const> searches) {
    std::vector<std::size_t> uses(kept_.size(), 0);
    std::vector<std::size_t> raising(searches.size(), 0);
    for (const int c : candidates_) {
        const auto v = static_cast<std::size_t>(c);
        if (raised_by_[v] >= 0) ++raising[static_cast<std::size_t>(raised_by_[v])];
        else if (raised_by_[v] == -2) witness_[v] = -1;
        if (raised_by_[v] == -1 && witness_[v] >= 0) ++uses[static_cast<std::size_t>(witness_[v])];
    }
    std::vector<int> place(searches.size(), -1);
    std::size_t free_from = 0;
    for (std::size_t j = 0; j < searches.size(); ++j) {
        if (raising[j] == 0) continue;
        while (free_from < uses.size() && uses[free_from] > 0) ++free_from;
        if (free_from == uses.size()) {
            if (kept_.size() >= kept_most_) break;
            kept_.emplace_back();
            uses.push_back(0);
        }
        kept_[free_from] = searches[j]->dist;
        uses[free_from] = raising[j];
        place[j] = static_cast<int>(free_from);
    }
    for (const int c : candidates_) {
        const auto v = static_cast<std::size_t>(c);
        if (raised_by_[v] >= 0) witness_[v] = place[static_cast<std::size_t>(raised_by_[v])];
    }
}

// Where a search would settle c and more: from c toward its witness w along w's shortest
// paths, as long as the vertex passed is a candidate, w its witness too and the farthest
// vertex its lower bound knows of. Where w is the vertex reached's farthest indeed, a
// search from it makes exact the upper bound of every vertex behind it on the way to w
// that w is farthest from, c's among them.
int settler::climb(int c) const {
    const int w = witness_[static_cast<std::size_t>(c)];
    if (w < 0) return c;
    const std::vector<std::int64_t>& dist = kept_[static_cast<std::size_t>(w)];
    int at = c;
    for (bool moved = true; moved;) {
        moved = false;
        const auto a = static_cast<std::size_t>(at);
        const auto targets = g_.neighbours(at);
        const auto weights = g_.weights(at);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const auto p = static_cast<std::size_t>(targets[i]);
            if (weights[i] == 0 || dist[p] == far_away || dist[p] + weights[i] != dist[a]) continue;
            if (!candidate_[p] || witness_[p] != w || lower_[p] != dist[p]) continue;
            at = targets[i];
            moved = true;
            break;
        }
    }
    return at;
}

bool settler::relevant(std::size_t v) const {
    if (lower_[v] == upper_[v]) return false;
    switch (request_.what) {
        case weighted_request::kind::every_vertex: return true;
        case weighted_request::kind::chosen: return chosen_[v] != 0;
        case weighted_request::kind::extremes: break;
    }
    // A vertex matters while it could still be below the least upper bound, which is at
    // least the radius, or above the largest lower bound, or tie with them when the
    // center or periphery is asked.
    const bool for_radius = lower_[v] < least_upper_ || (request_.center && lower_[v] == least_upper_);
    const bool for_diameter = upper_[v] > most_lower_ || (request_.periphery && upper_[v] == most_lower_);
    return for_radius || for_diameter;
}

void settler::refilter() {
    least_upper_ = frozen_least_upper_;
    most_lower_ = frozen_most_lower_;
    for (const int c : candidates_) {
        least_upper_ = std::min(least_upper_, upper_[static_cast<std::size_t>(c)]);
        most_lower_ = std::max(most_lower_, lower_[static_cast<std::size_t>(c)]);
    }
    std::size_t kept = 0;
    for (const int c : candidates_) {
        const auto v = static_cast<std::size_t>(c);
        if (relevant(v)) {
            candidates_[kept++] = c;
            continue;
        }
        candidate_[v] = 0;
        frozen_least_upper_ = std::min(frozen_least_upper_, upper_[v]);
        frozen_most_lower_ = std::max(frozen_most_lower_, lower_[v]);
    }
    candidates_.resize(kept);
}

// Whether s lies far enough from c, as the landmarks see it, for its search to tell c
// something that one from c's neighbourhood would not: some landmark's distances to the
// two differ by half c's gap or more (a vertex within that of c bounds it to within its
// gap). Vertices no landmark reaches are all alike.
bool settler::apart(int c, int s) const {
    const auto cv = static_cast<std::size_t>(c);
    const auto sv = static_cast<std::size_t>(s);
    const std::int64_t gap = upper_[cv] == far_away ? far_away : upper_[cv] - lower_[cv];
    for (const search_slot& l : landmark_) {
        const std::int64_t dc = l.dist[cv];
        const std::int64_t ds = l.dist[sv];
        if ((dc == far_away) != (ds == far_away)) return true;
        if (dc == far_away) continue;
        if (gap != far_away && (dc > ds ? dc - ds : ds - dc) * 2 >= gap) return true;
    }
    return false;
}

std::vector<int> settler::choose() {
    std::vector<int> picks;
    const auto take = [&](int c, bool by_anchor) {
        if (!candidate_[static_cast<std::size_t>(c)]) return false;
        // Near the centre a leaf's anchor tells what the leaf's search would, and settles
        // the leaf with it: the anchor goes instead. Not on the rim, where the leaves are
        // the farthest vertices of others, whose searches make those others' lower bounds
        // exact, and their anchors' would not.
        const int a = anchor_[static_cast<std::size_t>(c)];
        if (by_anchor && a >= 0 && lower_[static_cast<std::size_t>(a)] != upper_[static_cast<std::size_t>(a)]) c = a;
        for (const int p : picks)
            if (p == c || !apart(c, p)) return false;
        picks.push_back(c);
        return true;
    };
    for (const int f : rim_next_)
        if (picks.size() < per_round_) take(f, false);
    const std::size_t drawn = std::min(candidates_.size(), drawn_per_source * per_round_);
    std::vector<int> rim(candidates_), centre(candidates_);
    const auto rim_first = [this](int a, int b) {
        const std::int64_t ua = upper_[static_cast<std::size_t>(a)], ub = upper_[static_cast<std::size_t>(b)];
        return ua != ub ? ua > ub : a < b;
    };
    const auto centre_first = [this](int a, int b) {
        const std::int64_t la = lower_[static_cast<std::size_t>(a)], lb = lower_[static_cast<std::size_t>(b)];
        return la != lb ? la < lb : a < b;
    };
    std::partial_sort(rim.begin(), rim.begin() + static_cast<std::ptrdiff_t>(drawn), rim.end(), rim_first);
    std::partial_sort(centre.begin(), centre.begin() + static_cast<std::ptrdiff_t>(drawn), centre.end(), centre_first);
    rim_next_.clear();
    std::vector<int> far(candidates_);
    const auto far_first = [this](int a, int b) {
        const std::int64_t la = lower_[static_cast<std::size_t>(a)], lb = lower_[static_cast<std::size_t>(b)];
        return la != lb ? la > lb : a < b;
    };
    std::partial_sort(far.begin(), far.begin() + static_cast<std::ptrdiff_t>(drawn), far.end(), far_first);
    // Three turns: the rim, the centre, and the climbs from the vertices of largest lower
    // bound. On the Bay Area road network (321,270 vertices, rounds of 8) the rim and the
    // centre alone took 9,785 searches, most of the last 30,000 open vertices settling
    // at two a search, their lower bounds exact and their upper bounds loose; the rim with
    // the climbs alone 7,714; all three 5,796 (and 5,819 with two climbs a cycle). The
    // leaf rule took it from 11,298 to 9,912 where leaves were still searched on the rim.
    std::size_t next[3] = {0, 0, 0};
    for (int turn = 0; picks.size() < per_round_ && (next[0] < drawn || next[1] < drawn || next[2] < drawn);
         turn = (turn + 1) % 3) {
        if (next[turn] >= drawn) continue;
        const std::size_t at = next[turn]++;
        if (turn == 0) {
            if (take(rim[at], false)) rim_next_.push_back(picks.back());
        } else if (turn == 1) {
            take(centre[at], true);
        } else {
            take(climb(far[at]), true);
        }
    }
    return picks;
}

void settler::tell(bool landmark_phase) const {
    if (!request_.on_round) return;
    if (landmark_phase)
        request_.on_round(true, static_cast<std::uint64_t>(out_.landmark_searches), landmarks_wanted, out_.searches);
    else
        request_.on_round(false, n_ - candidates_.size(), n_, out_.searches);
}

// The landmarks one after another, each the vertex farthest from those before.
void settler::landmarks() {
    std::vector<std::int64_t> nearest(n_, far_away);  // distance to the nearest landmark so far
    int next = -1;
    for (int v = 0; v < g_.vertex_num; ++v)
        if (g_.degree(v) > 0 && (next < 0 || g_.degree(v) > g_.degree(next))) next = v;
    while (next >= 0 && static_cast<int>(landmark_.size()) < landmarks_wanted) {
        require_memory(bytes_for(n_, sizeof(std::int64_t)));
        search_slot& l = landmark_.emplace_back();
        l.dist.assign(n_, far_away);
        search(l, next, 0);
        ++out_.searches;
        ++out_.landmark_searches;
        lower_[static_cast<std::size_t>(next)] = upper_[static_cast<std::size_t>(next)] = l.farthest;
        const search_slot* one[] = {&l};
        apply(one);
        keep_witnesses(one);
        follow_leaves();
        refilter();
        tell(true);
        for (const int v : l.reached)
            nearest[static_cast<std::size_t>(v)] = std::min(nearest[static_cast<std::size_t>(v)], l.dist[static_cast<std::size_t>(v)]);
        next = -1;
        for (int v = 0; v < g_.vertex_num; ++v) {
            const auto i = static_cast<std::size_t>(v);
            if (g_.degree(v) == 0 || nearest[i] == 0) continue;
            if (next < 0 || nearest[i] > nearest[static_cast<std::size_t>(next)]) next = v;
        }
    }
}

weighted_outcome settler::run() {
    // The queue: on the Bay Area road network (largest weight 94,305: 2^17 buckets, 0.5 MB
    // of heads a worker) a search took 9.4 ms on buckets listed through one flat array,
    // 15.6 on the radix heap and 23.5 on a binary heap (200 sources, renumbered, one
    // thread, bench/weighted_bench --queue-sample, on a loaded machine); with a vector a
    // bucket the buckets had taken 15.4 ms against the radix heap's 17.0. Above 2^18
    // buckets the heads and their bits would outgrow the processor's caches and the radix
    // heap, which needs none, is taken; likewise where a search's entries could outnumber
    // the flat array's int indices.
    const std::int64_t largest_weight = g_.weight.empty() ? 0 : *std::max_element(g_.weight.begin(), g_.weight.end());
    if (largest_weight < (std::int64_t{1} << 18) && g_.target.size() < static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        for (unsigned w = 0; w < pool_.size(); ++w) buckets_.push_back({bucket_queue(largest_weight)});
    } else {
        heaps_.resize(pool_.size());
    }
    lower_.assign(n_, 0);
    upper_.assign(n_, far_away);
    candidate_.assign(n_, 0);
    witness_.assign(n_, -1);
    raised_by_.assign(n_, -1);
    kept_most_ = kept_wanted;
    while (kept_most_ > 0 && !memory_fits(bytes_for(kept_most_, bytes_for(n_, sizeof(std::int64_t))))) kept_most_ /= 2;
    anchor_.assign(n_, -1);
    anchor_weight_.assign(n_, 0);
    for (int v = 0; v < g_.vertex_num; ++v) {
        if (g_.degree(v) != 1 || g_.degree(g_.neighbours(v)[0]) < 2) continue;
        anchor_[static_cast<std::size_t>(v)] = g_.neighbours(v)[0];
        anchor_weight_[static_cast<std::size_t>(v)] = g_.weights(v)[0];
    }
    if (request_.what == weighted_request::kind::chosen) {
        chosen_.assign(n_, 0);
        for (const int v : request_.chosen) chosen_[static_cast<std::size_t>(v)] = 1;
    }
    for (int v = 0; v < g_.vertex_num; ++v) {
        const auto i = static_cast<std::size_t>(v);
        if (g_.degree(v) == 0) upper_[i] = 0;  // alone: 0
        if (relevant(i)) {
            candidates_.push_back(v);
            candidate_[i] = 1;
        } else {
            frozen_least_upper_ = std::min(frozen_least_upper_, upper_[i]);
            frozen_most_lower_ = std::max(frozen_most_lower_, lower_[i]);
        }
    }
    refilter();
    if (!candidates_.empty()) landmarks();

    if (!candidates_.empty()) {
        require_memory(bytes_for(per_round_, bytes_for(n_, sizeof(std::int64_t))));
        slots_.resize(per_round_);
        for (search_slot& s : slots_) s.dist.assign(n_, far_away);
    }
    while (!candidates_.empty()) {
        const std::vector<int> picks = choose();
        pool_.run(picks.size(), [&](std::size_t i, unsigned worker) { search(slots_[i], picks[i], worker); });
        std::vector<const search_slot*> done;
        for (std::size_t i = 0; i < picks.size(); ++i) {
            // A source is settled by its own search, candidate or not (an anchor may not be).
            lower_[static_cast<std::size_t>(picks[i])] = upper_[static_cast<std::size_t>(picks[i])] = slots_[i].farthest;
            done.push_back(&slots_[i]);
        }
        apply(done);
        keep_witnesses(done);
        follow_leaves();
        out_.searches += static_cast<std::int64_t>(picks.size());
        out_.bound_searches += static_cast<std::int64_t>(picks.size());
        // The rim searches' farthest vertices go first next round.
        for (int& f : rim_next_) {
            const auto at = std::find(picks.begin(), picks.end(), f) - picks.begin();
            f = slots_[static_cast<std::size_t>(at)].reached.back();
        }
        // Reset what each search reached: in the order reached where that was little of the
        // graph, and whole where it was much, filling in order being several times cheaper
        // a vertex than writing across the array.
        pool_.run(picks.size(), [&](std::size_t i, unsigned) {
            search_slot& slot = slots_[i];
            if (slot.reached.size() * 4 > n_) {
                std::fill(slot.dist.begin(), slot.dist.end(), far_away);
            } else {
                for (const int v : slot.reached) slot.dist[static_cast<std::size_t>(v)] = far_away;
            }
        });
        refilter();
        tell(false);
    }

    out_.eccentricity = std::move(lower_);
    out_.settled.assign(n_, 0);
    std::int64_t radius = far_away, diameter = 0;
    for (std::size_t v = 0; v < n_; ++v) {
        out_.settled[v] = out_.eccentricity[v] == upper_[v];
        radius = std::min(radius, upper_[v]);
        diameter = std::max(diameter, out_.eccentricity[v]);
    }
    out_.radius = n_ > 0 ? radius : 0;
    out_.diameter = diameter;
    return std::move(out_);
}

}  // namespace

weighted_outcome weighted_eccentricities(const weighted_csr& g, const weighted_request& request) {
    return settler(g, request).run();
}

}  // namespace ecc
