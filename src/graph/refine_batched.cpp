// Batched group refinement. A group's search sources are known in advance (its
// landmark's ranking, in order), so up to 64 of them are searched in one pass over the
// graph, one bit per source per vertex. The search records each source's distance to
// every pending member and each source's farthest distance; then the sources are
// applied one at a time, in order, with exactly the updates of the plain path, and the
// group stops where the plain path would stop; the rest of the batch is discarded.
// Batches start at one source and double, so a group that settles after one or two
// searches wastes little. Levels run top-down while the frontier is small and
// bottom-up (each vertex not yet seen by every source gathers its neighbours' bits)
// once the frontier's edges outweigh those left to explore.
//
// Every source of a batch lies in the component of the group's landmark (its distance
// from the landmark is not "not reached"), and so does every pending member, so each
// search of a batch reaches every member and the component is all a batch touches.
#include <algorithm>
#include <bit>
#include <stdexcept>

#include "graph.h"
#include "refine_step.h"

namespace ecc {

namespace {

constexpr std::size_t max_batch = 64;
// Recorded distances of a batch, at most: a batch narrows rather than exceed it.
constexpr std::size_t distance_budget_floor = std::size_t{1} << 20;
// Bottom-up pays once the frontier's edges exceed this share of those left to explore.
constexpr std::int64_t bottom_up_ratio = 14;

std::uint64_t low_bits(std::size_t count) { return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1; }

}  // namespace

Graph::batch_space& Graph::batch_workspace() {
    const auto n = static_cast<std::size_t>(vertex_num);
    if (batch_.seen.size() != n) {
        batch_.seen.assign(n, 0);
        batch_.visit.assign(n, 0);
        batch_.next.assign(n, 0);
        batch_.slot.assign(n, -1);
    }
    return batch_;
}

void Graph::refine_group_batched(int group, std::vector<int>& pending) {
    const std::vector<Val>& order = landmark_order[static_cast<std::size_t>(group)];
    const std::vector<int>& landmark_distance = landmark_dist[static_cast<std::size_t>(group)];
    batch_space& space = batch_workspace();

    space.component.clear();
    std::int64_t component_edges = 0;
    for (int v = 0; v < vertex_num; ++v) {
        if (landmark_distance[static_cast<std::size_t>(v)] == not_reached) continue;
        space.component.push_back(v);
        component_edges += vertices[static_cast<std::size_t>(v)].degree;
    }

    // No source past the last pending member is ever needed: it would be settled by then.
    std::size_t last = order.size();
    std::size_t k = 0;
    std::size_t width = 1;
    while (!pending.empty()) {
        for (std::size_t i = 0; i < pending.size(); ++i) space.slot[static_cast<std::size_t>(pending[i])] = static_cast<int>(i);
        while (last > k && space.slot[static_cast<std::size_t>(order[last - 1].id)] < 0) --last;
        if (k >= last) throw std::logic_error("refinement ran out of sources");

        const std::size_t budget = std::max(distance_budget_floor, 2 * static_cast<std::size_t>(vertex_num));
        const std::size_t affordable = std::max<std::size_t>(1, budget / pending.size());
        const std::size_t batch = std::min({width, max_batch, last - k, affordable});
        for (const int m : pending) space.slot[static_cast<std::size_t>(m)] = -1;

        if (batch == 1) {
            refine_one(group, k, pending);
            ++k;
        } else {
            k += refine_batch(group, k, batch, pending, component_edges);
        }
        width = std::min(max_batch, width * 2);
    }
}

std::size_t Graph::refine_batch(int group, std::size_t k, std::size_t width, std::vector<int>& pending,
                                std::int64_t component_edges) {
    const std::vector<Val>& order = landmark_order[static_cast<std::size_t>(group)];
    const std::vector<int>& landmark_distance = landmark_dist[static_cast<std::size_t>(group)];
    batch_space& space = batch_;
    std::uint64_t* const seen = space.seen.data();
    const std::size_t pending_count = pending.size();
    for (std::size_t i = 0; i < pending_count; ++i) space.slot[static_cast<std::size_t>(pending[i])] = static_cast<int>(i);
    space.distances.assign(width * pending_count, not_reached);
    int* const distances = space.distances.data();
    const int* const slot = space.slot.data();
    const std::uint64_t full = low_bits(width);
    std::int64_t full_edges = 0;  // adjacency entries of vertices every source has seen

    auto record = [&](int v, std::uint64_t bits, int level) {
        const auto vi = static_cast<std::size_t>(v);
        seen[vi] |= bits;
        if (seen[vi] == full) full_edges += vertices[vi].degree;
        const int s = slot[vi];
        if (s < 0) return;
        for (; bits != 0; bits &= bits - 1)
            distances[static_cast<std::size_t>(std::countr_zero(bits)) * pending_count + static_cast<std::size_t>(s)] = level;
    };

    std::vector<int> farthest(width, 0);
    space.frontier.clear();
    std::int64_t frontier_edges = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const int s = order[k + i].id;
        const std::uint64_t bit = std::uint64_t{1} << i;
        space.visit[static_cast<std::size_t>(s)] = bit;
        space.frontier.push_back(s);
        frontier_edges += vertices[static_cast<std::size_t>(s)].degree;
        record(s, bit, 0);
    }

    for (int level = 1; !space.frontier.empty(); ++level) {
        const std::uint64_t* const visit = space.visit.data();
        std::uint64_t* const next = space.next.data();
        space.next_frontier.clear();
        if (frontier_edges * bottom_up_ratio > component_edges - full_edges) {
            for (const int v : space.component) {
                const auto vi = static_cast<std::size_t>(v);
                const std::uint64_t had = seen[vi];
                if (had == full) continue;
                std::uint64_t gathered = 0;
                for (const int u : vertices[vi].adj) {
                    gathered |= visit[u];
                    if ((gathered | had) == full) break;
                }
                const std::uint64_t fresh = gathered & ~had;
                if (fresh == 0) continue;
                next[vi] = fresh;
                space.next_frontier.push_back(v);
            }
        } else {
            for (const int v : space.frontier) {
                const std::uint64_t bits = visit[v];
                for (const int u : vertices[static_cast<std::size_t>(v)].adj) {
                    const std::uint64_t fresh = bits & ~seen[u];
                    if (fresh == 0) continue;
                    if (next[u] == 0) space.next_frontier.push_back(u);
                    next[u] |= fresh;
                }
            }
        }
        std::uint64_t reached_now = 0;
        frontier_edges = 0;
        for (const int u : space.next_frontier) {
            const std::uint64_t fresh = next[u];
            reached_now |= fresh;
            frontier_edges += vertices[static_cast<std::size_t>(u)].degree;
            record(u, fresh, level);
        }
        for (const int v : space.frontier) space.visit[static_cast<std::size_t>(v)] = 0;
        space.visit.swap(space.next);
        space.frontier.swap(space.next_frontier);
        for (; reached_now != 0; reached_now &= reached_now - 1)
            farthest[static_cast<std::size_t>(std::countr_zero(reached_now))] = level;
    }
    for (const int v : space.component) seen[v] = 0;
    stats_.searches += static_cast<std::int64_t>(width);

    // Apply the sources in order, exactly as one search at a time would.
    std::size_t unmatched = pending_count;
    std::size_t applied = 0;
    while (applied < width && unmatched > 0) {
        const Val source = order[k + applied];
        const int was_unmatched = settle_source(vertices[static_cast<std::size_t>(source.id)], farthest[applied]);
        settled_ += was_unmatched;
        if (was_unmatched && slot[source.id] >= 0) --unmatched;
        const int* const row = distances + applied * pending_count;
        for (std::size_t s = 0; s < pending_count; ++s) {
            const int m = pending[s];
            Vertex& member = vertices[static_cast<std::size_t>(m)];
            if (member.ecc_lower == member.ecc_upper) continue;
            tighten(member, row[s], source.value, landmark_distance[static_cast<std::size_t>(m)]);
            if (member.ecc_lower == member.ecc_upper) {
                --unmatched;
                ++settled_;
            }
        }
        ++applied;
        ++stats_.refinement_iterations;
        ++stats_.iterations_per_group[static_cast<std::size_t>(group)];
        report_refinement(group);
    }
    stats_.discarded_sources += static_cast<std::int64_t>(width - applied);

    for (const int m : pending) space.slot[static_cast<std::size_t>(m)] = -1;
    std::erase_if(pending, [this](int m) {
        const Vertex& v = vertices[static_cast<std::size_t>(m)];
        return v.ecc_lower == v.ecc_upper;
    });
    return applied;
}

}  // namespace ecc
