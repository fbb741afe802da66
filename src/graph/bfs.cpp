// Single-source breadth-first search. The working vectors live in the Graph and are
// reset entry by entry after each search, so a search costs time proportional to what
// its source reaches, never to vertex_num.
#include "graph.h"

namespace ecc {

Graph::search_space& Graph::workspace() {
    if (space_.dist.size() != static_cast<std::size_t>(vertex_num)) {
        space_.dist.assign(static_cast<std::size_t>(vertex_num), not_reached);
        space_.queue.assign(static_cast<std::size_t>(vertex_num), 0);
    }
    return space_;
}

std::size_t Graph::search_from(int source) {
    search_space& space = workspace();
    int* const dist = space.dist.data();
    int* const queue = space.queue.data();
    std::size_t head = 0;
    std::size_t tail = 0;
    queue[tail++] = source;
    dist[source] = 0;
    while (head < tail) {
        const int current = queue[head++];
        const int next_distance = dist[current] + 1;
        for (const int neighbour : vertices[static_cast<std::size_t>(current)].adj) {
            if (dist[neighbour] != not_reached) continue;
            dist[neighbour] = next_distance;
            queue[tail++] = neighbour;
        }
    }
    ++stats_.searches;
    return tail;
}

void Graph::clear_search(std::size_t reached) {
    for (std::size_t i = 0; i < reached; ++i) space_.dist[static_cast<std::size_t>(space_.queue[i])] = not_reached;
}

void Graph::BFS(int source, std::vector<int>& dist) {
    const std::size_t reached = search_from(source);
    for (std::size_t i = 0; i < reached; ++i) {
        const auto v = static_cast<std::size_t>(space_.queue[i]);
        dist[v] = space_.dist[v];
    }
    clear_search(reached);
}

}  // namespace ecc
