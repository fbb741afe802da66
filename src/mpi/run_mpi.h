// One run of ecc-mpi, on every process of the job: the first process opens the outputs,
// reads the --vertices list, prints the path, reads and checks the input; the processes
// that compute (by policy) get the pairs, each builds the same graph, the engine's rounds
// are shared over them, and the first prints the six lines (times: processor time summed
// over every computing process and thread) and writes --output, --plot, --center and
// --periphery; the others return at once. Returns the exit status of a run that failed as
// every process agreed (a bad file: 1 everywhere, the message from the first process
// alone). An exception that leaves it is a fault of this process alone: once
// collectives_over is false the others may be waiting for it, and main ends the job.
#pragma once

#include "computing_processes.h"
#include "mpi_distribution.h"
#include "options.h"

namespace ecc {

struct distributed_state {
    bool collectives_over = false;
    // Some of the job's processes sat the run out (computing_processes.h): every process
    // then meets the others once more at the end.
    bool some_sat_out = false;
};

int run_distributed(const options& chosen, const computing_policy& policy, mpi_distribution& job,
                    distributed_state& state);

}  // namespace ecc
