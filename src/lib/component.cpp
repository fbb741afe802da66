// Components by breadth-first search over the loaded neighbour lists, in id order, so
// that the first component found of the largest size is the one holding the smallest id.
// The pairs are rebuilt from the neighbour lists rather than taken from the file, whose
// self-pairs join nothing and so change no eccentricity.
#include "component.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace ecc {

component_graph largest_component(const Graph& graph, const std::function<void()>& every_so_often,
                                  const std::vector<int>& shown_id) {
    constexpr std::size_t vertices_between_calls = 1 << 14;
    const auto n = static_cast<std::size_t>(graph.vertex_num);
    // The component of each vertex, then, for the chosen one, its new number (-1 outside).
    std::vector<int> label(n, -1);
    std::vector<int> queue;
    queue.reserve(n);
    int best = -1;
    std::size_t best_size = 0;
    int best_smallest = 0;  // the smallest shown id of the best so far
    int components = 0;
    for (std::size_t first = 0; first < n; ++first) {
        if (every_so_often && first % vertices_between_calls == vertices_between_calls - 1) every_so_often();
        if (label[first] >= 0) continue;
        const int component = components++;
        queue.clear();
        queue.push_back(static_cast<int>(first));
        label[first] = component;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            if (every_so_often && head % vertices_between_calls == vertices_between_calls - 1) every_so_often();
            for (const int w : graph.vertices[static_cast<std::size_t>(queue[head])].adj)
                if (label[static_cast<std::size_t>(w)] < 0) {
                    label[static_cast<std::size_t>(w)] = component;
                    queue.push_back(w);
                }
        }
        // Found in id order, a later component of the same size holds larger ids, but
        // not larger shown ids on a renumbered graph: there they are compared.
        int smallest = static_cast<int>(first);
        if (!shown_id.empty()) {
            smallest = shown_id[first];
            for (const int v : queue) smallest = std::min(smallest, shown_id[static_cast<std::size_t>(v)]);
        }
        if (queue.size() > best_size || (queue.size() == best_size && smallest < best_smallest)) {
            best = component;
            best_size = queue.size();
            best_smallest = smallest;
        }
    }

    component_graph result;
    result.ids.reserve(best_size);
    for (std::size_t v = 0; v < n; ++v) {
        if (label[v] == best) {
            label[v] = static_cast<int>(result.ids.size());
            result.ids.push_back(static_cast<int>(v));
        } else {
            label[v] = -1;
        }
    }
    result.list.vertex_num = static_cast<int>(result.ids.size());
    for (const int u : result.ids)
        for (const int w : graph.vertices[static_cast<std::size_t>(u)].adj)
            if (u < w) result.list.edges.emplace_back(label[static_cast<std::size_t>(u)], label[static_cast<std::size_t>(w)]);
    result.edges = static_cast<std::int64_t>(result.list.edges.size());
    return result;
}

component_facts components_of(const Graph& settled) {
    component_facts facts;
    const auto n = static_cast<std::size_t>(settled.vertex_num);
    if (n == 0) return facts;
    int radius = std::numeric_limits<int>::max();
    int diameter = 0;
    for (const Vertex& v : settled.vertices) {
        radius = std::min(radius, v.ecc_lower);
        diameter = std::max(diameter, v.ecc_lower);
    }
    auto add = [&](std::int64_t size, int lowest, int highest) {
        ++facts.count;
        facts.largest = std::max(facts.largest, size);
        if (lowest == radius) facts.radius_within = std::max(facts.radius_within, size);
        if (highest == diameter) facts.diameter_within = std::max(facts.diameter_within, size);
    };
    auto eccentricity = [&settled](std::size_t v) { return settled.vertices[v].ecc_lower; };

    std::vector<bool> counted(n, false);
    const std::size_t rows = std::min(settled.landmark_dist.size(), settled.landmarks.size());
    for (std::size_t j = 0; j < rows; ++j) {
        const std::vector<int>& row = settled.landmark_dist[j];
        if (row.size() != n || counted[static_cast<std::size_t>(settled.landmarks[j])]) continue;
        std::int64_t size = 0;
        int lowest = std::numeric_limits<int>::max();
        int highest = 0;
        for (std::size_t v = 0; v < n; ++v)
            if (row[v] != not_reached) {
                counted[v] = true;
                ++size;
                lowest = std::min(lowest, eccentricity(v));
                highest = std::max(highest, eccentricity(v));
            }
        add(size, lowest, highest);
    }
    std::vector<int> queue;
    for (std::size_t first = 0; first < n; ++first) {
        if (counted[first]) continue;
        queue.assign(1, static_cast<int>(first));
        counted[first] = true;
        int lowest = eccentricity(first);
        int highest = lowest;
        for (std::size_t head = 0; head < queue.size(); ++head)
            for (const int w : settled.vertices[static_cast<std::size_t>(queue[head])].adj)
                if (!counted[static_cast<std::size_t>(w)]) {
                    counted[static_cast<std::size_t>(w)] = true;
                    queue.push_back(w);
                    lowest = std::min(lowest, eccentricity(static_cast<std::size_t>(w)));
                    highest = std::max(highest, eccentricity(static_cast<std::size_t>(w)));
                }
        add(static_cast<std::int64_t>(queue.size()), lowest, highest);
    }
    return facts;
}

}  // namespace ecc
