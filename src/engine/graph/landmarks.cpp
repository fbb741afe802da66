// The landmark phase: the highest-degree vertices become landmarks, one search from
// each bounds every vertex it reaches (d, e - d below; e + d above, e being the
// landmark's farthest distance), and each vertex goes in the group of its nearest
// reaching landmark (ties to the lower number; vertices no landmark reaches go to
// group 0). A group's ranking, all vertices farthest from its landmark first, is made
// when the group first runs. The vertices no landmark reaches are then settled at once
// (unreached.cpp, run_methods.cpp), so that no group's refinement has to walk through every landmark's
// "not reached" tail. Cost: one search per landmark (on a small world, one for the
// first and one bit-parallel pass for the others, with the same distances), a linear
// counting sort per group that runs, and one search per unreached vertex over its
// component.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "graph/graph.h"
#include "input/memory_budget.h"

namespace ecc {

std::vector<int> Graph::highest_degree(std::size_t count) const {
    std::vector<Val> ranking;
    ranking.reserve(static_cast<std::size_t>(vertex_num));
    for (int i = 0; i < vertex_num; ++i) ranking.emplace_back(i, vertices[static_cast<std::size_t>(i)].degree);
    const auto chosen = ranking.begin() + static_cast<std::ptrdiff_t>(std::min(count, ranking.size()));
    std::partial_sort(ranking.begin(), chosen, ranking.end());
    std::vector<int> ids;
    for (auto it = ranking.begin(); it != chosen; ++it) ids.push_back(it->id);
    return ids;
}

void Graph::select_landmark() { landmarks = highest_degree(static_cast<std::size_t>(landmark_num)); }

void Graph::distance_landmark() {
    landmark_dist.assign(static_cast<std::size_t>(landmark_num),
                         std::vector<int>(static_cast<std::size_t>(vertex_num), not_reached));
    // Each landmark's search writes its own row only. On one thread the searches are
    // counted and told one by one; on several, together once they are all done. Over
    // several processes each searches its share and hands its rows to the others; the
    // one pass, where it is taken, every process runs alike.
    const bool one_by_one = round_lanes() == 1;
    auto count = [this](int searches) {
        stats_.landmark_searches += searches;
        stats_.searches += searches;
        report_landmark_phase();
    };
    auto search_into_row = [this](std::size_t j, unsigned lane) { search_into(lane, landmarks[j], landmark_dist[j]); };
    std::size_t first = 0;
    if (landmark_num > 1 && static_cast<std::size_t>(landmark_num - 1) <= max_batch_) {
        search_into_row(0, 0);
        count(1);
        first = 1;
        if (distance_rest_in_one_pass()) {
            count(landmark_num - 1);
            return;
        }
    }
    const std::size_t rest = static_cast<std::size_t>(landmark_num) - first;
    for_each_share(rest, [&](std::size_t i, unsigned lane) {
        search_into_row(first + i, lane);
        if (one_by_one) count(1);
    });
    if (distribution_ != nullptr)
        for (std::size_t i = 0; i < rest; ++i)
            distribution_->broadcast(landmark_dist[first + i].data(), landmark_dist[first + i].size() * sizeof(int),
                                     piece_owner(*distribution_, i));
    if (!one_by_one) count(static_cast<int>(rest));
}

int Graph::landmark_farthest(std::size_t b) const {
    if (b >= landmark_dist.size() || landmark_dist[b].empty()) return 0;
    return std::max(0, *std::max_element(landmark_dist[b].begin(), landmark_dist[b].end()));
}

bool Graph::distance_rest_in_one_pass() {
    const std::vector<int>& row0 = landmark_dist[0];
    if (landmark_farthest(0) > pass_max_farthest) return false;
    // The other landmarks must lie in the first one's component: then no distance they
    // have exceeds twice its farthest, and the component lists every vertex they reach.
    for (int j = 1; j < landmark_num; ++j)
        if (row0[static_cast<std::size_t>(landmarks[static_cast<std::size_t>(j)])] == not_reached) return false;
    const auto n = static_cast<std::size_t>(vertex_num);
    const auto sources = static_cast<std::size_t>(landmark_num - 1);
    // The pass's distances, two bytes a vertex and landmark, and its slots, four.
    const std::uint64_t needed = bytes_for(n, 2 * sources + sizeof(int));
    if (!memory_fits(needed)) return false;
    std::vector<int> component;
    const std::int64_t component_edges = reached_in(row0, component);
    std::vector<int> slot(n);
    for (std::size_t v = 0; v < n; ++v) slot[v] = static_cast<int>(v);
    std::vector<std::uint16_t> distances(sources * n, multi_search::unreached);
    std::vector<int> farthest_of(sources);
    const std::span<const int> rest(landmarks.data() + 1, sources);
    spread_bit_search().run(graph_view(), rest, component, component_edges, slot.data(), n, distances.data(),
                            farthest_of.data());
    for (std::size_t j = 0; j < sources; ++j) {
        std::vector<int>& row = landmark_dist[j + 1];
        const std::uint16_t* const from = distances.data() + j * n;
        for (const int v : component) row[static_cast<std::size_t>(v)] = from[v];
    }
    return true;
}

namespace {

// All vertices by distance from the landmark, farthest first, ties by id, the
// unreached last: the ranking order, by counting sort. start is scratch space.
std::vector<Val> rank_by_distance(const std::vector<int>& dist, int farthest, std::vector<std::size_t>& start) {
    // bucket 0 holds the unreached, bucket d + 1 the vertices at distance d
    start.assign(static_cast<std::size_t>(farthest) + 3, 0);
    for (const int d : dist) ++start[static_cast<std::size_t>(d + 1) + 1];
    // place farthest buckets first: turn counts into starts in descending bucket order
    std::size_t position = 0;
    for (std::size_t bucket = start.size() - 1; bucket-- > 0;) {
        const std::size_t count = start[bucket + 1];
        start[bucket + 1] = position;
        position += count;
    }
    std::vector<Val> order(dist.size(), Val(0, 0));
    for (std::size_t i = 0; i < dist.size(); ++i) {
        const int d = dist[i];
        order[start[static_cast<std::size_t>(d + 1) + 1]++] = Val(static_cast<int>(i), d);
    }
    return order;
}

}  // namespace

// Told again after each landmark's ranking and every so many vertices grouped, though
// nothing new is counted: a listener may end the run at any call, and on a graph of
// millions of vertices these passes take longer than a listener should wait.
constexpr int vertices_between_reports = 1 << 16;
// The vertices update_bound and assign_group take at a time: their scratch stays in the
// first-level cache.
constexpr std::size_t landmark_slice = 2048;
static_assert(vertices_between_reports % landmark_slice == 0);

template <typename Take>
void Graph::for_each_slice(Take take) {
    const auto n = static_cast<std::size_t>(vertex_num);
    for (std::size_t start = 0; start < n; start += landmark_slice) {
        if (start % vertices_between_reports == 0) report_landmark_phase();
        take(start, std::min(landmark_slice, n - start));
    }
}

void Graph::report_landmark_phase() {
    if (listener_)
        listener_({progress_event::phase::landmarks, static_cast<std::uint64_t>(stats_.landmark_searches),
                   static_cast<std::uint64_t>(landmark_num), 0, 0, stats_.searches});
}

namespace {

// One landmark's bounds on a slice of vertices, whose distances are row and whose
// farthest is far. Branch-free, so that it vectorizes: an unreached vertex (-1) takes 0
// below and the largest int above, which change nothing. Kept out of line: inlined, the
// compiler jams two landmarks into one scalar loop instead.
[[gnu::noinline]] void tighten_by_landmark(int* __restrict lower, int* __restrict upper, const int* __restrict row,
                                           int far, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const int d = row[i];
        const int unreached = d >> 31;
        const int below = std::max(d, far - d) & ~unreached;
        const int above = ((far + d) & ~unreached) | (unreached & std::numeric_limits<int>::max());
        lower[i] = std::max(lower[i], below);
        upper[i] = std::min(upper[i], above);
    }
}

// The nearest landmark so far of each vertex of a slice, ties to the lower landmark.
// Compared unsigned, an unreached vertex's -1 is never nearer, so no branch is needed.
[[gnu::noinline]] void nearer_landmark(unsigned* __restrict nearest, int* __restrict best, const int* __restrict row,
                                       int landmark, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto d = static_cast<unsigned>(row[i]);
        const bool nearer = d < nearest[i];
        nearest[i] = nearer ? d : nearest[i];
        best[i] = nearer ? landmark : best[i];
    }
}

}  // namespace

void Graph::update_bound() {
    // The rankings are made when a group first needs one (ranking): where the other
    // searches settle every vertex first, as on paths, grids and road networks, none is,
    // and ranking took half the landmark phase of a 50,000-vertex path.
    landmark_order.assign(static_cast<std::size_t>(landmark_num), {});
    const std::vector<const int*> rows = landmark_rows();
    std::vector<int> farthest(rows.size());
    for (std::size_t b = 0; b < rows.size(); ++b) {
        report_landmark_phase();
        farthest[b] = landmark_farthest(b);
    }
    // A slice of vertices at a time, landmark by landmark within it, over the slice's
    // bounds copied out of the records into plain arrays, which the compiler vectorizes.
    // Record by record, landmark by landmark, the pass took a tenth of the 100 x 100
    // grid's run.
    static_assert(not_reached == -1);
    int lower[landmark_slice];
    int upper[landmark_slice];
    for_each_slice([&](std::size_t start, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            lower[i] = vertices[start + i].ecc_lower;
            upper[i] = vertices[start + i].ecc_upper;
        }
        for (std::size_t b = 0; b < rows.size(); ++b)
            tighten_by_landmark(lower, upper, rows[b] + start, farthest[b], count);
        for (std::size_t i = 0; i < count; ++i) {
            vertices[start + i].ecc_lower = lower[i];
            vertices[start + i].ecc_upper = upper[i];
        }
    });
}

std::vector<const int*> Graph::landmark_rows() const {
    std::vector<const int*> rows;
    for (const std::vector<int>& row : landmark_dist) rows.push_back(row.data());
    return rows;
}

const std::vector<Val>& Graph::ranking(int landmark) {
    std::vector<Val>& order = landmark_order.at(static_cast<std::size_t>(landmark));
    if (!order.empty() || vertex_num == 0) return order;
    std::vector<std::size_t> start;
    order = rank_by_distance(landmark_dist[static_cast<std::size_t>(landmark)],
                             landmark_farthest(static_cast<std::size_t>(landmark)), start);
    return order;
}

void Graph::assign_group() {
    groups.assign(static_cast<std::size_t>(landmark_num), {});
    const std::vector<const int*> rows = landmark_rows();
    // By slices, as update_bound goes.
    unsigned nearest[landmark_slice];
    int best[landmark_slice];
    for_each_slice([&](std::size_t start, std::size_t count) {
        std::fill_n(nearest, count, std::numeric_limits<unsigned>::max());
        std::fill_n(best, count, 0);
        for (std::size_t j = 0; j < rows.size(); ++j)
            nearer_landmark(nearest, best, rows[j] + start, static_cast<int>(j), count);
        for (std::size_t i = 0; i < count; ++i)
            groups[static_cast<std::size_t>(best[i])].push_back(static_cast<int>(start + i));
    });
}

void Graph::create_landmark(int k) {
    if (k < 1 || k > vertex_num)
        throw std::invalid_argument("create_landmark: the number of landmarks must lie in 1 .. vertex_num");
    if (landmarks_done_) throw std::logic_error("create_landmark: the landmark phase runs once per Graph");
    landmarks_done_ = true;
    landmark_num = k;
    select_landmark();
    distance_landmark();
    update_bound();
    assign_group();
    settled_ = 0;
    for (const Vertex& v : vertices) settled_ += v.ecc_lower == v.ecc_upper ? 1 : 0;
    settle_unreached();
    stats_.iterations_per_group.assign(static_cast<std::size_t>(landmark_num), 0);
}

}  // namespace ecc
