#include "weighted_eccentricities.h"

#include <algorithm>
#include <span>

#include "distance_search.h"
#include "memory_budget.h"
#include "thread_pool.h"

namespace ecc {

namespace {

// Four landmarks tell apart the vertices of a road network's regions well enough to keep
// a round's sources from crowding; each costs a distance array.
constexpr int landmarks_wanted = 4;
// Candidates for a round are drawn from this many of each turn's best per source.
constexpr std::size_t drawn_per_source = 16;
constexpr std::int64_t far_away = unreached_distance;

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
    struct search_slot {
        std::vector<std::int64_t> dist;
        std::vector<int> reached;
        std::int64_t farthest = 0;
    };

    void search(search_slot& slot, int source, unsigned worker);
    void apply(std::span<const search_slot* const> searches);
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
    std::vector<radix_heap> heaps_;  // one a worker
    std::vector<search_slot> slots_;  // one a source of a round
    std::vector<search_slot> landmark_;
    std::vector<std::int64_t> lower_, upper_;
    std::vector<int> candidates_;
    std::vector<char> candidate_, chosen_;
    std::vector<int> rim_next_;  // the farthest vertices of the last round's rim searches
    std::int64_t frozen_least_upper_ = far_away;  // over the vertices that left the candidates
    std::int64_t frozen_most_lower_ = 0;
    std::int64_t least_upper_ = far_away, most_lower_ = 0;
    weighted_outcome out_;
};

void settler::search(search_slot& slot, int source, unsigned worker) {
    slot.farthest = shortest_distances(g_, source, slot.dist, slot.reached, heaps_[worker]);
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
            for (const search_slot* s : searches) {
                const std::int64_t d = s->dist[v];
                if (d == far_away) continue;
                lo = std::max({lo, d, s->farthest - d});
                up = std::min(up, plus(d, s->farthest));
            }
            lower_[v] = lo;
            upper_[v] = up;
        }
    });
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
    const auto take = [&](int c) {
        if (!candidate_[static_cast<std::size_t>(c)]) return false;
        for (const int p : picks)
            if (p == c || !apart(c, p)) return false;
        picks.push_back(c);
        return true;
    };
    for (const int f : rim_next_)
        if (picks.size() < per_round_) take(f);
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
    std::size_t r = 0, c = 0;
    bool rim_turn = true;
    while (picks.size() < per_round_ && (r < drawn || c < drawn)) {
        if ((rim_turn && r < drawn) || c >= drawn) {
            if (take(rim[r++])) rim_next_.push_back(picks.back());
        } else {
            take(centre[c++]);
        }
        rim_turn = !rim_turn;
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
        const search_slot* one[] = {&l};
        apply(one);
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
    heaps_.resize(pool_.size());
    lower_.assign(n_, 0);
    upper_.assign(n_, far_away);
    candidate_.assign(n_, 0);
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
        for (std::size_t i = 0; i < picks.size(); ++i) done.push_back(&slots_[i]);
        apply(done);
        out_.searches += static_cast<std::int64_t>(picks.size());
        out_.bound_searches += static_cast<std::int64_t>(picks.size());
        // The rim searches' farthest vertices go first next round.
        for (int& f : rim_next_) {
            const auto at = std::find(picks.begin(), picks.end(), f) - picks.begin();
            f = slots_[static_cast<std::size_t>(at)].reached.back();
        }
        pool_.run(picks.size(), [&](std::size_t i, unsigned) {
            for (const int v : slots_[i].reached) slots_[i].dist[static_cast<std::size_t>(v)] = far_away;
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
