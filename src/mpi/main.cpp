// Entry of ecc-mpi, run as mpirun -n R ecc-mpi [OPTIONS] NAME: the options of ecc,
// read by every process alike, so that a command line that cannot run ends each with
// status 2 and only the first says why; the first alone gives the notes on how the
// command line was taken (arguments ignored, options overridden). A fault of one process
// once the run is under way (memory, a broken output) is told on its standard error and
// ends the whole job, as the others would otherwise wait for it for ever; a process that
// dies is noticed by mpirun, which ends the others.
#include <mpi.h>

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include <ecc/error.h>

#include "computing_processes.h"
#include "mpi_distribution.h"
#include "options.h"
#include "run.h"
#include "run_mpi.h"
#include "version.h"

namespace {

void say(const std::string& message) {
    const std::string line = "ecc-mpi: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int report_failure(const std::string& message, int status = 1) {
    say(message);
    return status;
}

std::string failure_message(const std::exception_ptr& caught) {
    try {
        std::rethrow_exception(caught);
    } catch (const ecc::input_error& e) {
        return e.what();
    } catch (const ecc::output_error& e) {
        return "cannot write " + (e.file.empty() ? std::string("output") : e.file) + ": " + std::strerror(e.error_number);
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    } catch (const std::exception& e) {
        return e.what();
    }
}

// One run, on every process of the job, each of which ends here.
int compute(const ecc::options& chosen, const ecc::computing_policy& policy) {
    ecc::mpi_distribution job(MPI_COMM_WORLD);
    ecc::distributed_state state;
    int status = 0;
    try {
        status = ecc::run_distributed(chosen, policy, job, state);
    } catch (...) {
        const std::string message = failure_message(std::current_exception());
        if (state.collectives_over) {
            status = report_failure(message);
        } else {
            report_failure(job.rank() == 0 ? message
                                           : "process " + std::to_string(job.rank()) + " of " +
                                                 std::to_string(job.size()) + ": " + message);
            // The others may be inside a collective that waits for this process.
            MPI_Abort(MPI_COMM_WORLD, 1);
            return 1;
        }
    }
    return state.some_sat_out ? ecc::largest_status_at_end(MPI_COMM_WORLD, status) : status;
}

int run_job(int argc, char** argv) {
    int job_rank = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &job_rank);
    const bool first = job_rank == 0;
    if (argc < 2) {
        if (first) std::cerr << ecc::short_usage();
        return 2;
    }
    ecc::options chosen;
    try {
        chosen = ecc::parse_options(argc, argv);
    } catch (const ecc::usage_error& e) {
        return first ? report_failure(e.what(), 2) : 2;
    }
    if (chosen.what != ecc::options::action::run) {
        if (!first) return 0;
        if (chosen.what == ecc::options::action::help)
            std::cout << "Run as: mpirun -n PROCESSES ecc-mpi [OPTIONS] NAME, with the options of ecc.\n"
                         "Processes for which their machine has no free core sit the run out, as do all but\n"
                         "the first on a small graph; ECC_MPI_PROCESSES=all keeps every one, =N the first N\n"
                         "(mpirun -x ECC_MPI_PROCESSES=all).\n\n"
                      << ecc::help_text();
        else
            std::cout << "ecc-mpi " << ECC_VERSION << "\n";
        return std::cout ? 0 : report_failure("cannot write output: " + std::string(std::strerror(errno)));
    }
    if (first)
        for (const std::string& note : chosen.notes) say(note);
    const char* asked = std::getenv("ECC_MPI_PROCESSES");
    const std::optional<ecc::computing_policy> policy = ecc::parse_computing_policy(asked);
    if (!policy)
        return first ? report_failure("ECC_MPI_PROCESSES=" + std::string(asked) +
                                          ": expected free, all or a number of processes",
                                      2)
                     : 2;
    return compute(chosen, *policy);
}

// What mpirun tells each process it starts, read before MPI is: false where it says
// nothing, as when the program is started without it.
bool all_on_one_node() {
    const char* size = std::getenv("OMPI_COMM_WORLD_SIZE");
    const char* local = std::getenv("OMPI_COMM_WORLD_LOCAL_SIZE");
    return size != nullptr && local != nullptr && *size != '\0' && std::strcmp(size, local) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    // A process waiting in a collective gives its core away between looks rather than
    // spin on it (Open MPI; a setting the user made stands): on a machine whose other
    // jobs keep cores busy a spinning wait took a third more processor time, and wall-clock
    // too, from the processes it waits for (dblp-2010 on 8 processes: 33 s against 48 s).
    ::setenv("OMPI_MCA_mpi_yield_when_idle", "1", 0);
    if (all_on_one_node())
        // Where every process shares one machine they talk through shared memory, and the
        // layer for network fabrics (PSM, PSM2, OFI) only costs its start and its end: a
        // run on 8 processes began and ended 0.35 s sooner without it. A setting of the
        // user's stands.
        ::setenv("OMPI_MCA_pml", "^cm", 0);
    // The engine's threads never call MPI: only the thread that runs it does.
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    const int status = run_job(argc, argv);
    MPI_Finalize();
    return status;
}
