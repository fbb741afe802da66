// The library's process group (ecc/distributed.h) over an MPI communicator, and the few
// collective steps the distributed program needs beside it. MPI counts are ints, so
// every array is sent in pieces of at most 2^30 bytes: a graph of a billion pairs is
// 8 GB. Errors of MPI itself end the job through its default handler.
#pragma once

#include <mpi.h>

#include <cstdint>
#include <span>
#include <vector>

#include <ecc/distributed.h>

namespace ecc {

// Waits for a nonblocking collective; where asleep, sleeping a millisecond between looks,
// so as not to take a core from the processes that still work.
void wait_for(MPI_Request& request, bool asleep = true);

class mpi_distribution final : public process_group {
public:
    explicit mpi_distribution(MPI_Comm comm);

    MPI_Comm comm() const { return comm_; }
    int rank() const override { return rank_; }
    int size() const override { return size_; }
    void max_each(std::span<int> values) override;
    void max_each(std::span<std::uint16_t> values) override;
    void sum_each(std::span<std::int64_t> values) override;
    bool gather_each(std::span<const int> mine, std::size_t limit, std::vector<int>& all) override;
    void broadcast(void* data, std::size_t bytes, int owner) override;
    bool same_everywhere(std::int64_t value) override;

    // The same, but the processes that wait sleep between looks instead of spinning
    // (the others wait while the first reads the file, which may take minutes).
    void broadcast_patiently(void* data, std::size_t bytes, int owner);
    // The sum of every process's value, at the first process (0 elsewhere).
    double sum_at_first(double value);
    // The largest of every process's value, at every process.
    int max_of(int value);
    int min_of(int value);

private:
    MPI_Comm comm_;
    int rank_ = 0;
    int size_ = 1;
};

}  // namespace ecc
