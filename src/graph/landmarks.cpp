// The landmark phase: the highest-degree vertices become landmarks, one search from
// each bounds every vertex it reaches (d, e - d below; e + d above, e being the
// landmark's farthest distance), ranks all vertices farthest first, and puts each
// vertex in the group of its nearest reaching landmark (ties to the lower number;
// vertices no landmark reaches go to group 0). Those unreached vertices are then
// settled at once (unreached.cpp), so that no group's refinement has to walk through
// every landmark's "not reached" tail. Cost: one search per landmark, a linear counting
// sort per landmark, and one search per unreached vertex over its component.
#include <algorithm>
#include <stdexcept>

#include "graph.h"

namespace ecc {

void Graph::select_landmark() {
    std::vector<Val> ranking;
    ranking.reserve(static_cast<std::size_t>(vertex_num));
    for (int i = 0; i < vertex_num; ++i) ranking.emplace_back(i, vertices[static_cast<std::size_t>(i)].degree);
    const auto chosen = ranking.begin() + landmark_num;
    std::partial_sort(ranking.begin(), chosen, ranking.end());
    landmarks.clear();
    for (auto it = ranking.begin(); it != chosen; ++it) landmarks.push_back(it->id);
}

void Graph::distance_landmark() {
    landmark_dist.assign(static_cast<std::size_t>(landmark_num),
                         std::vector<int>(static_cast<std::size_t>(vertex_num), not_reached));
    // Each landmark's search writes its own row only. On one thread the searches are
    // counted and told one by one; on several, together once they are all done. Over
    // several processes each searches its share and hands its rows to the others.
    const bool one_by_one = round_lanes() == 1;
    auto count = [this](int searches) {
        stats_.landmark_searches += searches;
        stats_.searches += searches;
        if (listener_)
            listener_({progress_event::phase::landmarks, static_cast<std::uint64_t>(stats_.landmark_searches),
                       static_cast<std::uint64_t>(landmark_num), 0, 0, stats_.searches});
    };
    for_each_share(static_cast<std::size_t>(landmark_num), [&](std::size_t j, unsigned lane) {
        const std::size_t reached = search_in(lane, landmarks[j]);
        search_space& space = workspace(lane);
        std::vector<int>& row = landmark_dist[j];
        for (std::size_t i = 0; i < reached; ++i) {
            const auto v = static_cast<std::size_t>(space.queue[i]);
            row[v] = space.dist[v];
            space.dist[v] = not_reached;
        }
        if (one_by_one) count(1);
    });
    if (distribution_ != nullptr)
        for (std::size_t j = 0; j < landmark_dist.size(); ++j)
            distribution_->broadcast(landmark_dist[j].data(), landmark_dist[j].size() * sizeof(int),
                                     distribution_->owner(j));
    if (!one_by_one) count(landmark_num);
}

namespace {

// All vertices by distance from the landmark, farthest first, ties by id, the
// unreached last: the ranking order, by counting sort.
std::vector<Val> rank_by_distance(const std::vector<int>& dist, int farthest) {
    // bucket 0 holds the unreached, bucket d + 1 the vertices at distance d
    std::vector<std::size_t> start(static_cast<std::size_t>(farthest) + 3, 0);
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

void Graph::update_bound() {
    landmark_order.assign(static_cast<std::size_t>(landmark_num), {});
    for (int b = 0; b < landmark_num; ++b) {
        const std::vector<int>& dist = landmark_dist[static_cast<std::size_t>(b)];
        int farthest = 0;
        for (const int d : dist) farthest = std::max(farthest, d);
        landmark_order[static_cast<std::size_t>(b)] = rank_by_distance(dist, farthest);
        for (std::size_t i = 0; i < dist.size(); ++i) {
            const int d = dist[i];
            if (d == not_reached) continue;
            Vertex& v = vertices[i];
            v.ecc_lower = std::max({v.ecc_lower, d, farthest - d});
            v.ecc_upper = std::min(v.ecc_upper, farthest + d);
        }
    }
}

void Graph::assign_group() {
    groups.assign(static_cast<std::size_t>(landmark_num), {});
    for (int i = 0; i < vertex_num; ++i) {
        int best = 0;
        int nearest = unbounded;
        for (int j = 0; j < landmark_num; ++j) {
            const int d = landmark_dist[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
            if (d != not_reached && d < nearest) {
                nearest = d;
                best = j;
            }
        }
        groups[static_cast<std::size_t>(best)].push_back(i);
    }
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
