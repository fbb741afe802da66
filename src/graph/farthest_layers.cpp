// Bounds from the farthest layers of the hubs, the first step of the default method on a
// small world. Let e be a hub's farthest distance and F the vertices at e from it. For
// any vertex m of its component and any w: d(m, w) <= d(m, hub) + e - 1 when w is not in
// F, so ecc(m) <= max(D(m), e - 1 + d(m, hub)), D(m) being m's largest distance from F;
// and ecc(m) >= D(m). Bit-parallel passes from F give D for every vertex at once, the
// level at which the last of F reaches it, and F's own eccentricities besides.
//
// On a small world F is small, and the bound is tight for the many vertices two steps
// from a hub: on the 1,000,000-vertex Barabasi-Albert graph (m = 5) 273,566 vertices of
// eccentricity 6 lie next to no vertex of eccentricity 5, so that no search but their
// own bounds them by 6 from above; the layers of its ten landmarks, 325 vertices in all,
// bound 122,000 of them so, and those of its twenty highest-degree vertices 177,000.
#include <algorithm>

#include "graph.h"
#include "memory_budget.h"
#include "refine_step.h"

namespace ecc {

namespace {

// Hubs farther than this from some vertex are passed over. The bound is one below the
// hub's own, e + d(m, hub), and settles a vertex whose lower bound has reached it. On
// dblp (hubs' farthest 14 and 15) that settled 138,000 of its 226,413 vertices, which its
// groups settle on their way anyway, and the steps that followed took 1.7 times as long.
constexpr int layer_max_farthest = 10;
// The hubs past the landmarks, as many again as there are landmarks.
constexpr std::size_t extra_hub_share = 1;
// The searches and the layers' sources together stay within this share of the vertices:
// on a graph of a few dozen vertices they would be more searches than vertices.
constexpr std::size_t vertices_per_source = 16;
// A layer wider than one pass is taken where it would lower at least this many upper
// bounds for each of its vertices, in this many passes at most. On the 1,000,000-vertex
// Barabasi-Albert graph one thread then made 121,055 searches in 411 s, where one-pass
// layers alone made 175,154 in 506 s; at 4 bounds a vertex, the 100,000-vertex one made
// 48,638 searches where it makes 20,281.
constexpr std::size_t min_lowered_per_member = 16;
constexpr std::size_t layer_max_passes = 8;

struct layer {
    const std::vector<int>* row;  // the hub's distances
    int farthest;
    std::vector<int> members;
};

}  // namespace

void Graph::bound_by_farthest_layers() {
    const auto n = static_cast<std::size_t>(vertex_num);
    std::size_t budget = n / vertices_per_source;
    std::vector<layer> layers;
    auto take_layer = [&](const std::vector<int>& row) {
        const int farthest = *std::max_element(row.begin(), row.end());
        if (farthest < 1 || farthest > layer_max_farthest) return;
        layer next{&row, farthest, {}};
        for (std::size_t v = 0; v < n; ++v)
            if (row[v] == farthest) next.members.push_back(static_cast<int>(v));
        // A layer of one pass is taken; a wider one only where it would lower many upper
        // bounds for each of its vertices: taken whatever they gave, wide layers cost
        // more than they saved on the smaller graphs (facebook_combined, 2,688 searches
        // where there had been 72).
        if (next.members.size() > layer_max_passes * max_batch_ || next.members.size() > budget) return;
        if (next.members.size() > max_batch_) {
            std::size_t lowered = 0;
            for (std::size_t v = 0; v < n; ++v) {
                const Vertex& record = vertices[v];
                const bool open = row[v] != not_reached && record.ecc_lower != record.ecc_upper;
                if (open && farthest - 1 + row[v] < record.ecc_upper) ++lowered;
            }
            if (lowered < min_lowered_per_member * next.members.size()) return;
        }
        budget -= next.members.size();
        layers.push_back(std::move(next));
    };
    for (const std::vector<int>& row : landmark_dist) take_layer(row);
    if (layers.empty()) return;
    // Each layer's D and each lane's scratch, two bytes a vertex, and each further hub's
    // distances, four.
    auto fits = [this, n](std::size_t layer_count, std::size_t hub_count) {
        const std::uint64_t needed = bytes_for(layer_count + threads_, bytes_for(n, sizeof(std::uint16_t))) +
                                     bytes_for(hub_count, bytes_for(n, sizeof(int) + sizeof(std::uint16_t)));
        const auto available = memory_available();
        return !available || *available >= needed;
    };
    if (!fits(layers.size(), 0)) return;

    // The next hubs by degree, searched as the landmarks were.
    std::vector<int> hubs = highest_degree(static_cast<std::size_t>(landmark_num) * (1 + extra_hub_share));
    hubs.erase(hubs.begin(), hubs.begin() + std::min<std::ptrdiff_t>(landmark_num, std::ssize(hubs)));
    if (!fits(layers.size(), hubs.size()) || hubs.size() > budget) hubs.clear();
    budget -= hubs.size();
    std::vector<std::vector<int>> hub_rows(hubs.size(), std::vector<int>(n, not_reached));
    for_each_share(hubs.size(), [&](std::size_t i, unsigned lane) { search_into(lane, hubs[i], hub_rows[i]); });
    if (distribution_ != nullptr)
        for (std::size_t i = 0; i < hubs.size(); ++i)
            distribution_->broadcast(hub_rows[i].data(), n * sizeof(int), distribution_->owner(i));
    stats_.searches += static_cast<std::int64_t>(hubs.size());
    for (const std::vector<int>& row : hub_rows) take_layer(row);

    // The component of each layer's hub, shared by the layers in the same one.
    std::vector<std::vector<int>> components;
    std::vector<std::int64_t> component_edges;
    std::vector<std::size_t> component_of(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const std::vector<int>& row = *layers[i].row;
        std::size_t c = 0;
        while (c < components.size() && row[static_cast<std::size_t>(components[c].front())] == not_reached) ++c;
        component_of[i] = c;
        if (c < components.size()) continue;
        components.emplace_back();
        component_edges.push_back(reached_in(row, components.back()));
    }

    // D of each layer, its passes one after another in a lane, folded by the largest.
    std::vector<std::vector<std::uint16_t>> largest(layers.size(), std::vector<std::uint16_t>(n, 0));
    // Sized everywhere: over several processes a layer's come from the process that ran it.
    std::vector<std::vector<int>> farthest_of;
    for (const layer& l : layers) farthest_of.emplace_back(l.members.size(), 0);
    std::vector<std::vector<std::uint16_t>> lane_scratch(threads_);
    auto run_layer = [&](std::size_t i, multi_search& search, unsigned lane) {
        const layer& l = layers[i];
        const std::vector<int>& component = components[component_of[i]];
        std::vector<std::uint16_t>& into = largest[i];
        std::vector<std::uint16_t>& scratch = lane_scratch[lane];
        for (std::size_t first = 0; first < l.members.size(); first += max_batch_) {
            const std::size_t count = std::min(max_batch_, l.members.size() - first);
            if (first > 0) scratch.resize(n);
            std::uint16_t* const at = first == 0 ? into.data() : scratch.data();
            search.run(graph_view(), std::span<const int>(l.members.data() + first, count), component,
                       component_edges[component_of[i]], nullptr, 0, nullptr, farthest_of[i].data() + first, 0, at);
            if (first > 0)
                for (const int v : component)
                    into[static_cast<std::size_t>(v)] =
                        std::max(into[static_cast<std::size_t>(v)], scratch[static_cast<std::size_t>(v)]);
        }
    };
    if (layers.size() == 1) {
        run_layer(0, spread_bit_search(), 0);
    } else {
        for_each_share(layers.size(), [&](std::size_t i, unsigned lane) { run_layer(i, piece_search(lane), lane); });
        if (distribution_ != nullptr)
            for (std::size_t i = 0; i < layers.size(); ++i) {
                const int owner = distribution_->owner(i);
                distribution_->broadcast(largest[i].data(), n * sizeof(std::uint16_t), owner);
                distribution_->broadcast(farthest_of[i].data(), farthest_of[i].size() * sizeof(int), owner);
            }
    }

    const std::size_t slices = std::min<std::size_t>(threads_, std::max<std::size_t>(1, n / 65536));
    for_each_in_lanes(slices, [&](std::size_t slice, unsigned) {
        const std::size_t begin = slice * n / slices;
        const std::size_t end = (slice + 1) * n / slices;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const std::vector<int>& row = *layers[i].row;
            const std::uint16_t* const reached = largest[i].data();
            const int farthest = layers[i].farthest;
            for (std::size_t v = begin; v < end; ++v) {
                if (row[v] == not_reached) continue;
                Vertex& record = vertices[v];
                if (record.ecc_lower == record.ecc_upper) continue;
                const int d = reached[v];
                record.ecc_lower = std::max(record.ecc_lower, d);
                record.ecc_upper = std::min(record.ecc_upper, std::max(d, farthest - 1 + row[v]));
            }
        }
    });
    std::int64_t sources = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        for (std::size_t k = 0; k < layers[i].members.size(); ++k)
            settle_source(vertices[static_cast<std::size_t>(layers[i].members[k])], farthest_of[i][k]);
        sources += static_cast<std::int64_t>(layers[i].members.size());
    }
    stats_.searches += sources;
    stats_.measured_sources += sources;
    settled_ = 0;
    for (const Vertex& v : vertices) settled_ += v.ecc_lower == v.ecc_upper ? 1 : 0;
    report_bound_search();
}

}  // namespace ecc
