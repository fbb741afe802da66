#include "computing_processes.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "mpi_distribution.h"

namespace ecc {

namespace {

double clock_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The share of a core this thread gets while it and the machine's other processes
// each keep one busy: its processor time over the wall-clock time. The processes leave
// the barrier before this a few milliseconds apart on a busy machine, so each spins
// 30 ms and counts only the 20 in the middle, when all of them spin: enough for eight
// processes on four free cores to come out at four cores' worth within a tenth or two.
double share_of_a_core() {
    constexpr double lead = 0.005;
    constexpr double counted = 0.02;
    volatile unsigned work = 0;
    auto spin_until = [&](double end) {
        double wall = 0;
        while ((wall = clock_seconds(CLOCK_MONOTONIC)) < end)
            for (int i = 0; i < 1000; ++i) work = work + 1;
        return wall;
    };
    const double wall_from = spin_until(clock_seconds(CLOCK_MONOTONIC) + lead);
    const double processor_from = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
    const double wall_to = spin_until(wall_from + counted);
    const double share = (clock_seconds(CLOCK_THREAD_CPUTIME_ID) - processor_from) / (wall_to - wall_from);
    spin_until(wall_to + lead);
    return share;
}

void sum_asleep(double& value, MPI_Comm comm) {
    const double mine = value;
    MPI_Request request;
    MPI_Iallreduce(&mine, &value, 1, MPI_DOUBLE, MPI_SUM, comm, &request);
    wait_for(request);
}

// How many of a machine's processes compute, given the cores' worth they got together
// while each of them tried to use one.
int processes_to_keep(double summed_share, int processes) {
    // Where every process got about a core, all stay. Otherwise the whole cores' worth
    // they got, rounded down: a process that shares a core sets the pace of every round,
    // so one too many costs about half the run (dblp-2010, 4 free cores: 5 processes
    // 2.3-2.5 s, 4 processes 1.8 s), one too few a process's share.
    if (summed_share >= processes - 0.5) return processes;
    return std::clamp(static_cast<int>(std::floor(summed_share + 0.1)), 1, processes);
}

// Whether this process is among the ones its machine has free cores for.
bool computes_on_its_machine(MPI_Comm job) {
    int job_rank = 0;
    MPI_Comm_rank(job, &job_rank);
    MPI_Comm machine = MPI_COMM_NULL;
    MPI_Comm_split_type(job, MPI_COMM_TYPE_SHARED, job_rank, MPI_INFO_NULL, &machine);
    int local_rank = 0;
    int local_size = 1;
    MPI_Comm_rank(machine, &local_rank);
    MPI_Comm_size(machine, &local_size);
    // Until the ones kept each get about a core: a process that shares a core with
    // another job counts for part of one, and the others' jobs may take back some of what
    // they gave up while every process of this job asked.
    int keep = local_size;
    for (int tries = 0; tries < 3 && keep > 1; ++tries) {
        MPI_Barrier(machine);
        double share = local_rank < keep ? share_of_a_core() : 0.0;
        sum_asleep(share, machine);
        const int kept = processes_to_keep(share, keep);
        if (kept == keep) break;
        keep = kept;
    }
    MPI_Comm_free(&machine);
    // Local ranks follow the job's, so the job's first process is first on its machine.
    return local_rank < keep;
}

}  // namespace

std::optional<computing_policy> parse_computing_policy(const char* text) {
    if (text == nullptr || *text == '\0' || std::strcmp(text, "free") == 0) return computing_policy{};
    if (std::strcmp(text, "all") == 0) return computing_policy{computing_policy::kind::all, 0};
    char* end = nullptr;
    errno = 0;
    const long count = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || end == text || count < 1 || count > 1 << 30) return std::nullopt;
    return computing_policy{computing_policy::kind::first, static_cast<int>(count)};
}

computing_choice choose_computing(MPI_Comm job, const computing_policy& policy) {
    computing_choice choice;
    int job_rank = 0;
    MPI_Comm_rank(job, &job_rank);
    MPI_Comm_size(job, &choice.job_size);
    switch (policy.what) {
        case computing_policy::kind::all:
            choice.computing_count = choice.job_size;
            return choice;
        case computing_policy::kind::first:
            choice.computing = job_rank < policy.count;
            choice.computing_count = std::min(policy.count, choice.job_size);
            return choice;
        case computing_policy::kind::free_cores:
            break;
    }
    choice.computing = computes_on_its_machine(job);
    int count = choice.computing ? 1 : 0;
    MPI_Allreduce(MPI_IN_PLACE, &count, 1, MPI_INT, MPI_SUM, job);
    choice.computing_count = count;
    return choice;
}

std::string computing_note(const computing_choice& choice, const computing_policy& policy) {
    if (choice.computing_count >= choice.job_size) return "";
    const std::string counts =
        std::to_string(choice.computing_count) + " of " + std::to_string(choice.job_size) + " processes compute";
    if (policy.what == computing_policy::kind::first) return "ecc-mpi: " + counts + " (ECC_MPI_PROCESSES)\n";
    return "ecc-mpi: " + counts + ", as many as the free cores (ECC_MPI_PROCESSES=all keeps every one)\n";
}

int largest_status_at_end(MPI_Comm job, int status) {
    int largest = status;
    MPI_Request request;
    MPI_Iallreduce(&status, &largest, 1, MPI_INT, MPI_MAX, job, &request);
    wait_for(request);
    return largest;
}

}  // namespace ecc
