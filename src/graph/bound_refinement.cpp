#include "bound_refinement.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "refine_step.h"

namespace ecc {

namespace {

// The one neighbour of v, or -1 when v has none or several (a repeated pair still
// joins only one neighbour; the lists are sorted, so repeats stand together).
int sole_neighbour(std::span<const int> adj) {
    if (adj.empty() || adj.front() != adj.back()) return -1;
    return adj.front();
}

// Each candidate's share of the potential is rounded to this fixed point, so that sums
// are exact and the same in any order.
constexpr double potential_scale = 0x1p30;

// log(1 + gap), from a table: exact for the common small gaps, and for larger ones (a
// path's, a road network's) the log of the gap's ten leading bits plus the log of the
// bits shifted out, within 0.2 %, which is all the potential needs; std::log1p for
// each took a tenth of the run on a path of 50,000 vertices.
constexpr int log_table_bits = 10;

// Filled before main, so that the lookup needs no guard and inlines into the passes over
// the candidates (with a guard it stayed a call: 6 % of the 100 x 100 grid's run).
const std::array<double, std::size_t{1} << log_table_bits> log_table = [] {
    std::array<double, std::size_t{1} << log_table_bits> values{};
    for (std::size_t g = 0; g < values.size(); ++g) values[g] = std::log1p(static_cast<double>(g));
    return values;
}();

inline double log_one_plus(int gap) {
    if (gap <= 0) return 0.0;
    const auto g = static_cast<unsigned>(gap);
    if (g < log_table.size()) return log_table[g];
    const int shift = std::bit_width(g) - log_table_bits;
    return log_table[g >> shift] + shift * std::numbers::ln2;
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

bool bound_refinement::ranks_before(int a, int b, bool upper) const {
    const Vertex& x = graph_.vertices[static_cast<std::size_t>(a)];
    const Vertex& y = graph_.vertices[static_cast<std::size_t>(b)];
    const int key_x = upper ? x.ecc_upper : -x.ecc_lower;
    const int key_y = upper ? y.ecc_upper : -y.ecc_lower;
    if (key_x != key_y) return key_x > key_y;
    if (x.degree != y.degree) return x.degree > y.degree;
    return a < b;
}

int bound_refinement::choose_source() {
    // One source a round: the turns take turns in the shares that rounds of several
    // would give them.
    if (graph_.round_lanes() == 1 && turn_yield_[0].sources > 0 && turn_yield_[1].sources > 0) {
        credit_ += static_cast<double>(upper_share(virtual_round)) / virtual_round;
        upper_turn_ = credit_ >= 1;
        if (upper_turn_) credit_ -= 1;
    }
    if (upper_turn_ && far_ >= 0 && !searched_[static_cast<std::size_t>(far_)]) {
        upper_turn_ = false;
        return far_;
    }
    int best = -1;
    for (const int v : candidates_) {
        // A source chosen earlier in the same round is still unsettled.
        if (searched_[static_cast<std::size_t>(v)]) continue;
        if (best < 0 || ranks_before(v, best, upper_turn_)) best = v;
    }
    upper_turn_ = !upper_turn_;
    return best;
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
                    const auto [source_lower, source_upper] =
                        narrow_by_source(lower, upper, d, eccentricity_[i], beyond_[i]);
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

std::size_t bound_refinement::rim_sources_of_round(std::size_t wanted) {
    // Until both turns have shown what they yield, half the round each way; then each
    // turn's share of it carried over from round to round, as one thread's sources are,
    // so that a turn that yields little takes a source every few rounds rather than one
    // every round. The centre turn keeps one a round at least. With one source each way
    // in every round, 2 threads had spent half the 1,000,000-vertex cut grid's searches
    // on its rim: 1,246 searches, where 1 thread makes 891 (now 839).
    if (turn_yield_[0].sources < 1 || turn_yield_[1].sources < 1) return (wanted + 1) / 2;
    credit_ += static_cast<double>(wanted * upper_share(virtual_round)) / virtual_round;
    const auto rim = std::min(wanted - 1, static_cast<std::size_t>(credit_));
    credit_ = std::min(credit_ - static_cast<double>(rim), 1.0);
    return rim;
}

std::size_t bound_refinement::upper_share(std::size_t wanted) const {
    // Half the round each way until both turns have shown what they yield; then in
    // proportion to it, one source each way at least.
    const turn_yield& up = turn_yield_[0];
    const turn_yield& down = turn_yield_[1];
    if (up.sources < 1 || down.sources < 1) return (wanted + 1) / 2;
    const double a = up.gained / up.sources;
    const double b = down.gained / down.sources;
    if (a + b <= 0) return (wanted + 1) / 2;
    const auto share = static_cast<std::size_t>(std::llround(static_cast<double>(wanted) * a / (a + b)));
    return std::clamp<std::size_t>(share, 1, wanted - 1);
}

namespace {

// A round's sources keep this far apart where they can, each turn's best few being
// listed this many times over to leave room for the ones passed over; and the vertices
// kept clear of a source are at most so many, its nearest, so that on a small world,
// where a few steps reach everything, marking them costs a small part of a search. On
// the 1,000,000-vertex cut grid the best vertices by each turn lie side by side, and a
// round of 8 had settled what two or three one-thread searches do: apart by 8, 8
// threads made 632 bound-driven searches where 1 thread makes 536 and they had made
// 1,032 (4, 648; 16, 640 listed 32 times over; 32, 880).
constexpr int round_spacing = 8;
constexpr std::size_t listed_per_source = 16;
constexpr std::size_t spacing_ball_max = 1024;

}  // namespace

void bound_refinement::keep_round_clear_of(int source) {
    // Lane 0's search space is free between rounds.
    Graph::search_space& space = graph_.workspace(0);
    int* const dist = space.dist.data();
    int* const queue = space.queue.data();
    std::size_t head = 0;
    std::size_t tail = 0;
    queue[tail++] = source;
    dist[source] = 0;
    while (head < tail && tail < spacing_ball_max) {
        const int v = queue[head++];
        if (dist[v] == round_spacing) break;
        for (const int u : graph_.neighbours(v)) {
            if (dist[u] != not_reached) continue;
            dist[u] = dist[v] + 1;
            queue[tail++] = u;
            if (tail == spacing_ball_max) break;
        }
    }
    for (std::size_t i = 0; i < tail; ++i) {
        near_round_[static_cast<std::size_t>(queue[i])] = round_mark_;
        dist[queue[i]] = not_reached;
    }
}

void bound_refinement::list_best_candidates(std::size_t listed) {
    // Each turn's order is strict (ties go by degree, then id), so the best of all the
    // candidates are the best of the best of each slice: the slices go to the threads and
    // the processes, and the lists come out the same whatever they are. Listed on one
    // thread, the cut grid's rounds on 8 threads spent 0.3 s of 3.7 s in it, and every
    // process of a distributed run listed all of them.
    const std::size_t total = candidates_.size();
    const std::size_t pieces = std::min(graph_.round_lanes(), std::max<std::size_t>(1, total / candidates_per_slice));
    const bool shared = graph_.distribution_ != nullptr && pieces > 1;
    piece_best_.resize(2 * pieces);
    auto list_piece = [&](std::size_t piece, unsigned) {
        const std::size_t begin = piece * total / pieces;
        const std::size_t end = (piece + 1) * total / pieces;
        for (int turn = 0; turn < 2; ++turn) {
            std::vector<int>& list = piece_best_[2 * piece + static_cast<std::size_t>(turn)];
            list.clear();
            const bool upper = turn == 0;
            auto worse = [&](int a, int b) { return ranks_before(a, b, upper); };  // heap top: the worst kept
            for (std::size_t c = begin; c < end; ++c) {
                const int v = candidates_[c];
                if (searched_[static_cast<std::size_t>(v)]) continue;
                if (list.size() < listed) {
                    list.push_back(v);
                    std::push_heap(list.begin(), list.end(), worse);
                } else if (ranks_before(v, list.front(), upper)) {
                    std::pop_heap(list.begin(), list.end(), worse);
                    list.back() = v;
                    std::push_heap(list.begin(), list.end(), worse);
                }
            }
        }
    };
    for (std::vector<int>& list : best_) list.clear();
    if (!shared) {
        graph_.for_each_in_lanes(pieces, list_piece);
        for (std::size_t piece = 0; piece < pieces; ++piece)
            for (std::size_t turn = 0; turn < 2; ++turn)
                best_[turn].insert(best_[turn].end(), piece_best_[2 * piece + turn].begin(),
                                   piece_best_[2 * piece + turn].end());
    } else {
        // Each process's lists, as (rim count, centre count, rim list, centre list) a slice.
        graph_.for_each_share(pieces, list_piece);
        listed_mine_.clear();
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            if (!graph_.holds_piece(piece)) continue;
            const std::vector<int>& rim = piece_best_[2 * piece];
            const std::vector<int>& centre = piece_best_[2 * piece + 1];
            listed_mine_.push_back(static_cast<int>(rim.size()));
            listed_mine_.push_back(static_cast<int>(centre.size()));
            listed_mine_.insert(listed_mine_.end(), rim.begin(), rim.end());
            listed_mine_.insert(listed_mine_.end(), centre.begin(), centre.end());
        }
        graph_.distribution_->gather_each(listed_mine_, std::numeric_limits<std::size_t>::max(), listed_all_);
        for (std::size_t at = 0; at < listed_all_.size();) {
            const auto rim = static_cast<std::size_t>(listed_all_[at]);
            const auto centre = static_cast<std::size_t>(listed_all_[at + 1]);
            const auto from = listed_all_.begin() + static_cast<std::ptrdiff_t>(at + 2);
            best_[0].insert(best_[0].end(), from, from + static_cast<std::ptrdiff_t>(rim));
            best_[1].insert(best_[1].end(), from + static_cast<std::ptrdiff_t>(rim),
                            from + static_cast<std::ptrdiff_t>(rim + centre));
            at += 2 + rim + centre;
        }
    }
    for (int turn = 0; turn < 2; ++turn) {
        std::vector<int>& list = best_[turn];
        const bool upper = turn == 0;
        std::sort(list.begin(), list.end(), [&](int a, int b) { return ranks_before(a, b, upper); });
        if (list.size() > listed) list.resize(listed);
    }
}

int bound_refinement::choose_first_of_round(std::size_t listed) {
    int first = -1;
    if (upper_turn_ && far_ >= 0 && !searched_[static_cast<std::size_t>(far_)]) {
        upper_turn_ = false;
        first = far_;
    } else {
        const std::vector<int>& list = best_[upper_turn_ ? 0 : 1];
        if (!list.empty()) first = list.front();
        upper_turn_ = !upper_turn_;
    }
    for (std::vector<int>& list : best_) {
        std::erase(list, first);
        if (list.size() > listed) list.resize(listed);
    }
    return first;
}

void bound_refinement::choose_more_sources(std::size_t wanted, std::size_t upper_wanted) {
    // The rest of a round in one pass over the candidates: the best few by each turn's
    // order, then taken turn about, those near a source already taken passed over while
    // others are left.
    if (near_round_.empty()) near_round_.assign(static_cast<std::size_t>(graph_.vertex_num), 0);
    ++round_mark_;
    keep_round_clear_of(round_[0]);
    const std::vector<int>* const best = best_;
    // The round's sources go to the two turns by what each has lately yielded: on a
    // lattice, once its rim is known, the rim's searches narrow nothing and the centre's
    // settle thousands (the 1,000,000-vertex cut grid), and alternating would spend
    // half the round on the rim.
    std::size_t taken[2] = {round_turn_[0] == 0 ? 1u : 0u, round_turn_[0] == 1 ? 1u : 0u};
    for (const bool spaced : {true, false}) {
        std::size_t next[2] = {0, 0};
        bool left[2] = {true, true};
        auto passed_over = [&](int v) {
            const auto i = static_cast<std::size_t>(v);
            return searched_[i] || (spaced && near_round_[i] == round_mark_);
        };
        while (round_.size() < wanted && (left[0] || left[1])) {
            // The turn furthest behind its share takes the next source, or the other
            // once it has none left.
            const std::size_t lower_wanted = wanted - upper_wanted;
            const bool upper_behind = taken[0] < upper_wanted &&
                                      (taken[1] >= lower_wanted || taken[0] * lower_wanted <= taken[1] * upper_wanted);
            const int turn = left[upper_behind ? 0 : 1] ? (upper_behind ? 0 : 1) : (upper_behind ? 1 : 0);
            std::size_t& at = next[turn];
            while (at < best[turn].size() && passed_over(best[turn][at])) ++at;
            if (at == best[turn].size()) {
                left[turn] = false;
                continue;
            }
            const int v = best[turn][at++];
            searched_[static_cast<std::size_t>(v)] = 1;
            round_.push_back(v);
            round_turn_.push_back(turn);
            ++taken[turn];
            if (spaced) keep_round_clear_of(v);
        }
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

void bound_refinement::find_components() {
    component_of_.assign(static_cast<std::size_t>(graph_.vertex_num), -1);
    component_start_.assign(1, 0);
    for (const int v : candidates_) {
        if (component_of_[static_cast<std::size_t>(v)] >= 0) continue;
        const std::size_t reached = graph_.explore(v, nullptr, 0);
        const auto label = static_cast<int>(component_edges_.size());
        std::int64_t edges = 0;
        for (std::size_t i = 0; i < reached; ++i) {
            const int u = graph_.space_.queue[i];
            component_of_[static_cast<std::size_t>(u)] = label;
            edges += graph_.vertices[static_cast<std::size_t>(u)].degree;
        }
        graph_.clear_search(reached);
        component_start_.push_back(component_start_.back() + reached);
        component_edges_.push_back(edges);
    }
    // Each component's vertices in id order, by one pass over the ids: sorting each
    // search's queue took a tenth of the 100 x 100 grid's run.
    component_vertices_.resize(component_start_.back());
    std::vector<std::size_t> next(component_start_.begin(), component_start_.end() - 1);
    for (int u = 0; u < graph_.vertex_num; ++u) {
        const int label = component_of_[static_cast<std::size_t>(u)];
        if (label >= 0) component_vertices_[next[static_cast<std::size_t>(label)]++] = u;
    }
}

std::int64_t bound_refinement::gather_ball(std::size_t sources) {
    if (component_of_.empty()) find_components();
    ball_.clear();
    // The first candidate that no ball of this round holds yet.
    const auto seed = std::find_if(candidates_.begin(), candidates_.end(),
                                   [this](int v) { return mark_[static_cast<std::size_t>(v)] >= 0; });
    if (seed == candidates_.end()) return 0;
    const std::size_t reached = graph_.explore(*seed, mark_.data(), sources);
    std::int64_t work = 0;
    for (std::size_t i = 0; i < reached; ++i) {
        const int v = graph_.space_.queue[i];
        work += graph_.vertices[static_cast<std::size_t>(v)].degree;
        if (mark_[static_cast<std::size_t>(v)] >= 0 && ball_.size() < sources) ball_.push_back(v);
    }
    ball_radius_ = graph_.space_.dist[static_cast<std::size_t>(graph_.space_.queue[reached - 1])];
    graph_.clear_search(reached);
    return work;
}

bound_refinement::measure_forecast bound_refinement::forecast_measure(std::size_t sources) {
    measure_forecast forecast;
    forecast.work = gather_ball(sources);
    const auto label = static_cast<std::size_t>(component_of_[static_cast<std::size_t>(ball_.front())]);
    // Every vertex lies at no more distinct distances from the ball than its diameter
    // plus one, and a pass costs about a search per distinct distance.
    forecast.pass_work = static_cast<std::int64_t>(2 * ball_radius_ + 1) * component_edges_[label];
    for (const int v : ball_)
        forecast.progress += log_one_plus(gap_of(v)) * initial_log_gap_[static_cast<std::size_t>(v)];
    forecast.sources = ball_.size();
    forecast.one_by_one = static_cast<std::int64_t>(ball_.size()) * component_edges_[label];
    ball_ready_ = true;
    return forecast;
}

bound_refinement::measure_result bound_refinement::measure_step(std::size_t sources, bool spread_last,
                                                               std::size_t balls_per_lane) {
    round_potential_ = -1;
    measure_result result;
    const std::size_t threads = graph_.round_lanes();
    if (spread_last && threads > 1 && candidates_.size() <= sources * threads) {
        sources = std::max<std::size_t>(1, (candidates_.size() + threads - 1) / threads);
        if (ball_ready_ && ball_.size() > sources) ball_ready_ = false;
    }
    // A ball foreseen before other steps settled most of its vertices is gathered afresh:
    // on the 1,000,000-vertex Barabasi-Albert graph, one thread, the bound-driven searches
    // that ran after the forecast left one vertex of 128, whose pass, dearer than that
    // vertex's search, judged the passes not to pay, and the groups took 1,277 s. Gathered
    // afresh whenever one had settled, the balls cost facebook_combined a third more time.
    if (ball_ready_) {
        const std::size_t foreseen = ball_.size();
        std::erase_if(ball_, [this](int v) { return !is_unsettled(v); });
        if (2 * ball_.size() < foreseen) ball_ready_ = false;
    }
    if (!ball_ready_ || ball_.empty()) result.work += gather_ball(sources);
    ball_ready_ = false;
    // With several threads, several balls at once, each in a pass of its own; a ball's
    // vertices are kept out of the later ones by their marks until they are settled.
    const std::size_t balls_wanted = threads > 1 ? balls_per_lane * threads : 1;
    balls_.clear();
    ball_start_.assign(1, 0);
    while (!ball_.empty()) {
        balls_.insert(balls_.end(), ball_.begin(), ball_.end());
        ball_start_.push_back(balls_.size());
        for (const int v : ball_) mark_[static_cast<std::size_t>(v)] = -2;
        if (ball_start_.size() > balls_wanted) break;
        result.work += gather_ball(sources);
    }
    ball_.clear();
    const std::size_t passes = ball_start_.size() - 1;
    farthest_.assign(balls_.size(), 0);
    pass_work_.assign(passes, 0);
    auto run_pass = [this](std::size_t p, multi_search& search) {
        const std::span<const int> ball(balls_.data() + ball_start_[p], ball_start_[p + 1] - ball_start_[p]);
        const auto label = static_cast<std::size_t>(component_of_[static_cast<std::size_t>(ball.front())]);
        const std::span<const int> component(component_vertices_.data() + component_start_[label],
                                             component_start_[label + 1] - component_start_[label]);
        pass_work_[p] = search.run(graph_.graph_view(), ball, component, component_edges_[label], nullptr, 0,
                                   nullptr, farthest_.data() + ball_start_[p]);
    };
    if (passes == 1) {
        run_pass(0, graph_.spread_bit_search());
    } else {
        // Over several processes each runs its share of the passes; the eccentricities
        // and the work of the others' come back to it.
        graph_.for_each_pass(passes, [&](std::size_t p, unsigned lane) { run_pass(p, graph_.piece_search(lane)); });
        if (graph_.distribution_ != nullptr) {
            graph_.distribution_->max_each(farthest_);
            graph_.distribution_->sum_each(pass_work_);
        }
    }
    for (std::size_t p = 0; p < passes; ++p) {
        result.pass_work += pass_work_[p];
        const int first = balls_[ball_start_[p]];
        result.one_by_one += static_cast<std::int64_t>(ball_start_[p + 1] - ball_start_[p]) *
                             component_edges_[static_cast<std::size_t>(component_of_[static_cast<std::size_t>(first)])];
    }
    result.work += result.pass_work;
    result.sources = balls_.size();
    for (std::size_t i = 0; i < balls_.size(); ++i) {
        const int v = balls_[i];
        graph_.settled_ += static_cast<std::uint64_t>(settle_source(graph_.vertices[static_cast<std::size_t>(v)], farthest_[i]));
        searched_[static_cast<std::size_t>(v)] = 1;
    }
    graph_.stats_.searches += static_cast<std::int64_t>(balls_.size());
    graph_.stats_.measured_sources += static_cast<std::int64_t>(balls_.size());
    refresh();
    graph_.report_bound_search();
    if (observer_) observer_(graph_);
    return result;
}

void bound_refinement::run() {
    while (!done()) search_step();
}

}  // namespace ecc
