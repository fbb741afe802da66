// Which of a job's processes compute. Every process of a round waits for the slowest,
// so a job with more processes than its machines have free cores runs at the pace of
// the ones that share a core: dblp-2010 took 3.3-3.5 s on 8 processes of 8 cores whose
// other jobs kept 4 busy, against 1.4-1.6 s on 4 processes and 1.8-2.3 s on one. By
// default each machine therefore keeps computing only as many of its processes as it
// has cores to spare, the first process always among them, and a graph the plain
// program runs on one thread is run by the first process alone; the others sleep until
// the job ends. The results are the same for any number of computing processes.
#pragma once

#include <mpi.h>

#include <optional>
#include <string>

namespace ecc {

// ECC_MPI_PROCESSES: "free" (or unset: as many a machine as it has free cores), "all",
// or a number N (the job's first N processes), the last two on any graph. nullopt: not
// one of these.
struct computing_policy {
    enum class kind { free_cores, all, first } what = kind::free_cores;
    int count = 0;  // for first
};
std::optional<computing_policy> parse_computing_policy(const char* text);

struct computing_choice {
    bool computing = true;  // this process
    int computing_count = 0;
    int job_size = 0;
};

// Collective over the job: every process learns whether it computes and how many do.
computing_choice choose_computing(MPI_Comm job, const computing_policy& policy);

// The note for standard error when some processes sit out ("" when all compute).
std::string computing_note(const computing_choice& choice, const computing_policy& policy);

// Collective over the job, at its end: the largest exit status of any process, waited
// for asleep, so that a process that sat out neither spins on a core the others need
// nor ends with a status other than theirs.
int largest_status_at_end(MPI_Comm job, int status);

}  // namespace ecc
