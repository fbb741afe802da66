#include "oracle.h"

#include <algorithm>
#include <queue>

namespace ecc::testing {

std::vector<int> naive_eccentricities(int vertex_num, const std::vector<std::pair<int, int>>& pairs) {
    std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(vertex_num));
    for (const auto& [u, v] : pairs) {
        neighbours[static_cast<std::size_t>(u)].push_back(v);
        neighbours[static_cast<std::size_t>(v)].push_back(u);
    }
    std::vector<int> ecc(static_cast<std::size_t>(vertex_num), 0);
    for (int s = 0; s < vertex_num; ++s) {
        std::vector<int> dist(static_cast<std::size_t>(vertex_num), -1);
        std::queue<int> queue;
        dist[static_cast<std::size_t>(s)] = 0;
        queue.push(s);
        int farthest = 0;
        while (!queue.empty()) {
            const int u = queue.front();
            queue.pop();
            farthest = std::max(farthest, dist[static_cast<std::size_t>(u)]);
            for (const int w : neighbours[static_cast<std::size_t>(u)]) {
                if (dist[static_cast<std::size_t>(w)] >= 0) continue;
                dist[static_cast<std::size_t>(w)] = dist[static_cast<std::size_t>(u)] + 1;
                queue.push(w);
            }
        }
        ecc[static_cast<std::size_t>(s)] = farthest;
    }
    return ecc;
}

}  // namespace ecc::testing
