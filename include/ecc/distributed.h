// ecc over several processes: for a program that runs one computation on the processes
// of a job (an MPI job, say) and supplies their collectives, as ecc-mpi does.
//
//     // on every process of the group, rank 0 holding the file:
//     ecc::edge_pairs pairs;
//     if (group.rank() == 0) pairs = ecc::edge_pairs::read("web.txt");
//     ecc::share(pairs, group);
//     ecc::input_graph graph = ecc::input_graph::from_edge_pairs(std::move(pairs));
//     ecc::result r = ecc::compute(graph, {.threads = 4, .group = &group});
//
// Every process builds the same graph from the same pairs and computes every
// eccentricity. A weighted graph is computed whole by every process alike, the group
// unused; otherwise the parallel pieces of each step are shared among the processes, and
// after the step each takes what the others found, so that all of them go on from the
// same state. The results are those of a computation on one process, on every process,
// whatever the number of processes and threads.
//
// The library holds no communication of its own and depends on none: the group's
// collectives are the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <ecc/ecc.h>

namespace ecc {

// The processes that share one computation. Every operation is collective: every
// process calls it, in the same order, with arrays of the same length (gather_each's
// may differ). The library calls them only from the thread that called it, never from
// one of its workers. An operation that fails may throw; the computation then ends on
// that process with that exception, and the others are left waiting in their next
// operation: ending them is the caller's (ecc-mpi ends the job).
class process_group {
public:
    virtual ~process_group() = default;

    virtual int rank() const = 0;  // this process, 0 .. size() - 1
    virtual int size() const = 0;

    // Element by element over every process: the largest, the sum.
    virtual void max_each(std::span<int> values) = 0;
    virtual void max_each(std::span<std::uint16_t> values) = 0;
    virtual void sum_each(std::span<std::int64_t> values) = 0;
    // Every process's values, one process after another in rank order, into all at
    // each; the lengths may differ between processes. False, with nothing gathered,
    // where they would be more than limit in all.
    virtual bool gather_each(std::span<const int> mine, std::size_t limit, std::vector<int>& all) = 0;
    // The owner's bytes into every other process's copy.
    virtual void broadcast(void* data, std::size_t bytes, int owner) = 0;
    // Whether every process passed the same value (the same answer at every process): a
    // check that the processes still make the same choices, so that a fault shows as an
    // error rather than as a job that hangs.
    virtual bool same_everywhere(std::int64_t value) = 0;
};

// Below this many vertices and pairs together compute() runs on one thread whatever
// options.threads asks, as more cost more than they gain: a group gains nothing there
// either, and a caller may as well compute on one process.
inline constexpr std::int64_t smallest_shared_graph = 200000;

// The pairs of an edge-list file as read, before a graph is built from them: what one
// process reads and hands to the others, so that only it needs the file.
struct edge_pairs {
    std::vector<std::pair<int, int>> pairs;  // in the file's order, repeats and self-pairs kept
    std::int64_t vertex_count = 0;           // the largest id plus 1 (relabelled: the ids named); 0 without pairs
    int columns = 0;                         // as input_graph::columns()
    // Read relabelled (read_options::relabel): the pairs name the ids by rank, and these
    // are the ids, the label of each vertex, ascending; empty otherwise.
    bool relabelled = false;
    std::vector<std::int64_t> labels;
    // Read weighted (read_options::weighted): the weight of each pair, in units of
    // 10^-decimals, as read; empty otherwise.
    bool weighted = false;
    std::vector<std::int64_t> weights;
    int decimals = 0;

    // The file as input_graph::read() reads it, with the same messages.
    static edge_pairs read(const std::string& path, const progress_callback& on_progress = {});
    static edge_pairs read(const std::string& path, const read_options& options);
};

// Collective over group: the owner's pairs, vertex count, columns, labels and weights
// into every other process's, which hold nothing else afterwards (8 bytes a pair go to
// each, 8 more a weighted pair, and 8 a label). Throws memory_error where a process has
// no room for them, with nothing sent to it.
void share(edge_pairs& pairs, process_group& group, int owner = 0);

}  // namespace ecc
