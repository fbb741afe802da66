// The distributed run, on the library's public interface and its process group. The
// input is read once, by the first process, so that a cluster needs no shared file
// system; the others receive the pairs as read (8 bytes a pair) and each process builds
// the graph itself, renumbering included, which costs it what it costs the first. Every
// process that computes (computing_processes.h) shares the rounds of one compute(), every
// eccentricity or with --extremes or --vertices r and d alone, so the largest component,
// the radius and the diameter are found alike everywhere, and only the first writes
// anything: the same lines, notes and files as ecc (run_parts.h). The --vertices list is
// read, checked and computed by the first process alone, as it is small beside the
// graph; the others wait for it in the computation that follows. A weighted graph
// (--weighted) is computed by the first process alone, whatever the job, as its rounds
// are not shared; the others sit out as they do for a small graph.
#include "run_mpi.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include <ecc/distributed.h>
#include <ecc/ecc.h>

#include "computing_processes.h"
#include "run.h"
#include "run_notes.h"
#include "run_parts.h"
#include "stopwatch.h"
#include "vertex_list.h"

namespace ecc {

namespace {

void check_output() {
    if (!std::cout) throw output_error::from_errno();
}

// Processor time is summed over every process; wall-clock time is the first process's,
// since every process waits for the others at each step. Every process calls this, as
// the sum is a collective.
double seconds_since(const stopwatch& start, options::timing kind, mpi_distribution& world) {
    const double mine = start.seconds();
    const double summed = world.sum_at_first(kind == options::timing::processor ? mine : 0.0);
    return kind == options::timing::processor ? summed : mine;
}

std::string output_failure_message(const output_error& e) {
    return "cannot write " + (e.file.empty() ? std::string("standard output") : e.file) + ": " +
           std::strerror(e.error_number);
}

// What the first process tells the others once it has read the input.
struct input_header {
    std::int64_t failed = 0;
    std::int64_t vertex_count = 0;
    std::int64_t pairs = 0;
};

}  // namespace

int run_distributed(const options& chosen, const computing_policy& policy, mpi_distribution& job,
                    distributed_state& state) {
    const bool first = job.rank() == 0;
    std::optional<run_targets> targets;
    std::string failure;
    input_header header;
    const stopwatch load_start(chosen.time);
    edge_pairs read;
    std::optional<vertex_list> listed;
    if (first) {
        try {
            targets.emplace(chosen);
            if (!chosen.vertices.empty()) listed.emplace(read_vertex_list(chosen.vertices, chosen.relabel));
        } catch (const input_error& e) {
            failure = e.what() + input_hint(chosen);
        } catch (const output_error& e) {
            failure = output_failure_message(e);
        } catch (const std::bad_alloc&) {
            failure = "not enough memory";
        }
    }
    if (first && failure.empty()) {
        try {
            std::cout << chosen.input_path() << std::endl;
            check_output();
            if (std::puts("loading graph ...") == EOF) throw output_error::from_errno();
            read_options reading;
            reading.relabel = chosen.relabel;
            reading.weighted = chosen.weighted;
            read = edge_pairs::read(chosen.input_path(), reading);
            if (read.columns != 0) write_to_stderr(columns_note("ecc-mpi", chosen.source_name(), read.columns));
            header.vertex_count = read.vertex_count;
            header.pairs = static_cast<std::int64_t>(read.pairs.size());
        } catch (const input_error& e) {
            failure = with_relabel_hints(e, chosen.relabel) + input_hint(chosen);
        } catch (const output_error& e) {
            failure = output_failure_message(e);
        } catch (const std::bad_alloc&) {
            failure = "not enough memory";
        }
    }
    if (first) header.failed = failure.empty() ? 0 : 1;
    job.broadcast_patiently(&header, sizeof header, 0);
    if (header.failed != 0) {
        if (first) write_to_stderr("ecc-mpi: " + failure + "\n");
        return 1;
    }

    // A graph that runs on one thread in the plain program runs on one process here,
    // unless the user chose the processes. A weighted graph always does: its rounds are
    // not shared over processes, and a process that computed them too would only take
    // the first's cores.
    const bool alone = chosen.weighted || (policy.what == computing_policy::kind::free_cores &&
                                           header.vertex_count + header.pairs < smallest_shared_graph);
    const computing_choice choice =
        choose_computing(job.comm(), alone ? computing_policy{computing_policy::kind::first, 1} : policy);
    std::optional<mpi_distribution> part;
    if (choice.computing_count < choice.job_size) {
        state.some_sat_out = true;
        if (first && !alone) write_to_stderr(computing_note(choice, policy));
        MPI_Comm computing = MPI_COMM_NULL;
        MPI_Comm_split(job.comm(), choice.computing ? 0 : MPI_UNDEFINED, job.rank(), &computing);
        if (!choice.computing) return 0;
        part.emplace(computing);
    }
    mpi_distribution& world = part ? *part : job;

    // The pairs go out before any process builds its graph, so that every process builds
    // at once. A process without room for them is named by every process alike; one that
    // cannot build the graph says why itself.
    try {
        share(read, world);
    } catch (const memory_error& e) {
        if (first) write_to_stderr("ecc-mpi: " + std::string(e.what()) + "\n");
        return 1;
    }
    std::optional<input_graph> graph;
    try {
        graph.emplace(input_graph::from_edge_pairs(std::move(read)));
        if (first) {
            std::cout << counts_line(graph->vertex_count(), graph->edge_count()) << std::endl;
            check_output();
        }
    } catch (const input_error& e) {
        failure = with_relabel_hints(e, chosen.relabel);
    } catch (const output_error& e) {
        failure = output_failure_message(e);
    } catch (const std::bad_alloc&) {
        failure = "not enough memory";
    }
    if (world.max_of(failure.empty() ? 0 : 1) != 0) {
        if (!failure.empty()) {
            const std::string who =
                first ? "" : "process " + std::to_string(world.rank()) + " of " + std::to_string(world.size()) + ": ";
            write_to_stderr("ecc-mpi: " + who + failure + "\n");
        }
        return 1;
    }

    if (first) std::cout << "loading graph time = ";
    const double load_seconds = seconds_since(load_start, chosen.time, world);
    if (first) {
        std::cout << load_seconds << " sec" << std::endl;
        check_output();
    }
    if (graph->vertex_count() == 0) {
        if (first) write_to_stderr("ecc-mpi: " + chosen.source_name() + " holds no edges\n");
        return 1;
    }
    const std::int64_t file_vertices = graph->vertex_count();
    const std::int64_t file_edges = graph->edge_count();

    const stopwatch compute_start(chosen.time);
    compute_options asked = compute_options_for(chosen);
    // Counted as the graph was built: r and d alone need nothing more to say it.
    const std::int64_t isolated = graph->isolated_count();
    // The list first, as in ecc: an id the graph lacks ends the run before r and d are
    // sought.
    result listed_found;
    if (first && listed) {
        try {
            if (!graph->relabelled()) check_in_graph(*listed, graph->vertex_count());
            listed_found = compute_listed(*graph, *listed, asked);
        } catch (const input_error& e) {
            failure = e.what();
        } catch (const std::bad_alloc&) {
            failure = "not enough memory";
        }
    }
    if (!chosen.vertices.empty() && world.max_of(failure.empty() ? 0 : 1) != 0) {
        if (first) write_to_stderr("ecc-mpi: " + failure + "\n");
        return 1;
    }
    asked.group = &world;
    // Given up: the whole graph and its largest component are never held together.
    const result computed = compute(std::move(*graph), asked);
    if (first) {
        if (const std::string note = component_note("ecc-mpi", computed, chosen); !note.empty()) write_to_stderr(note);
        const std::int64_t r = computed.weighted ? computed.distance_radius : computed.radius;
        const std::int64_t d = computed.weighted ? computed.distance_diameter : computed.diameter;
        std::cout << "r = " << eccentricity_text(computed, r) << ", d = " << eccentricity_text(computed, d)
                  << std::endl;
        check_output();
        std::cout << "The time to calculate the ecc is ";
    }
    const double compute_seconds = seconds_since(compute_start, chosen.time, world);
    state.collectives_over = true;
    if (!first) return 0;
    std::cout << compute_seconds << " sec" << std::endl;
    check_output();
    if (!chosen.largest_component)
        if (const std::string note = isolated_note("ecc-mpi", isolated, computed.vertex_count); !note.empty())
            write_to_stderr(note);
    write_results(*targets, computed, chosen, file_vertices, file_edges, listed ? &*listed : nullptr, &listed_found);
    return 0;
}

}  // namespace ecc
