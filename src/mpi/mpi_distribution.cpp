// Collectives in pieces of at most 2^30 bytes, as MPI counts are ints.
#include "mpi_distribution.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace ecc {

namespace {

// Carries array reductions, a gather and broadcasts over one communicator, whose rank and size are
// read once in the constructor. Arrays are cut into pieces by their local length, so the processes
// must make the same calls in the same order with equal lengths; one with a shorter array could
// make fewer MPI calls and leave the others waiting. The gather builds on the sum and the
// broadcast, the patient broadcast on wait_for.
constexpr std::size_t piece_bytes = std::size_t{1} << 30;

template <typename T>
void all_reduce(std::span<T> values, MPI_Datatype type, MPI_Op op, MPI_Comm comm) {
    // For an int a piece is 2^30 / 4 = 268,435,456 values, so count fits the int it is cast to
    // below. An empty span makes no MPI call.
    constexpr std::size_t piece = piece_bytes / sizeof(T);
    for (std::size_t begin = 0; begin < values.size(); begin += piece) {
        const std::size_t count = std::min(piece, values.size() - begin);
        MPI_Allreduce(MPI_IN_PLACE, values.data() + begin, static_cast<int>(count), type, op, comm);
    }
}

}  // namespace

// The first look comes before the loop, so a collective that has already finished costs no sleep.
// When it completes, MPI_Test sets the caller's request to MPI_REQUEST_NULL.
void wait_for(MPI_Request& request, bool asleep) {
    int done = 0;
    MPI_Test(&request, &done, MPI_STATUS_IGNORE);
    while (!done) {
        if (asleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        MPI_Test(&request, &done, MPI_STATUS_IGNORE);
    }
}

mpi_distribution::mpi_distribution(MPI_Comm comm) : comm_(comm) {
    MPI_Comm_rank(comm_, &rank_);
    MPI_Comm_size(comm_, &size_);
}

void mpi_distribution::max_each(std::span<int> values) { all_reduce(values, MPI_INT, MPI_MAX, comm_); }

void mpi_distribution::max_each(std::span<std::uint16_t> values) {
    all_reduce(values, MPI_UINT16_T, MPI_MAX, comm_);
}

void mpi_distribution::sum_each(std::span<std::int64_t> values) {
    all_reduce(values, MPI_INT64_T, MPI_SUM, comm_);
}

bool mpi_distribution::gather_each(std::span<const int> mine, std::size_t limit, std::vector<int>& all) {
    const auto processes = static_cast<std::size_t>(size_);
    std::vector<std::int64_t> lengths(processes, 0);
    // Each process fills its own slot and leaves the rest zero, so the sum gives everyone the full
    // list: sizes 3 and 5 go in as {3, 0} and {0, 5} and come out as {3, 5}.
    lengths[static_cast<std::size_t>(rank_)] = static_cast<std::int64_t>(mine.size());
    sum_each(lengths);
    std::size_t total = 0;
    for (const std::int64_t length : lengths) total += static_cast<std::size_t>(length);
    // The lengths are now alike everywhere, so processes given the same limit turn back here
    // together, with all still untouched.
    if (total > limit) return false;
    all.resize(total);
    if (total <= static_cast<std::size_t>(INT_MAX)) {
        std::vector<int> counts(processes);
        std::vector<int> starts(processes);
        int start = 0;
        for (std::size_t p = 0; p < processes; ++p) {
            counts[p] = static_cast<int>(lengths[p]);
            starts[p] = start;
            start += counts[p];
        }
        MPI_Allgatherv(mine.data(), static_cast<int>(mine.size()), MPI_INT, all.data(), counts.data(), starts.data(),
                       MPI_INT, comm_);
        return true;
    }
    // Too many for one call's int offsets: each process's part in turn, in pieces.
    std::size_t at = 0;
    for (std::size_t p = 0; p < processes; ++p) {
        const auto length = static_cast<std::size_t>(lengths[p]);
        if (static_cast<int>(p) == rank_) std::copy(mine.begin(), mine.end(), all.begin() + static_cast<std::ptrdiff_t>(at));
        broadcast(all.data() + at, length * sizeof(int), static_cast<int>(p));
        at += length;
    }
    return true;
}

void mpi_distribution::broadcast(void* data, std::size_t bytes, int owner) {
    auto* at = static_cast<char*>(data);
    for (std::size_t begin = 0; begin < bytes; begin += piece_bytes) {
        const std::size_t count = std::min(piece_bytes, bytes - begin);
        MPI_Bcast(at + begin, static_cast<int>(count), MPI_BYTE, owner, comm_);
    }
}

bool mpi_distribution::same_everywhere(std::int64_t value) {
    // The maximum of the negated values is the negated minimum: 4 and 7 give {7, -4}, and 7 is not
    // 4.
    std::int64_t extremes[2] = {value, -value};
    MPI_Allreduce(MPI_IN_PLACE, extremes, 2, MPI_INT64_T, MPI_MAX, comm_);
    return extremes[0] == -extremes[1];
}

void mpi_distribution::broadcast_patiently(void* data, std::size_t bytes, int owner) {
    auto* at = static_cast<char*>(data);
    // Unlike broadcast, this makes one call even for zero bytes, so the others still wait for the
    // owner.
    for (std::size_t begin = 0; begin == 0 || begin < bytes; begin += piece_bytes) {
        const std::size_t count = std::min(piece_bytes, bytes - begin);
        MPI_Request request;
        MPI_Ibcast(at + begin, static_cast<int>(count), MPI_BYTE, owner, comm_, &request);
        wait_for(request, rank_ != owner);
        if (bytes == 0) break;
    }
}

double mpi_distribution::sum_at_first(double value) {
    double total = 0;
    MPI_Reduce(&value, &total, 1, MPI_DOUBLE, MPI_SUM, 0, comm_);
    return total;
}

int mpi_distribution::max_of(int value) {
    MPI_Allreduce(MPI_IN_PLACE, &value, 1, MPI_INT, MPI_MAX, comm_);
    return value;
}

int mpi_distribution::min_of(int value) {
    MPI_Allreduce(MPI_IN_PLACE, &value, 1, MPI_INT, MPI_MIN, comm_);
    return value;
}

}  // namespace ecc
