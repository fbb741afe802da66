// One run of ecc-mpi, on every process of the job: the first process opens the outputs,
// prints the path, reads and checks the input and sends the pairs to the others; each
// builds the same graph, the engine's rounds are shared over all of them, and the first
// prints the six lines (times: processor time summed over every process and thread)
// and writes --output and --plot. Returns the exit status of a run that failed as
// every process agreed (a bad file: 1 everywhere, the message from the first process
// alone). An exception that leaves it is a fault of this process alone: once
// collectives_over is false the others may be waiting for it, and main ends the job.
#pragma once

#include "mpi_distribution.h"
#include "options.h"

namespace ecc {

struct distributed_state {
    bool collectives_over = false;
};

int run_distributed(const options& chosen, mpi_distribution& world, distributed_state& state);

}  // namespace ecc
