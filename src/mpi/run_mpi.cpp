// The distributed run. The input is read once, by the first process, so that a cluster
// needs no shared file system; the others receive the pairs as read (8 bytes a pair)
// and build the graph themselves, which costs them what building it costs the first.
// Every process that computes (computing_processes.h) computes every eccentricity, so
// the largest component, the radius and the diameter are found alike everywhere, and
// only the first writes anything.
#include "run_mpi.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "component.h"
#include "computing_processes.h"
#include "engine_method.h"
#include "graph/graph.h"
#include "input/error.h"
#include "input/renumber.h"
#include "output_file.h"
#include "plot.h"
#include "result_target.h"
#include "run.h"
#include "run_notes.h"
#include "stopwatch.h"
#include "vertex_list.h"

namespace ecc {

namespace {

constexpr int landmarks_wanted = 10;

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

// The rows in the file's ids, ascending: ids maps the computed graph's vertices to the
// loaded graph's (empty: the same), old_id the loaded graph's to the file's (empty: not
// renumbered).
void write_table(buffered_writer& out, const Graph& graph, const std::vector<int>& ids, const std::vector<int>& old_id) {
    std::vector<std::pair<int, int>> rows;  // (id, eccentricity)
    rows.reserve(graph.vertices.size());
    for (std::size_t v = 0; v < graph.vertices.size(); ++v) {
        const int loaded = ids.empty() ? static_cast<int>(v) : ids[v];
        rows.emplace_back(old_id.empty() ? loaded : old_id[static_cast<std::size_t>(loaded)], graph.vertices[v].ecc_lower);
    }
    if (!old_id.empty()) std::sort(rows.begin(), rows.end());
    out.put("vertex\teccentricity\n");
    for (const auto& [id, eccentricity] : rows) {
        out.put_number(id);
        out.put('\t');
        out.put_number(eccentricity);
        out.put('\n');
    }
}

// The ids of graph's vertices whose eccentricity is value, in the file's ids ascending;
// ids and old_id as for the table.
std::vector<std::int64_t> ids_at(const Graph& graph, int value, const std::vector<int>& ids, const std::vector<int>& old_id) {
    std::vector<std::int64_t> found;
    for (std::size_t v = 0; v < graph.vertices.size(); ++v) {
        if (graph.vertices[v].ecc_lower != value) continue;
        const int loaded = ids.empty() ? static_cast<int>(v) : ids[v];
        found.push_back(old_id.empty() ? loaded : old_id[static_cast<std::size_t>(loaded)]);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// What the first process tells the others once it has read the input.
struct input_header {
    std::int64_t failed = 0;
    std::int64_t vertex_num = 0;
    std::int64_t pairs = 0;
    std::int64_t renumbered = 0;
};

}  // namespace

int run_distributed(const options& chosen, const computing_policy& policy, mpi_distribution& job,
                    distributed_state& state) {
    const bool first = job.rank() == 0;
    std::optional<result_target> table;
    std::optional<result_target> picture;
    std::optional<result_target> centre;
    std::optional<result_target> rim;
    std::optional<Graph> graph;
    std::string failure;
    input_header header;
    std::vector<int> old_id;  // the file's id of each vertex, when renumbered
    const stopwatch load_start(chosen.time);
    edge_list list;
    if (first) {
        try {
            table.emplace(chosen.output);
            picture.emplace(chosen.plot);
            centre.emplace(chosen.center);
            rim.emplace(chosen.periphery);
            std::cout << chosen.input_path() << std::endl;
            check_output();
            if (std::puts("loading graph ...") == EOF) throw output_error::from_errno();
            list = chosen.input == "-" ? read_edge_list(STDIN_FILENO, chosen.source_name())
                                       : read_edge_list(chosen.input_path());
            if (list.columns != 0) write_to_stderr(columns_note("ecc-mpi", chosen.source_name(), list.columns));
            // Renumbered in search order where that pays, as the plain program is; checked
            // for room first, as the build itself would check.
            Graph::require_room_for(list.vertex_num, list.edges.size());
            if (renumbering_pays(list.vertex_num, list.edges)) old_id = renumber_by_search(list);
            header.vertex_num = list.vertex_num;
            header.pairs = static_cast<std::int64_t>(list.edges.size());
            header.renumbered = old_id.empty() ? 0 : 1;
        } catch (const input_error& e) {
            failure = e.what() + input_hint(chosen);
        } catch (const output_error& e) {
            failure = output_failure_message(e);
        } catch (const std::bad_alloc&) {
            failure = "not enough memory";
        }
        header.failed = failure.empty() ? 0 : 1;
    }
    job.broadcast_patiently(&header, sizeof header, 0);
    if (header.failed != 0) {
        if (first) write_to_stderr("ecc-mpi: " + failure + "\n");
        return 1;
    }

    // A graph that runs on one thread in the plain program runs on one process here,
    // unless the user chose the processes.
    const bool alone = policy.what == computing_policy::kind::free_cores &&
                       header.vertex_num + header.pairs < default_min_parallel_size;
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

    // The pairs go out before the first process builds its graph, so that every process
    // builds at once; a process that cannot build it says why.
    if (!first) {
        list.vertex_num = static_cast<int>(header.vertex_num);
        list.edges.resize(static_cast<std::size_t>(header.pairs));
    }
    world.broadcast(list.edges.data(), list.edges.size() * sizeof(list.edges[0]), 0);
    // Every process needs the file's ids where it picks the largest component: ties go to
    // the one holding the smallest of them.
    if (header.renumbered != 0 && chosen.largest_component) {
        old_id.resize(static_cast<std::size_t>(header.vertex_num));
        world.broadcast(old_id.data(), old_id.size() * sizeof(int), 0);
    }
    try {
        std::ostringstream unused_counts;
        graph.emplace(Graph::from_edges(std::move(list), first ? static_cast<std::ostream&>(std::cout) : unused_counts));
        if (first) check_output();
    } catch (const input_error& e) {
        failure = e.what();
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
    if (graph->vertex_num == 0) {
        if (first) write_to_stderr("ecc-mpi: " + chosen.source_name() + " holds no edges\n");
        return 1;
    }
    const std::int64_t file_vertices = graph->vertex_num;
    const std::int64_t file_edges = graph->edge_count();

    const stopwatch compute_start(chosen.time);
    std::vector<int> ids;
    if (chosen.largest_component) {
        component_graph part = largest_component(*graph, {}, old_id);
        graph.reset();
        ids = std::move(part.ids);
        std::ostringstream unused_counts;
        graph.emplace(Graph::from_edges(std::move(part.list), unused_counts));
        if (first)
            write_to_stderr("ecc-mpi: largest component: " + std::to_string(ids.size()) + " vertices, " +
                            std::to_string(part.edges) + " edges\n");
    }
    Graph& g = *graph;
    g.set_method(engine_method(chosen.method));
    // Every process must make the same choices, and some depend on the thread count:
    // --threads 0 means the fewest cores any process may run on.
    const int threads = static_cast<int>(chosen.threads == 0 ? available_cores() : chosen.threads);
    g.set_threads(static_cast<unsigned>(world.min_of(threads)));
    if (world.size() > 1) g.set_distribution(&world);
    g.create_landmark(std::min(landmarks_wanted, g.vertex_num));
    g.compute_ecc();
    int r = unbounded;
    int d = 0;
    for (const Vertex& v : g.vertices) {
        r = std::min(r, v.ecc_lower);
        d = std::max(d, v.ecc_lower);
    }
    if (first) {
        std::cout << "r = " << r << ", d = " << d << std::endl;
        check_output();
        std::cout << "The time to calculate the ecc is ";
    }
    const double compute_seconds = seconds_since(compute_start, chosen.time, world);
    state.collectives_over = true;
    if (!first) return 0;
    std::cout << compute_seconds << " sec" << std::endl;
    check_output();
    // Read while the landmark tables are still held.
    const component_facts components = components_of(g);
    const auto isolated = static_cast<std::int64_t>(
        std::count_if(g.vertices.begin(), g.vertices.end(), [](const Vertex& v) { return v.adj.empty(); }));
    if (const std::string note = chosen.largest_component ? "" : isolated_note("ecc-mpi", isolated, g.vertex_num);
        !note.empty())
        write_to_stderr(note);

    table->write([&](buffered_writer& out) { write_table(out, g, ids, old_id); });
    picture->write([&](buffered_writer& out) {
        eccentricity_distribution shown;
        shown.data_set = chosen.data_set_name();
        shown.vertices = g.vertex_num;
        shown.edges = g.edge_count();
        shown.component_only = chosen.largest_component;
        shown.file_vertices = file_vertices;
        shown.file_edges = file_edges;
        shown.counts.assign(static_cast<std::size_t>(d) + 1, 0);
        for (const Vertex& v : g.vertices) {
            if (v.adj.empty())
                ++shown.isolated;
            else
                ++shown.counts[static_cast<std::size_t>(v.ecc_lower)];
        }
        shown.radius = r;
        shown.diameter = d;
        shown.components = components;
        out.put(distribution_svg(shown));
    });
    centre->write([&](buffered_writer& out) { write_vertex_column(out, ids_at(g, r, ids, old_id)); });
    rim->write([&](buffered_writer& out) { write_vertex_column(out, ids_at(g, d, ids, old_id)); });
    return 0;
}

}  // namespace ecc
