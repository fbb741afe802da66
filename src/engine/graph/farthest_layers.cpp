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
#include <atomic>

#include "graph/graph.h"
#include "graph/refine_step.h"
#include "input/memory_budget.h"

namespace ecc {

namespace {

// Hubs farther than this from some vertex are passed over. The bound is one below the
// hub's own, e + d(m, hub), and settles a vertex whose lower bound has reached it. On
// dblp (hubs' farthest 14 and 15) that settled 138,000 of its 226,413 vertices, which its
// groups settle on their way anyway, and the steps that followed took 1.7 times as long.
constexpr int layer_max_farthest = 10;
// The hubs: the landmarks and as many again by degree, or one for this many vertices,
// up to max_hubs, where that is more. On the 1,000,000-vertex Barabasi-Albert graph, 8
// threads: 20 hubs, 65.8 s; 50, 49.2 s; 100, 45.4 s, 83,160 vertices measured; 200, no
// fewer measured. On graphs of a few thousand vertices each further hub's search costs
// more than it saves (Gnutella: 0.024 s with 20, 0.051 s with 100).
constexpr std::size_t vertices_per_hub = 10000;
constexpr std::size_t max_hubs = 100;
// The searches and the layers' sources together stay within this share of the vertices:
// on a graph of a few dozen vertices they would be more searches than vertices.
constexpr std::size_t vertices_per_source = 16;
// A layer wider than one pass is taken where it would lower at least this many upper
// bounds for each of its vertices, in this many passes at most. On the 1,000,000-vertex
// Barabasi-Albert graph one thread made 121,055 searches in 411 s with layers of up to 8
// passes, where one-pass layers alone made 175,154 in 506 s. With 50 hubs, layers of up
// to 8, 16 and 32 passes left 105,492, 69,003 and 50,842 vertices unsettled, but the
// whole run on 8 threads was slowest with 32 (51.8 s against 49.2 s with 16). With 100
// hubs: 12 passes, 49.1 s; 16, 45.4 s; 24, 49.1 s. At 4 bounds a vertex the
// 100,000-vertex graph made 48,638 searches where it makes 20,281.
constexpr std::size_t min_lowered_per_member = 16;
constexpr std::size_t layer_max_passes = 16;

// Distances from a hub in a byte each: a layer is taken only where they are small.
using short_distance = std::uint8_t;
constexpr short_distance short_unreached = 0xff;
constexpr int short_cap = 0xfe;

struct layer {
    std::vector<short_distance> row;  // the hub's distances
    int farthest;
    std::vector<int> members;
};

// One pass of a layer's sources, members first .. first + count of it.
struct layer_pass {
    std::size_t layer;
    std::size_t first;
    std::size_t count;
};

void shorten(const std::vector<int>& row, std::vector<short_distance>& into) {
    into.resize(row.size());
    for (std::size_t v = 0; v < row.size(); ++v)
        into[v] = row[v] == not_reached ? short_unreached : static_cast<short_distance>(std::min(row[v], short_cap));
}

// into[v] = max(into[v], from[v]) over the listed vertices, while other lanes may do the
// same into the same array.
void raise_each(std::span<const int> vertices, const std::uint16_t* from, std::uint16_t* into) {
    for (const int v : vertices) {
        const std::uint16_t d = from[static_cast<std::size_t>(v)];
        std::atomic_ref<std::uint16_t> slot(into[static_cast<std::size_t>(v)]);
        std::uint16_t now = slot.load(std::memory_order_relaxed);
        while (d > now && !slot.compare_exchange_weak(now, d, std::memory_order_relaxed)) {
        }
    }
}

}  // namespace

void Graph::bound_by_farthest_layers() {
    const auto n = static_cast<std::size_t>(vertex_num);
    std::size_t budget = n / vertices_per_source;
    std::vector<layer> layers;
    auto takes_farthest = [](int farthest) { return farthest >= 1 && farthest <= layer_max_farthest; };
    auto take_layer = [&](std::vector<short_distance> row) {
        int farthest = 0;
        for (const short_distance d : row)
            if (d != short_unreached) farthest = std::max<int>(farthest, d);
        if (!takes_farthest(farthest)) return;
        layer next{std::move(row), farthest, {}};
        for (std::size_t v = 0; v < n; ++v)
            if (next.row[v] == farthest) next.members.push_back(static_cast<int>(v));
        // A layer of one pass is taken; a wider one only where it would lower many upper
        // bounds for each of its vertices: taken whatever they gave, wide layers cost
        // more than they saved on the smaller graphs (facebook_combined, 2,688 searches
        // where there had been 72).
        if (next.members.size() > layer_max_passes * max_batch_ || next.members.size() > budget) return;
        if (next.members.size() > max_batch_) {
            std::size_t lowered = 0;
            for (std::size_t v = 0; v < n; ++v) {
                const Vertex& record = vertices[v];
                const bool open = next.row[v] != short_unreached && record.ecc_lower != record.ecc_upper;
                if (open && farthest - 1 + next.row[v] < record.ecc_upper) ++lowered;
            }
            if (lowered < min_lowered_per_member * next.members.size()) return;
        }
        budget -= next.members.size();
        layers.push_back(std::move(next));
    };
    std::vector<short_distance> row;
    for (const std::vector<int>& landmark_row : landmark_dist) {
        // Looked at whole first: on a path or a grid no landmark's layer is taken.
        if (!takes_farthest(*std::max_element(landmark_row.begin(), landmark_row.end()))) continue;
        shorten(landmark_row, row);
        take_layer(std::move(row));
    }
    if (layers.empty()) return;
    // Each layer's D and distances and each lane's scratch, three bytes a vertex, and
    // each further hub's distances, one, with a lane's full row while it searches.
    auto fits = [this, n](std::size_t layer_count, std::size_t hub_count) {
        const std::uint64_t needed =
            bytes_for(layer_count + hub_count + threads_, bytes_for(n, sizeof(std::uint16_t) + 1)) +
            bytes_for(threads_, bytes_for(n, sizeof(int)));
        return memory_fits(needed);
    };
    if (!fits(layers.size(), 0)) return;

    // The next hubs by degree, searched as the landmarks were.
    const auto landmark_count = static_cast<std::size_t>(landmark_num);
    std::vector<int> hubs =
        highest_degree(std::max(2 * landmark_count, std::min(max_hubs, n / vertices_per_hub)));
    hubs.erase(hubs.begin(), hubs.begin() + std::min<std::ptrdiff_t>(landmark_num, std::ssize(hubs)));
    // Fewer where their distances would not fit in memory.
    while (!hubs.empty() && !fits(layers.size(), hubs.size())) hubs.resize(hubs.size() / 2);
    if (hubs.size() > budget) hubs.clear();
    budget -= hubs.size();
    std::vector<std::vector<short_distance>> hub_rows(hubs.size(), std::vector<short_distance>(n));
    {
        std::vector<std::vector<int>> lane_rows(std::min<std::size_t>(threads_, hubs.size()));
        for_each_share(hubs.size(), [&](std::size_t i, unsigned lane) {
            lane_rows[lane].assign(n, not_reached);
            search_into(lane, hubs[i], lane_rows[lane]);
            shorten(lane_rows[lane], hub_rows[i]);
        });
    }
    if (distribution_ != nullptr)
        for (std::size_t i = 0; i < hubs.size(); ++i)
            distribution_->broadcast(hub_rows[i].data(), n, piece_owner(*distribution_, i));
    stats_.searches += static_cast<std::int64_t>(hubs.size());
    for (std::vector<short_distance>& hub_row : hub_rows) take_layer(std::move(hub_row));
    hub_rows.clear();

    // The component of each layer's hub, shared by the layers in the same one.
    std::vector<std::vector<int>> components;
    std::vector<std::int64_t> component_edges;
    std::vector<std::size_t> component_of(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const std::vector<short_distance>& row = layers[i].row;
        std::size_t c = 0;
        while (c < components.size() && row[static_cast<std::size_t>(components[c].front())] == short_unreached) ++c;
        component_of[i] = c;
        if (c < components.size()) continue;
        components.emplace_back();
        component_edges.push_back(reached_in(std::span<const short_distance>(row), short_unreached, components.back()));
    }

    // D of each layer, folded by the largest over its passes. The passes of every layer
    // are shared over the lanes and the processes alike: a wide layer's passes in one
    // lane kept the others waiting, on the 1,000,000-vertex Barabasi-Albert graph for
    // most of the step.
    std::vector<layer_pass> passes;
    for (std::size_t i = 0; i < layers.size(); ++i)
        for (std::size_t first = 0; first < layers[i].members.size(); first += max_batch_)
            passes.push_back({i, first, std::min(max_batch_, layers[i].members.size() - first)});
    std::vector<std::vector<std::uint16_t>> largest(layers.size(), std::vector<std::uint16_t>(n, 0));
    // Each member's farthest distance at its place among all the layers' members.
    std::vector<std::size_t> member_start(layers.size() + 1, 0);
    for (std::size_t i = 0; i < layers.size(); ++i) member_start[i + 1] = member_start[i] + layers[i].members.size();
    std::vector<int> farthest_of(member_start.back(), 0);
    std::vector<std::vector<std::uint16_t>> lane_scratch(threads_);
    auto run_pass = [&](std::size_t p, multi_search& search, unsigned lane) {
        const layer_pass& pass = passes[p];
        const layer& l = layers[pass.layer];
        const std::vector<int>& component = components[component_of[pass.layer]];
        // A layer of one pass writes its own D; the passes of a wider one are raised into it.
        const bool alone = l.members.size() <= max_batch_;
        std::vector<std::uint16_t>& scratch = lane_scratch[lane];
        if (!alone) scratch.resize(n);
        std::uint16_t* const at = alone ? largest[pass.layer].data() : scratch.data();
        search.run(graph_view(), std::span<const int>(l.members.data() + pass.first, pass.count), component,
                   component_edges[component_of[pass.layer]], nullptr, 0, nullptr,
                   farthest_of.data() + member_start[pass.layer] + pass.first, 0, at);
        if (!alone) raise_each(component, scratch.data(), largest[pass.layer].data());
    };
    if (passes.size() == 1) {
        run_pass(0, spread_bit_search(), 0);
    } else {
        for_each_pass(passes.size(), [&](std::size_t p, unsigned lane) { run_pass(p, piece_search(lane), lane); });
        if (distribution_ != nullptr) {
            for (std::vector<std::uint16_t>& reached : largest) distribution_->max_each(std::span<std::uint16_t>(reached));
            distribution_->max_each(std::span<int>(farthest_of));
        }
    }
    lane_scratch.clear();

    const std::size_t slices = std::min<std::size_t>(threads_, std::max<std::size_t>(1, n / 65536));
    for_each_in_lanes(slices, [&](std::size_t slice, unsigned) {
        const std::size_t begin = slice * n / slices;
        const std::size_t end = (slice + 1) * n / slices;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const std::vector<short_distance>& hub_row = layers[i].row;
            const std::uint16_t* const reached = largest[i].data();
            const int farthest = layers[i].farthest;
            for (std::size_t v = begin; v < end; ++v) {
                if (hub_row[v] == short_unreached) continue;
                Vertex& record = vertices[v];
                if (record.ecc_lower == record.ecc_upper) continue;
                const int d = reached[v];
                record.ecc_lower = std::max(record.ecc_lower, d);
                record.ecc_upper = std::min(record.ecc_upper, std::max(d, farthest - 1 + hub_row[v]));
            }
        }
    });
    for (std::size_t i = 0; i < layers.size(); ++i)
        for (std::size_t k = 0; k < layers[i].members.size(); ++k)
            settle_source(vertices[static_cast<std::size_t>(layers[i].members[k])], farthest_of[member_start[i] + k]);
    const auto sources = static_cast<std::int64_t>(member_start.back());
    stats_.searches += sources;
    stats_.measured_sources += sources;
    settled_ = 0;
    for (const Vertex& v : vertices) settled_ += v.ecc_lower == v.ecc_upper ? 1 : 0;
    report_bound_search();
}

}  // namespace ecc
