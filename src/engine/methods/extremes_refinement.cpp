// The extremes' rounds and the measuring of chosen vertices (extremes_refinement.h):
// which vertices stay in question, how a round's sources are chosen, searched and
// applied, and when the rounds turn to bit-parallel passes.
#include "methods/extremes_refinement.h"

#include <algorithm>
#include <stdexcept>

#include "graph/refine_step.h"
#include "search/multi_search.h"

namespace ecc {

namespace {

// Candidates are bounded in slices of at least this many, one a lane.
constexpr std::size_t candidates_per_slice = 4096;

}  // namespace

extremes_refinement::extremes_refinement(Graph& graph, question asked) : graph_(graph), asked_(asked) {
    first_steps();
    take_candidates();
}

extremes_refinement::extremes_refinement(Graph& graph, std::span<const int> wanted) : graph_(graph), chosen_only_(true) {
    wanted_.assign(static_cast<std::size_t>(graph_.vertex_num), 0);
    for (const int v : wanted) wanted_[static_cast<std::size_t>(v)] = 1;
    first_steps();
    take_candidates();
}

void extremes_refinement::first_steps() {
    if (graph_.distribution_ != nullptr)
        throw std::logic_error("extremes_refinement: the rounds are not shared over processes");
    // The default method's: a tree holding a landmark settles whole in two searches.
    if (graph_.get_method() == ecc_method::automatic) graph_.settle_landmark_trees();
}

void extremes_refinement::fold(int lower, int upper) {
    diameter_lower_ = std::max(diameter_lower_, lower);
    radius_upper_ = std::min(radius_upper_, upper);
}

void extremes_refinement::take_candidates() {
    const int n = graph_.vertex_num;
    diameter_lower_ = 0;
    radius_upper_ = n > 0 ? unbounded : 0;
    for (const Vertex& record : graph_.vertices) fold(record.ecc_lower, record.ecc_upper);
    candidates_.clear();
    for (int v = 0; v < n; ++v)
        if (in_question(v)) candidates_.push_back(v);
    refresh();
    // A pass keeps distances in 16 bits: none exceeds an upper bound in question.
    small_world_ = graph_.landmark_num > 0 && graph_.landmark_farthest(0) <= pass_max_farthest &&
                   (candidates_.empty() || candidate_upper_ <= multi_search::max_distance);
    chosen_.assign(static_cast<std::size_t>(n), 0);
}

bool extremes_refinement::in_question(int v) const {
    const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
    if (record.ecc_lower == record.ecc_upper) return false;
    if (chosen_only_) return wanted_[static_cast<std::size_t>(v)] != 0;
    if (record.ecc_upper > diameter_lower_ || record.ecc_lower < radius_upper_) return true;
    if (asked_.center && record.ecc_lower <= radius_upper_) return true;
    return asked_.periphery && record.ecc_upper >= diameter_lower_;
}

void extremes_refinement::refresh() {
    std::size_t kept = 0;
    rim_open_ = centre_open_ = false;
    candidate_lower_ = unbounded;
    candidate_upper_ = 0;
    for (const int v : candidates_) {
        if (!in_question(v)) continue;
        candidates_[kept++] = v;
        const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
        candidate_lower_ = std::min(candidate_lower_, record.ecc_lower);
        candidate_upper_ = std::max(candidate_upper_, record.ecc_upper);
    }
    candidates_.resize(kept);
    if (candidates_.empty()) return;
    if (chosen_only_) {
        rim_open_ = centre_open_ = true;
        return;
    }
    // The candidate of the largest upper bound is the rim turn's, and has something to
    // settle there, when any candidate has; the same for the smallest lower bound.
    rim_open_ = candidate_upper_ > diameter_lower_ || (asked_.periphery && candidate_upper_ >= diameter_lower_);
    centre_open_ = candidate_lower_ < radius_upper_ || (asked_.center && candidate_lower_ <= radius_upper_);
}

bool extremes_refinement::ranks_before(int a, int b, bool upper) const {
    return bound_ranks_before(graph_, a, b, upper);
}

void extremes_refinement::best_of_turn(bool upper, std::size_t count) {
    best_.clear();
    if (count == 0) return;
    auto worse = [&](int a, int b) { return ranks_before(a, b, upper); };  // heap top: the worst kept
    for (const int v : candidates_) {
        if (chosen_[static_cast<std::size_t>(v)] != 0) continue;
        if (best_.size() < count) {
            best_.push_back(v);
            std::push_heap(best_.begin(), best_.end(), worse);
        } else if (ranks_before(v, best_.front(), upper)) {
            std::pop_heap(best_.begin(), best_.end(), worse);
            best_.back() = v;
            std::push_heap(best_.begin(), best_.end(), worse);
        }
    }
    std::sort_heap(best_.begin(), best_.end(), worse);
}

void extremes_refinement::choose_round(std::size_t count) {
    round_.clear();
    count = std::min(count, candidates_.size());
    std::size_t rim = 0;
    if (rim_open_ && centre_open_) {
        if (count == 1) {
            rim = upper_turn_ ? 1 : 0;
            upper_turn_ = !upper_turn_;
        } else {
            rim = (count + 1) / 2;
        }
    } else {
        rim = rim_open_ ? count : 0;
    }
    auto take = [this](int v) {
        chosen_[static_cast<std::size_t>(v)] = 1;
        round_.push_back(v);
    };
    // The far ends of a graph are the farthest vertices of most others: the last
    // search's farthest vertex opens the rim turn while it can still raise D.
    if (rim > 0 && far_ >= 0 && in_question(far_)) {
        const Vertex& record = graph_.vertices[static_cast<std::size_t>(far_)];
        if (chosen_only_ || record.ecc_upper > diameter_lower_ || asked_.periphery) take(far_);
    }
    const std::size_t rim_wanted = rim > round_.size() ? rim - round_.size() : 0;
    best_of_turn(true, rim_wanted);
    for (const int v : best_) take(v);
    best_of_turn(false, count - round_.size());
    for (const int v : best_) take(v);
    // A turn short of candidates leaves its places to the other.
    if (round_.size() < count) {
        best_of_turn(true, count - round_.size());
        for (const int v : best_) take(v);
    }
    for (const int v : round_) chosen_[static_cast<std::size_t>(v)] = 0;
}

template <typename DistanceOf>
void extremes_refinement::apply_round(std::size_t first, std::size_t sources, DistanceOf distance_of) {
    std::vector<Vertex>& vertices = graph_.vertices;
    for (std::size_t i = first; i < first + sources; ++i) {
        graph_.settled_ += static_cast<std::uint64_t>(
            settle_source(vertices[static_cast<std::size_t>(round_[i])], eccentricity_[i]));
        fold(eccentricity_[i], eccentricity_[i]);
    }
    // Every bound a source gives holds on its own, so the order in which a candidate
    // takes the sources changes nothing, and candidates apart are independent: they go
    // in slices, each with the extremes of its own bounds, joined afterwards.
    const std::size_t total = candidates_.size();
    const std::size_t slices =
        std::min<std::size_t>(graph_.threads_, std::max<std::size_t>(1, total / candidates_per_slice));
    std::vector<int> slice_lower(slices, 0);
    std::vector<int> slice_upper(slices, unbounded);
    std::vector<std::uint64_t> slice_settled(slices, 0);
    graph_.for_each_in_lanes(slices, [&](std::size_t slice, unsigned) {
        const std::size_t begin = slice * total / slices;
        const std::size_t end = (slice + 1) * total / slices;
        int largest_lower = 0;
        int smallest_upper = unbounded;
        std::uint64_t settled = 0;
        for (std::size_t c = begin; c < end; ++c) {
            Vertex& record = vertices[static_cast<std::size_t>(candidates_[c])];
            if (record.ecc_lower == record.ecc_upper) continue;  // a source of the round
            for (std::size_t i = first; i < first + sources; ++i) {
                const int d = distance_of(i, c);
                if (d == not_reached) continue;
                const narrowed bounds = narrow_by_source(record.ecc_lower, record.ecc_upper, d, eccentricity_[i]);
                record.ecc_lower = bounds.lower;
                record.ecc_upper = bounds.upper;
                if (bounds.lower == bounds.upper) {
                    ++settled;
                    break;
                }
            }
            largest_lower = std::max(largest_lower, record.ecc_lower);
            smallest_upper = std::min(smallest_upper, record.ecc_upper);
        }
        slice_lower[slice] = largest_lower;
        slice_upper[slice] = smallest_upper;
        slice_settled[slice] = settled;
    });
    for (std::size_t slice = 0; slice < slices; ++slice) {
        fold(slice_lower[slice], slice_upper[slice]);
        graph_.settled_ += slice_settled[slice];
    }
}

void extremes_refinement::search_plain_round() {
    const std::size_t sources = round_.size();
    eccentricity_.assign(sources, 0);
    reached_.assign(sources, 0);
    std::vector<const int*> dists(sources);
    // A lane's search space holds one search at a time: a round of more sources than
    // lanes goes in parts of one a lane, each applied before the next is searched.
    const std::size_t lanes = graph_.threads_;
    for (std::size_t first = 0; first < sources; first += lanes) {
        const std::size_t part = std::min(lanes, sources - first);
        graph_.for_each_share(part, [&](std::size_t i, unsigned lane) {
            reached_[first + i] = graph_.search_in(lane, round_[first + i]);
        });
        for (std::size_t i = 0; i < part; ++i) {
            const Graph::search_space& space = graph_.workspace(graph_.lane_of_piece(i, part));
            const int farthest = space.queue[reached_[first + i] - 1];
            far_ = farthest;
            eccentricity_[first + i] = space.dist[static_cast<std::size_t>(farthest)];
            dists[first + i] = space.dist.data();
        }
        apply_round(first, part, [&](std::size_t i, std::size_t c) { return dists[i][candidates_[c]]; });
        graph_.for_each_share(part, [&](std::size_t i, unsigned lane) {
            Graph::clear_space(graph_.workspace(lane), reached_[first + i]);
        });
    }
    graph_.stats_.searches += static_cast<std::int64_t>(sources);
    graph_.stats_.bound_searches += static_cast<std::int64_t>(sources);
}

void extremes_refinement::find_components() {
    graph_.label_components(candidates_, component_of_, component_start_, component_edges_, component_vertices_);
    slot_.assign(static_cast<std::size_t>(graph_.vertex_num), -1);
}

void extremes_refinement::search_pass_round() {
    if (component_of_.empty()) find_components();
    // A pass runs over one component: the first source's.
    const int label = component_of_[static_cast<std::size_t>(round_.front())];
    std::erase_if(round_, [&](int v) { return component_of_[static_cast<std::size_t>(v)] != label; });
    slotted_.clear();
    for (const int v : candidates_)
        if (component_of_[static_cast<std::size_t>(v)] == label) {
            slot_[static_cast<std::size_t>(v)] = static_cast<int>(slotted_.size());
            slotted_.push_back(v);
        }
    const std::size_t recorded = slotted_.size();
    const std::size_t room = std::max<std::size_t>(1, pass_max_bytes / (sizeof(std::uint16_t) * recorded));
    if (round_.size() > room) round_.resize(room);
    const std::size_t sources = round_.size();
    distances_.assign(sources * recorded, multi_search::unreached);
    eccentricity_.assign(sources, 0);
    const auto l = static_cast<std::size_t>(label);
    const std::span<const int> component(component_vertices_.data() + component_start_[l],
                                         component_start_[l + 1] - component_start_[l]);
    // The search takes its sources as given; it reads them in ascending order no faster.
    graph_.spread_bit_search().run(graph_.graph_view(), round_, component, component_edges_[l], slot_.data(), recorded,
                                   distances_.data(), eccentricity_.data());
    apply_round(0, sources, [&](std::size_t i, std::size_t c) {
        const int s = slot_[static_cast<std::size_t>(candidates_[c])];
        if (s < 0) return not_reached;
        const std::uint16_t d = distances_[i * recorded + static_cast<std::size_t>(s)];
        return d == multi_search::unreached ? not_reached : static_cast<int>(d);
    });
    for (const int v : slotted_) slot_[static_cast<std::size_t>(v)] = -1;
    far_ = -1;
    graph_.stats_.searches += static_cast<std::int64_t>(sources);
    graph_.stats_.measured_sources += static_cast<std::int64_t>(sources);
}

bool extremes_refinement::hand_over(bool lists_at_start) const {
    if (chosen_only_ || graph_.get_method() == ecc_method::bounds) return false;
    const std::size_t n = static_cast<std::size_t>(graph_.vertex_num);
    const std::size_t left = candidates_.size();
    if (lists_at_start) return left >= lists_hand_over_min && left * lists_hand_over_share >= n;
    return left >= hand_over_min && left * hand_over_share >= n;
}

void extremes_refinement::run() {
    report();
    while (!candidates_.empty()) {
        const std::size_t before = candidates_.size();
        if (passes_) {
            choose_round(graph_.max_batch_);
            search_pass_round();
        } else {
            choose_round(1);
            search_plain_round();
        }
        const std::size_t sources = round_.size();
        refresh();
        // On a small world a search's yield soon falls to a vertex or two, where a
        // pass measures a hundred for the cost of a few searches.
        const std::size_t dropped = before - candidates_.size();
        const bool passed = passes_;
        if (small_world_ && !passes_ && dropped < pass_min_yield * sources) passes_ = true;
        // The lists leave most candidates in question to the end, where the extremes
        // often drop thousands in a pass: they hand over before the passes begin.
        const bool lists = asked_.center || asked_.periphery;
        if (passed ? dropped < hand_over_yield * sources && hand_over(false) : passes_ && lists && hand_over(true)) {
            handed_over_ = true;
            graph_.set_distribution(hand_over_group_);
            graph_.compute_ecc();
            graph_.set_distribution(nullptr);
            diameter_lower_ = 0;
            radius_upper_ = unbounded;
            for (const Vertex& record : graph_.vertices) fold(record.ecc_lower, record.ecc_upper);
            refresh();
        }
        report();
        if (observer_) observer_(graph_);
    }
}

void extremes_refinement::report() const {
    if (!graph_.listener_) return;
    progress_event e;
    e.what = progress_event::phase::extremes;
    e.total = static_cast<std::uint64_t>(graph_.vertex_num);
    e.done = e.total - candidates_.size();
    e.searches = graph_.stats_.searches;
    e.radius_upper = radius_upper_;
    e.diameter_lower = diameter_lower_;
    e.radius_lower = candidates_.empty() ? radius_upper_ : std::min(radius_upper_, candidate_lower_);
    e.diameter_upper = candidates_.empty() ? diameter_lower_ : std::max(diameter_lower_, candidate_upper_);
    graph_.listener_(e);
}

std::vector<int> extremes_refinement::center() const {
    std::vector<int> ids;
    for (int v = 0; v < graph_.vertex_num; ++v) {
        const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
        if (record.ecc_lower == radius_upper_ && record.ecc_upper == radius_upper_) ids.push_back(v);
    }
    return ids;
}

std::vector<int> extremes_refinement::periphery() const {
    std::vector<int> ids;
    for (int v = 0; v < graph_.vertex_num; ++v) {
        const Vertex& record = graph_.vertices[static_cast<std::size_t>(v)];
        if (record.ecc_lower == diameter_lower_ && record.ecc_upper == diameter_lower_) ids.push_back(v);
    }
    return ids;
}

bool extremes_refinement::measure_first(Graph& graph, int v) {
    Graph::search_space& space = graph.workspace();
    const std::size_t size = graph.search_from(v);
    const int eccentricity = space.dist[static_cast<std::size_t>(space.queue[size - 1])];
    graph.clear_search(size);
    graph.settle_measured(v, eccentricity);
    ++graph.stats_.measured_sources;
    return eccentricity <= pass_max_farthest;
}

void extremes_refinement::measure_each(Graph& graph, std::span<const int> wanted) {
    std::vector<int> todo(wanted.begin(), wanted.end());
    std::sort(todo.begin(), todo.end());
    todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
    auto unsettled = [&graph](int v) { return !is_settled(graph.vertices[static_cast<std::size_t>(v)]); };
    std::vector<int> others;
    std::vector<int> component;
    std::vector<int> farthest;
    for (const int first : todo) {
        if (!unsettled(first)) continue;
        // The first one's search finds its component, the others in it, and how far
        // apart they can lie.
        Graph::search_space& space = graph.workspace();
        const std::size_t size = graph.search_from(first);
        const int first_ecc = space.dist[static_cast<std::size_t>(space.queue[size - 1])];
        graph.settle_measured(first, first_ecc);
        ++graph.stats_.measured_sources;
        others.clear();
        for (const int v : todo)
            if (unsettled(v) && space.dist[static_cast<std::size_t>(v)] != not_reached) others.push_back(v);
        component.assign(space.queue.begin(), space.queue.begin() + static_cast<std::ptrdiff_t>(size));
        graph.clear_search(size);
        if (others.empty()) continue;
        // In rounds of a search or a pass a lane, told after each, so that a stop is
        // seen between them.
        const std::size_t lanes = graph.threads_;
        const bool passes = first_ecc <= pass_max_farthest && others.size() > 1;
        const std::size_t batch = passes ? graph.max_batch_ : 1;
        if (passes) {
            // No two vertices of the component lie farther apart than twice first_ecc.
            std::sort(component.begin(), component.end());
        }
        std::int64_t edges = 0;
        for (const int v : component) edges += graph.vertices[static_cast<std::size_t>(v)].degree;
        farthest.assign(others.size(), 0);
        for (std::size_t begin = 0; begin < others.size(); begin += lanes * batch) {
            const std::size_t count = std::min(lanes * batch, others.size() - begin);
            const std::span<const int> round(others.data() + begin, count);
            int* const found = farthest.data() + begin;
            if (passes) {
                const std::size_t pieces = (count + batch - 1) / batch;
                auto run_pass = [&](std::size_t p, multi_search& search) {
                    const std::span<const int> ball = round.subspan(p * batch, std::min(batch, count - p * batch));
                    search.run(graph.graph_view(), ball, component, edges, nullptr, 0, nullptr, found + p * batch);
                };
                if (pieces == 1)
                    run_pass(0, graph.spread_bit_search());
                else
                    graph.for_each_pass(pieces, [&](std::size_t p, unsigned lane) { run_pass(p, graph.piece_search(lane)); });
            } else {
                graph.for_each_share(count, [&](std::size_t i, unsigned lane) {
                    const std::size_t reached_now = graph.search_in(lane, round[i]);
                    Graph::search_space& own = graph.workspace(lane);
                    found[i] = own.dist[static_cast<std::size_t>(own.queue[reached_now - 1])];
                    Graph::clear_space(own, reached_now);
                });
            }
            for (std::size_t i = 0; i < count; ++i) graph.settle_measured(round[i], found[i]);
            graph.stats_.searches += static_cast<std::int64_t>(count);
            graph.stats_.measured_sources += static_cast<std::int64_t>(count);
            graph.report_bound_search();
        }
    }
}

}  // namespace ecc
