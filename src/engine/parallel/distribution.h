// Processes that share one run: each holds the same graph and the same bounds, takes
// its share of the pieces of every parallel step (piece i belongs to process i % size),
// and after the step joins what the others found, so that every process goes on from
// the same state and makes the same choices. The engine knows only this interface;
// the program that runs over several processes (src/mpi/) supplies it, and a Graph
// without one runs alone.
//
// Every operation is collective: every process calls it, in the same order, with
// arrays of the same length. Only the calling thread of the engine calls it, never a
// worker of its thread pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ecc {

class distribution {
public:
    virtual ~distribution() = default;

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
    // Whether every process passed the same value: a check that the processes still make
    // the same choices, so that a fault shows as an error rather than a job that hangs.
    virtual bool same_everywhere(std::int64_t value) = 0;

    bool holds(std::size_t piece) const { return static_cast<int>(piece % static_cast<std::size_t>(size())) == rank(); }
    int owner(std::size_t piece) const { return static_cast<int>(piece % static_cast<std::size_t>(size())); }
};

}  // namespace ecc
