// Vertices that no landmark reaches lie in components without a landmark, where no
// landmark's bound says anything; settle_unreached (run_methods.cpp) hands each such
// component to the pieces here or to a method. The plain path measures each vertex by a
// search over its component, one by one. The batched path measures a component's
// vertices in bit-parallel passes over small balls of them, which on a component of a
// small world costs a few searches per pass of 128; it goes on one by one where the
// first pass shows no gain (long paths) and on components too small to be worth a pass.
// With several threads the passes after the first run one a thread, and the searches
// one by one in rounds over the threads: each writes only its own vertices' bounds, and
// the vertices are settled in order once a round is over.
#include <algorithm>

#include "graph/graph.h"
#include "graph/refine_step.h"

namespace ecc {

namespace {

// Progress is reported after this many vertices measured one by one.
constexpr std::int64_t searches_between_reports = 256;
constexpr std::size_t min_component_for_passes = 64;
// With several threads, searches one by one go in rounds of this many a thread: enough
// to keep the threads busy between rounds, few enough to tell progress often.
constexpr std::size_t searches_per_lane = 32;

}  // namespace

bool Graph::reached_by_landmark(int v) const {
    for (int j = 0; j < landmark_num; ++j)
        if (landmark_dist[static_cast<std::size_t>(j)][static_cast<std::size_t>(v)] != not_reached) return true;
    return false;
}

void Graph::settle_measured(int v, int eccentricity) {
    settled_ += static_cast<std::uint64_t>(settle_source(vertices[static_cast<std::size_t>(v)], eccentricity));
}

void Graph::settle_alone(int v) {
    const std::size_t count = search_from(v);
    settle_measured(v, space_.dist[static_cast<std::size_t>(space_.queue[count - 1])]);
    clear_search(count);
    if (++stats_.unreached_searches % searches_between_reports == 0) report_refinement(0);
}

void Graph::settle_each_alone(std::span<const int> list) {
    if (threads_ == 1) {
        for (const int v : list) settle_alone(v);
        return;
    }
    // Each search writes only its own lane's space and its source's slot; the
    // eccentricities are settled in order once a round is over, and told then.
    const std::size_t round = static_cast<std::size_t>(threads_) * searches_per_lane;
    std::vector<int>& eccentricity = passes_.farthest;
    for (std::size_t begin = 0; begin < list.size(); begin += round) {
        const std::size_t count = std::min(round, list.size() - begin);
        eccentricity.assign(count, 0);
        for_each_in_lanes(count, [&](std::size_t i, unsigned lane) {
            const std::size_t reached = search_in(lane, list[begin + i]);
            search_space& space = workspace(lane);
            eccentricity[i] = space.dist[static_cast<std::size_t>(space.queue[reached - 1])];
            clear_space(space, reached);
        });
        for (std::size_t i = 0; i < count; ++i) settle_measured(list[begin + i], eccentricity[i]);
        stats_.searches += static_cast<std::int64_t>(count);
        stats_.unreached_searches += static_cast<std::int64_t>(count);
        report_refinement(0);
    }
}

void Graph::measure_component(int first_ecc) {
    std::vector<int>& component = passes_.component;
    std::vector<int>& rest = passes_.unsettled;
    rest.assign(component.begin() + 1, component.end());
    // No distance in the component exceeds twice the first vertex's eccentricity.
    if (rest.size() < min_component_for_passes || 2 * static_cast<std::int64_t>(first_ecc) > multi_search::max_distance) {
        settle_each_alone(rest);
        return;
    }
    std::sort(component.begin(), component.end());
    std::int64_t component_edges = 0;
    for (const int v : component) component_edges += vertices[static_cast<std::size_t>(v)].degree;
    passes_.slot.resize(static_cast<std::size_t>(vertex_num), -1);
    gather_nearby(rest);
    // The balls are runs of max_batch_ of the arranged list. The first pass is judged
    // alone; after it, with several threads, as many passes at once, one a thread.
    std::vector<int>& farthest = passes_.farthest;
    std::vector<std::int64_t>& pass_work = passes_.pass_work;
    auto ball_at = [&](std::size_t begin) {
        return std::span<const int>(rest).subspan(begin, std::min(max_batch_, rest.size() - begin));
    };
    for (std::size_t begin = 0; begin < rest.size();) {
        const std::size_t balls_left = (rest.size() - begin + max_batch_ - 1) / max_batch_;
        const std::size_t passes = begin == 0 ? 1 : std::min<std::size_t>(threads_, balls_left);
        farthest.assign(passes * max_batch_, 0);
        pass_work.assign(passes, 0);
        auto run_pass = [&](std::size_t p, multi_search& search) {
            pass_work[p] = search.run(graph_view(), ball_at(begin + p * max_batch_), component, component_edges,
                                      nullptr, 0, nullptr, farthest.data() + p * max_batch_);
        };
        if (passes == 1)
            run_pass(0, spread_bit_search());
        else
            for_each_in_lanes(passes, [&](std::size_t p, unsigned lane) { run_pass(p, bit_search(lane)); });
        bool paying = true;
        for (std::size_t p = 0; p < passes; ++p) {
            const std::span<const int> ball = ball_at(begin + p * max_batch_);
            for (std::size_t i = 0; i < ball.size(); ++i) settle_measured(ball[i], farthest[p * max_batch_ + i]);
            stats_.searches += static_cast<std::int64_t>(ball.size());
            stats_.unreached_searches += static_cast<std::int64_t>(ball.size());
            // A pass that reads as much as its searches one by one would is not repeated.
            paying &= 4 * pass_work[p] < 3 * static_cast<std::int64_t>(ball.size()) * component_edges;
        }
        begin = std::min(rest.size(), begin + passes * max_batch_);
        report_refinement(0);
        if (!paying) {
            settle_each_alone(std::span<const int>(rest).subspan(begin));
            return;
        }
    }
}

}  // namespace ecc
