// Bound-driven refinement (bound_refinement.h): its storage and candidates, the pendant
// vertices that settle with their neighbour, the rounds of searches and what they
// apply, and the potential. The choice of a round's sources is in bound_sources.cpp, the
// measuring passes in bound_measure.cpp.
#include "methods/bound_refinement.h"

#include <algorithm>
#include <limits>

#include "graph/refine_step.h"
#include "methods/bound_potential.h"

namespace ecc {

namespace {

// The one neighbour of v, or -1 when v has none or several (a repeated pair still
// joins only one neighbour; the lists are sorted, so repeats stand together).
int sole_neighbour(std::span<const int> adj) {
    if (adj.empty() || adj.front() != adj.back()) return -1;
    return adj.front();
}

}  // namespace

int bound_refinement::gap_of(int v) const {
    const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
    return std::max(0, record.ecc_upper - record.ecc_lower);
}

[[gnu::always_inline]] inline std::int64_t bound_refinement::potential_share(int v) const {
    const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
    const double share =
        log_one_plus(record.ecc_upper - record.ecc_lower) * initial_log_gap_[static_cast<std::size_t>(v)];
    return static_cast<std::int64_t>(share * potential_scale + 0.5);
}

double bound_refinement::potential() {
    // Summed already by the round that just ended, over the same candidates and bounds.
    if (round_potential_ >= 0) {
        const double sum = static_cast<double>(round_potential_) / potential_scale;
        round_potential_ = -1;
        return sum;
    }
    // What others settled is dropped in the same pass that sums the rest, in slices, the
    // shares in fixed point: the Bay Area on 8 threads spent 0.3 s of its 5.6 s summing
    // on one.
    const std::size_t total = candidates_.size();
    const std::size_t lanes = candidate_slices();
    slice_kept_.assign(lanes, 0);
    slice_settled_.assign(lanes, 0);
    slice_potential_.assign(lanes, 0);
    graph_.for_each_in_lanes(lanes, [&](std::size_t slice, unsigned) {
        const std::size_t begin = slice * total / lanes;
        const std::size_t end = (slice + 1) * total / lanes;
        std::size_t kept = begin;
        std::uint64_t settled = 0;
        std::int64_t sum = 0;
        for (std::size_t c = begin; c < end; ++c) {
            const int v = candidates_[c];
            const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
            if (record.ecc_lower != record.ecc_upper) {
                candidates_[kept++] = v;
                sum += potential_share(v);
            } else {
                settled += release(v);
            }
        }
        slice_kept_[slice] = kept - begin;
        slice_settled_[slice] = settled;
        slice_potential_[slice] = sum;
    });
    join_kept_slices(lanes, total);
    std::int64_t sum = 0;
    for (const std::int64_t part : slice_potential_) sum += part;
    return static_cast<double>(sum) / potential_scale;
}

void bound_refinement::join_kept_slices(std::size_t lanes, std::size_t total) {
    std::size_t kept = 0;
    for (std::size_t slice = 0; slice < lanes; ++slice) {
        const std::size_t begin = slice * total / lanes;
        std::copy_n(candidates_.begin() + static_cast<std::ptrdiff_t>(begin), slice_kept_[slice],
                    candidates_.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += slice_kept_[slice];
        graph_.settled_ += slice_settled_[slice];
    }
    candidates_.resize(kept);
}

void bound_refinement::take_storage() {
    const auto n = static_cast<std::size_t>(graph_.vertex_num);
    searched_.assign(n, 0);
    find_pendants();
    mark_.assign(n, -1);
    source_turn_.assign(n, -1);
    initial_log_gap_.assign(n, 0.0f);
}

bound_refinement::bound_refinement(Graph& graph, component_scope) : graph_(graph) { take_storage(); }

void bound_refinement::take_component(std::span<const int> component, int farthest) {
    round_potential_ = -1;
    candidates_.clear();
    for (const int v : component) {
        if (!is_unsettled(v)) {
            graph_.settled_ += settle_followers(v);
        } else if (pendant_anchor(v) < 0) {
            candidates_.push_back(v);
        }
    }
    take_candidates();
    // The measuring passes' component: this one, the last one's labels taken back.
    if (component_of_.empty()) component_of_.assign(static_cast<std::size_t>(graph_.vertex_num), -1);
    for (const int v : component_vertices_) component_of_[static_cast<std::size_t>(v)] = -1;
    component_vertices_.assign(component.begin(), component.end());
    std::sort(component_vertices_.begin(), component_vertices_.end());
    std::int64_t edges = 0;
    for (const int v : component_vertices_) {
        component_of_[static_cast<std::size_t>(v)] = 0;
        edges += graph_.vertices[static_cast<std::size_t>(v)].degree;
    }
    component_start_.assign({0, component_vertices_.size()});
    component_edges_.assign(1, edges);
    ball_ready_ = false;
    far_ = anchor_of(farthest);
    upper_turn_ = true;
}

bound_refinement::bound_refinement(Graph& graph) : graph_(graph) {
    take_storage();
    for (int v = 0; v < graph_.vertex_num; ++v)
        if (is_unsettled(v) && pendant_anchor(v) < 0) candidates_.push_back(v);
    settle_pendants_of_settled();
    take_candidates();
}

void bound_refinement::take_candidates() {
    int widest = 0;
    for (const int v : candidates_) {
        mark_[static_cast<std::size_t>(v)] = 0;
        // An unsettled vertex has a gap of one at least, bounds being true bounds.
        const double start = log_one_plus(gap_of(v));
        initial_log_gap_[static_cast<std::size_t>(v)] = start > 0 ? static_cast<float>(1.0 / start) : 0.0f;
        widest = std::max(widest, graph_.vertices[static_cast<std::size_t>(v)].ecc_upper);
    }
    // A pass keeps distances in 16 bits; none exceeds a measured vertex's eccentricity.
    measurable_ = widest <= multi_search::max_distance;
}

bool bound_refinement::is_unsettled(int v) const {
    const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
    return record.ecc_lower != record.ecc_upper;
}

int bound_refinement::pendant_anchor(int v) const {
    const int u = sole_neighbour(graph_.neighbours(v));
    // Two vertices joined only to each other are no pendants: each is the other's
    // farthest vertex, not one past it.
    return u >= 0 && sole_neighbour(graph_.neighbours(u)) < 0 ? u : -1;
}

int bound_refinement::anchor_of(int v) const {
    const int u = pendant_anchor(v);
    return u >= 0 ? u : v;
}

void bound_refinement::find_pendants() {
    const auto n = static_cast<std::size_t>(graph_.vertex_num);
    follower_start_.assign(n + 1, 0);
    for (int v = 0; v < graph_.vertex_num; ++v) {
        const int u = pendant_anchor(v);
        if (u >= 0) ++follower_start_[static_cast<std::size_t>(u) + 1];
    }
    for (std::size_t i = 0; i < n; ++i) follower_start_[i + 1] += follower_start_[i];
    followers_.resize(follower_start_[n]);
    std::vector<std::size_t> cursor(follower_start_.begin(), follower_start_.end() - 1);
    for (int v = 0; v < graph_.vertex_num; ++v) {
        const int u = pendant_anchor(v);
        if (u >= 0) followers_[cursor[static_cast<std::size_t>(u)]++] = v;
    }
}

std::size_t bound_refinement::settle_followers(int anchor) {
    const auto a = static_cast<std::size_t>(anchor);
    const int eccentricity = graph_.vertices[a].ecc_lower + 1;
    std::size_t settled = 0;
    for (std::size_t i = follower_start_[a]; i < follower_start_[a + 1]; ++i)
        settled += static_cast<std::size_t>(
            settle_source(graph_.vertices[static_cast<std::size_t>(followers_[i])], eccentricity));
    return settled;
}

std::size_t bound_refinement::release(int v) {
    mark_[static_cast<std::size_t>(v)] = -1;
    return settle_followers(v);
}

bool bound_refinement::has_followers(int v) const {
    const auto i = static_cast<std::size_t>(v);
    return follower_start_[i + 1] > follower_start_[i];
}

std::int64_t bound_refinement::apply_round() {
    std::vector<Vertex>& vertices = graph_.vertices;
    const std::size_t sources = round_.size();
    eccentricity_.assign(sources, 0);
    beyond_.assign(sources, 0);
    dists_.assign(sources, nullptr);
    // What each search found beside its distances: its eccentricity, its farthest vertex
    // and the adjacency entries it read. Over several processes a search lies in the
    // space of the process that ran it, and these few numbers go to every other.
    found_.assign(3 * sources, 0);
    for (std::size_t i = 0; i < sources; ++i) {
        if (!graph_.holds_piece(i)) continue;
        Graph::search_space& space = graph_.workspace(graph_.lane_of_piece(i, sources));
        dists_[i] = space.dist.data();
        const int farthest = space.queue[reached_[i] - 1];
        found_[3 * i] = space.dist[static_cast<std::size_t>(farthest)];
        found_[3 * i + 1] = farthest;
        found_[3 * i + 2] = space.entries;
    }
    const bool shared = graph_.distribution_ != nullptr;
    if (shared) graph_.distribution_->sum_each(found_);
    std::int64_t work = 0;
    for (std::size_t i = 0; i < sources; ++i) {
        work += static_cast<std::int64_t>(candidates_.size()) + found_[3 * i + 2];
        const auto farthest = static_cast<int>(found_[3 * i + 1]);
        eccentricity_[i] = static_cast<int>(found_[3 * i]);
        // A pendant of the source lies one past it from every other vertex: the search
        // measured the pendant's distances too.
        beyond_[i] = has_followers(round_[i]) ? 1 : 0;
        far_ = anchor_of(farthest);
        source_turn_[static_cast<std::size_t>(round_[i])] = static_cast<int>(i);
        // A source that is no candidate (a settled vertex, searched for the bounds it
        // gives) still takes its eccentricity at its turn.
        if (mark_[static_cast<std::size_t>(round_[i])] < 0)
            graph_.settled_ += static_cast<std::uint64_t>(settle_source(vertices[static_cast<std::size_t>(round_[i])], eccentricity_[i]));
    }
    // Each candidate takes the round's sources in their order, which is what applying
    // the sources one after another does to it; candidates apart are independent, so
    // they are shared out in slices, each kept in place and joined in order afterwards.
    // Every bound a source gives holds on its own, so over several processes each applies
    // its own sources, the bounds are joined (the largest lower, the smallest upper
    // bound), and only then are the settled candidates dropped.
    const std::size_t lanes = candidate_slices();
    slice_kept_.assign(lanes, 0);
    slice_settled_.assign(lanes, 0);
    gained_by_.assign(lanes * sources, 0.0);
    slice_potential_.assign(lanes, 0);
    round_potential_ = -1;
    const std::size_t total = candidates_.size();
    // What each source narrowed from the bounds the round began with, for the shape of
    // the next rounds (record_turn_yields): measured so, it is the same whether the
    // round's sources were searched by threads of one process or by several processes,
    // each of which applies only its own.
    auto pass = [&](bool apply, bool compact) {
        const bool record_changes = apply && !compact;
        const bool sum_potential = apply && compact;
        if (record_changes) {
            slice_changes_.resize(lanes);
            for (auto& changes : slice_changes_) changes.clear();
        }
        graph_.for_each_in_lanes(lanes, [&](std::size_t slice, unsigned) {
            const std::size_t begin = slice * total / lanes;
            const std::size_t end = (slice + 1) * total / lanes;
            std::size_t kept = begin;
            std::uint64_t settled = 0;
            std::int64_t potential_sum = 0;
            double* const gained = gained_by_.data() + slice * sources;
            for (std::size_t c = begin; c < end; ++c) {
                const int v = candidates_[c];
                Vertex& record = vertices[static_cast<std::size_t>(v)];
                const int own_turn = source_turn_[static_cast<std::size_t>(v)];
                const int lower = record.ecc_lower;
                const int upper = record.ecc_upper;
                const float weight = initial_log_gap_[static_cast<std::size_t>(v)];
                // Only where some source narrows the gap: most leave a vertex as it was.
                double start = -1;
                auto start_log = [&] { return start >= 0 ? start : (start = log_one_plus(upper - lower)); };
                for (std::size_t i = 0; apply && i < sources; ++i) {
                    if (static_cast<int>(i) == own_turn) {
                        settled += static_cast<std::uint64_t>(settle_source(record, eccentricity_[i]));
                        // Every process settles the source; the one that searched it counts
                        // what that gained, so that the sum over processes counts it once.
                        if (graph_.holds_piece(i)) gained[i] += start_log() * weight;
                        continue;
                    }
                    if (dists_[i] == nullptr) continue;
                    const int d = dists_[i][v];
                    if (d == not_reached) continue;
                    const int source_lower = std::max({lower, d + beyond_[i], eccentricity_[i] - d});
                    const int source_upper = std::min(upper, eccentricity_[i] + d);
                    if (source_lower != lower || source_upper != upper)
                        gained[i] += (start_log() - log_one_plus(source_upper - source_lower)) * weight;
                    if (record.ecc_lower == record.ecc_upper) continue;
                    record.ecc_lower = std::max(record.ecc_lower, source_lower);
                    record.ecc_upper = std::min(record.ecc_upper, source_upper);
                    settled += record.ecc_lower == record.ecc_upper ? 1 : 0;
                }
                if (record_changes && (record.ecc_lower != lower || record.ecc_upper != upper))
                    slice_changes_[slice].insert(slice_changes_[slice].end(),
                                                 {static_cast<int>(c), record.ecc_lower, record.ecc_upper});
                if (!compact) continue;
                if (record.ecc_lower != record.ecc_upper) {
                    candidates_[kept++] = v;
                    if (sum_potential) potential_sum += potential_share(v);
                } else {
                    settled += apply ? 0 : 1;
                    settled += release(v);
                }
            }
            slice_kept_[slice] = kept - begin;
            slice_settled_[slice] = settled;
            slice_potential_[slice] = potential_sum;
        });
    };
    if (!shared) {
        // One process applies every source and keeps what is left: the potential the
        // default method asks for next is summed on the way (a twentieth of the
        // 100 x 100 grid's run as a pass of its own).
        pass(true, true);
        join_kept_slices(lanes, total);
        round_potential_ = 0;
        for (const std::int64_t part : slice_potential_) round_potential_ += part;
    } else {
        pass(true, false);
        // Where only the changes went, only the candidates they name can have settled:
        // a second pass over every candidate cost the Bay Area on 8 processes 0.2 s.
        if (join_candidate_bounds()) {
            drop_settled_of_gathered();
        } else {
            pass(false, true);
            join_kept_slices(lanes, total);
        }
    }
    record_turn_yields(lanes);
    for (std::size_t i = 0; i < sources; ++i) source_turn_[static_cast<std::size_t>(round_[i])] = -1;
    graph_.for_each_share(sources, [this](std::size_t i, unsigned lane) {
        Graph::clear_space(graph_.workspace(lane), reached_[i]);
    });
    graph_.stats_.bound_searches += static_cast<std::int64_t>(sources);
    graph_.stats_.searches += static_cast<std::int64_t>(sources);
    return work;
}

std::size_t bound_refinement::candidate_slices() const {
    return std::min<std::size_t>(graph_.threads_, std::max<std::size_t>(1, candidates_.size() / candidates_per_slice));
}

bool bound_refinement::join_candidate_bounds() {
    std::vector<Vertex>& vertices = graph_.vertices;
    const std::size_t total = candidates_.size();
    // Past the first rounds a process's own sources change a few hundredths of the
    // candidates (the Bay Area on 8 processes): then only the changes go, three ints
    // each, where the whole exchange sends two ints a candidate and folds them.
    changes_.clear();
    for (const std::vector<int>& changes : slice_changes_) changes_.insert(changes_.end(), changes.begin(), changes.end());
    if (graph_.distribution_->gather_each(changes_, 3 * total, gathered_)) {
        for (std::size_t i = 0; i < gathered_.size(); i += 3) {
            Vertex& record = vertices[static_cast<std::size_t>(candidates_[static_cast<std::size_t>(gathered_[i])])];
            record.ecc_lower = std::max(record.ecc_lower, gathered_[i + 1]);
            record.ecc_upper = std::min(record.ecc_upper, gathered_[i + 2]);
        }
        return true;
    }
    // In one exchange: the lower bounds, then the upper bounds negated, so that the
    // largest of each is what is wanted (a bound is never the smallest int).
    joined_.resize(2 * total);
    for (std::size_t c = 0; c < total; ++c) {
        const Vertex& record = vertices[static_cast<std::size_t>(candidates_[c])];
        joined_[c] = record.ecc_lower;
        joined_[total + c] = -record.ecc_upper;
    }
    graph_.distribution_->max_each(joined_);
    for (std::size_t c = 0; c < total; ++c) {
        Vertex& record = vertices[static_cast<std::size_t>(candidates_[c])];
        record.ecc_lower = joined_[c];
        record.ecc_upper = -joined_[total + c];
    }
    return false;
}

void bound_refinement::drop_settled_of_gathered() {
    touched_.assign(candidates_.size(), 0);
    for (std::size_t i = 0; i < gathered_.size(); i += 3) touched_[static_cast<std::size_t>(gathered_[i])] = 1;
    std::size_t kept = 0;
    for (std::size_t c = 0; c < candidates_.size(); ++c) {
        const int v = candidates_[c];
        if (touched_[c] == 0 || is_unsettled(v)) {
            candidates_[kept++] = v;
            continue;
        }
        graph_.settled_ += 1 + release(v);
    }
    candidates_.resize(kept);
}

void bound_refinement::settle_pendants_of_settled() {
    // Landmarks and vertices settled before the phase still owe their pendants.
    for (int v = 0; v < graph_.vertex_num; ++v)
        if (!is_unsettled(v)) graph_.settled_ += settle_followers(v);
}

void bound_refinement::refresh() {
    round_potential_ = -1;
    std::size_t kept = 0;
    for (const int v : candidates_) {
        if (is_unsettled(v)) {
            candidates_[kept++] = v;
        } else {
            graph_.settled_ += release(v);
        }
    }
    candidates_.resize(kept);
}

std::int64_t bound_refinement::sweep_neighbours() {
    refresh();
    std::vector<Vertex>& vertices = graph_.vertices;
    const std::size_t total = candidates_.size();
    swept_.resize(2 * total);
    const std::size_t lanes = candidate_slices();
    std::vector<std::int64_t> read(lanes, 0);
    graph_.for_each_in_lanes(lanes, [&](std::size_t slice, unsigned) {
        const std::size_t begin = slice * total / lanes;
        const std::size_t end = (slice + 1) * total / lanes;
        std::int64_t entries = 0;
        for (std::size_t c = begin; c < end; ++c) {
            const int v = candidates_[c];
            const Vertex& record = vertices[static_cast<std::size_t>(v)];
            int lower = record.ecc_lower;
            int upper = record.ecc_upper;
            const std::span<const int> adj = graph_.neighbours(v);
            entries += static_cast<std::int64_t>(adj.size());
            for (const int u : adj) {
                const Vertex& next = vertices[static_cast<std::size_t>(u)];
                lower = std::max(lower, next.ecc_lower - 1);
                upper = std::min(upper, next.ecc_upper + 1);
            }
            swept_[2 * c] = lower;
            swept_[2 * c + 1] = upper;
        }
        read[slice] = entries;
    });
    std::int64_t work = 0;
    for (const std::int64_t r : read) work += r;
    for (std::size_t c = 0; c < total; ++c) {
        Vertex& record = vertices[static_cast<std::size_t>(candidates_[c])];
        record.ecc_lower = swept_[2 * c];
        record.ecc_upper = swept_[2 * c + 1];
    }
    refresh();
    return work;
}

void bound_refinement::record_turn_yields(std::size_t lanes) {
    const std::size_t sources = round_.size();
    // In fixed point, so that the sum over processes is exact and the same everywhere.
    std::vector<std::int64_t>& gains = turn_gains_;
    gains.assign(sources, 0);
    for (std::size_t i = 0; i < sources; ++i) {
        double gained = 0;
        for (std::size_t l = 0; l < lanes; ++l) gained += gained_by_[l * sources + i];
        gains[i] = std::llround(gained * 1024.0);
    }
    if (graph_.distribution_ != nullptr) graph_.distribution_->sum_each(gains);
    for (auto& y : turn_yield_) y.gained *= turn_memory, y.sources *= turn_memory;
    for (std::size_t i = 0; i < sources; ++i) {
        turn_yield& y = turn_yield_[round_turn_[i]];
        y.gained += static_cast<double>(gains[i]);
        y.sources += 1;
    }
}

std::int64_t bound_refinement::search_step() {
    // With several threads, a round searches as many sources at once, chosen from the
    // bounds as they stand, and applies them in the order they were chosen.
    round_.clear();
    round_turn_.clear();
    // A round of several opens on the rim where it has a rim source, and always with
    // the farthest vertex of the last search when that is still unsearched: taking it
    // at every other round only tripled the Bay Area's searches on 2 threads.
    const std::size_t lanes = graph_.round_lanes();
    std::size_t rim_wanted = 0;
    if (lanes > 1) {
        rim_wanted = rim_sources_of_round(lanes);
        const bool far_open = far_ >= 0 && !searched_[static_cast<std::size_t>(far_)];
        if (far_open) rim_wanted = std::max<std::size_t>(rim_wanted, 1);
        upper_turn_ = rim_wanted > 0;
    }
    const std::size_t listed = lanes * listed_per_source;
    if (lanes > 1) list_best_candidates(listed + 1);
    const int first = lanes > 1 ? choose_first_of_round(listed) : choose_source();
    if (first >= 0) {
        searched_[static_cast<std::size_t>(first)] = 1;
        round_.push_back(first);
        // choose_source has passed the turn on: the first source's was the other one.
        round_turn_.push_back(upper_turn_ ? 1 : 0);
    }
    if (lanes > 1 && first >= 0) choose_more_sources(lanes, rim_wanted);
    reached_.assign(round_.size(), 0);
    graph_.for_each_share(round_.size(), [this](std::size_t i, unsigned lane) {
        reached_[i] = graph_.search_in(lane, round_[i]);
    });
    const std::int64_t work = apply_round();
    graph_.report_bound_search();
    if (observer_) observer_(graph_);
    return work;
}

void bound_refinement::run() {
    while (!done()) search_step();
}

}  // namespace ecc
