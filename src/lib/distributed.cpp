// The pairs handed from one process of a group to the others. The counts go first, so
// that every process can make room; a process without room is known to all before any
// pair is sent, so that the others do not wait for it in the broadcast.
#include <new>
#include <string>

#include <ecc/distributed.h>

#include "input/memory_budget.h"

namespace ecc {

namespace {

struct pairs_header {
    std::int64_t pairs = 0;
    std::int64_t vertex_count = 0;
    std::int64_t columns = 0;
    std::int64_t relabelled = 0;
    std::int64_t labels = 0;
    std::int64_t weighted = 0;
    std::int64_t weights = 0;
    std::int64_t decimals = 0;
};

// The pairs', labels' and weights' room, or false where this process has none.
bool make_room(edge_pairs& read, std::size_t count, std::size_t labels, std::size_t weights) {
    try {
        require_memory(bytes_plus(bytes_plus(bytes_for(count, sizeof(std::pair<int, int>)),
                                             bytes_for(labels, sizeof(std::int64_t))),
                                  bytes_for(weights, sizeof(std::int64_t))));
        read.pairs.resize(count);
        read.labels.resize(labels);
        read.weights.resize(weights);
        return true;
    } catch (const memory_error&) {
    } catch (const std::bad_alloc&) {
    }
    std::vector<std::pair<int, int>>().swap(read.pairs);
    std::vector<std::int64_t>().swap(read.labels);
    std::vector<std::int64_t>().swap(read.weights);
    return false;
}

}  // namespace

void share(edge_pairs& pairs, process_group& group, int owner) {
    const bool sending = group.rank() == owner;
    pairs_header header;
    if (sending)
        header = {static_cast<std::int64_t>(pairs.pairs.size()), pairs.vertex_count, pairs.columns,
                  pairs.relabelled ? 1 : 0, static_cast<std::int64_t>(pairs.labels.size()), pairs.weighted ? 1 : 0,
                  static_cast<std::int64_t>(pairs.weights.size()), pairs.decimals};
    group.broadcast(&header, sizeof header, owner);
    const int processes = group.size();
    // The first process without room, as processes - rank, so that the largest is the first.
    int short_of_room = 0;
    if (!sending && !make_room(pairs, static_cast<std::size_t>(header.pairs), static_cast<std::size_t>(header.labels),
                                static_cast<std::size_t>(header.weights)))
        short_of_room = processes - group.rank();
    group.max_each(std::span<int>(&short_of_room, 1));
    if (short_of_room != 0)
        throw memory_error("process " + std::to_string(processes - short_of_room) + " of " +
                           std::to_string(processes) + ": not enough memory for " + std::to_string(header.pairs) +
                           " pairs");
    group.broadcast(pairs.pairs.data(), pairs.pairs.size() * sizeof(std::pair<int, int>), owner);
    if (header.labels != 0) group.broadcast(pairs.labels.data(), pairs.labels.size() * sizeof(std::int64_t), owner);
    // As many as the owner holds: input_graph::from_edge_pairs refuses a count that is not the pairs'.
    if (header.weights != 0) group.broadcast(pairs.weights.data(), pairs.weights.size() * sizeof(std::int64_t), owner);
    pairs.vertex_count = header.vertex_count;
    pairs.columns = static_cast<int>(header.columns);
    pairs.relabelled = header.relabelled != 0;
    pairs.weighted = header.weighted != 0;
    pairs.decimals = static_cast<int>(header.decimals);
}

}  // namespace ecc
