// Processes that share one run: each holds the same graph and the same bounds, takes
// its share of the pieces of every parallel step (piece i belongs to process i % size),
// and after the step joins what the others found, so that every process goes on from
// the same state and makes the same choices. The engine knows only the public process
// group (ecc/distributed.h), which a caller of the library supplies (ecc-mpi over MPI),
// and a Graph without one runs alone.
//
// Every operation is collective; only the calling thread of the engine calls one, never
// a worker of its thread pool.
#pragma once

#include <cstddef>

#include <ecc/distributed.h>

namespace ecc {

using distribution = process_group;

inline int piece_owner(const distribution& shared, std::size_t piece) {
    return static_cast<int>(piece % static_cast<std::size_t>(shared.size()));
}
inline bool holds(const distribution& shared, std::size_t piece) { return piece_owner(shared, piece) == shared.rank(); }

}  // namespace ecc
