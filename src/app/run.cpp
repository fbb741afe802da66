// The run: outputs opened and the --vertices list read, the path line, the timed loading
// with its counts line (and a note on standard error when each line was read as one
// edge from its columns), the largest component taken out when asked, the timed
// computation, the radius and diameter, a note on isolated vertices (counted as the graph
// is built), and then the eccentricity table, the picture, the center and the
// periphery. The computation settles every vertex, or with --extremes or --vertices only
// what r and d need (and then the listed vertices): its time counts all of that. Times are processor time, or
// wall-clock time with --time wall; taking out the component counts as computing,
// since it is done only so that less is computed. The engine is reached through the
// public interface alone.
#include "run.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include <ecc/ecc.h>

#include "progress.h"
#include "run_notes.h"
#include "run_parts.h"
#include "stopwatch.h"
#include "vertex_list.h"

namespace ecc {

namespace {

void check_output() {
    if (!std::cout) throw output_error::from_errno();
}

// The seconds go out only after the clock is read, the label already written.
void write_elapsed(const char* label, const stopwatch& since_start) {
    std::cout << label;
    const double seconds = since_start.seconds();
    std::cout << seconds << " sec" << std::endl;
    check_output();
}

// A graph refused for the vertices its unnamed ids make, or for an id past the plain
// range, is told how to do without them.
input_graph read_refusing_with_hint(const std::string& path, const read_options& reading) {
    try {
        return input_graph::read(path, reading);
    } catch (const memory_error& refusal) {
        throw memory_error(with_relabel_hints(refusal, reading.relabel));
    } catch (const input_error& refusal) {
        throw input_error(with_relabel_hints(refusal, reading.relabel));
    }
}

}  // namespace

void run(const options& chosen) {
    progress_display progress;
    run_targets targets(chosen);
    const std::optional<vertex_list> listed =
        chosen.vertices.empty() ? std::nullopt
                                : std::optional<vertex_list>(read_vertex_list(chosen.vertices, chosen.relabel));
    const std::string path = chosen.input_path();
    const std::string source = chosen.source_name();
    progress.clear();
    std::cout << path << std::endl;
    check_output();

    const stopwatch load_start(chosen.time);
    if (std::puts("loading graph ...") == EOF) throw output_error::from_errno();
    read_options reading;
    reading.relabel = chosen.relabel;
    reading.weighted = chosen.weighted;
    reading.on_progress = progress.listener();
    input_graph graph = read_refusing_with_hint(path, reading);
    progress.clear();
    if (graph.columns() != 0) write_to_stderr(columns_note("ecc", source, graph.columns()));
    std::cout << counts_line(graph.vertex_count(), graph.edge_count()) << std::endl;
    check_output();
    progress.clear();
    write_elapsed("loading graph time = ", load_start);
    if (graph.vertex_count() == 0) throw input_error(source + " holds no edges");
    const std::int64_t file_vertices = graph.vertex_count();
    const std::int64_t file_edges = graph.edge_count();

    if (listed && !graph.relabelled()) check_in_graph(*listed, graph.vertex_count());

    const stopwatch compute_start(chosen.time);
    compute_options asked = compute_options_for(chosen);
    asked.on_progress = progress.listener();
    // Counted as the graph was built: r and d alone need nothing more to say it.
    const std::int64_t isolated = graph.isolated_count();
    // The list first: an id outside the largest component ends the run before r and d
    // are sought. The graph is then given up, so that the whole graph and its largest
    // component are never held together.
    const result listed_found = listed ? compute_listed(graph, *listed, asked) : result();
    const result computed = compute(std::move(graph), asked);
    if (const std::string note = component_note("ecc", computed, chosen); !note.empty()) {
        progress.clear();
        write_to_stderr(note);
    }
    progress.clear();
    const std::int64_t r = computed.weighted ? computed.distance_radius : computed.radius;
    const std::int64_t d = computed.weighted ? computed.distance_diameter : computed.diameter;
    std::cout << "r = " << eccentricity_text(computed, r) << ", d = " << eccentricity_text(computed, d) << std::endl;
    check_output();
    write_elapsed("The time to calculate the ecc is ", compute_start);
    if (!chosen.largest_component)
        if (const std::string note = isolated_note("ecc", isolated, computed.vertex_count); !note.empty()) {
            progress.clear();
            write_to_stderr(note);
        }

    write_results(targets, computed, chosen, file_vertices, file_edges, listed ? &*listed : nullptr, &listed_found);
}

}  // namespace ecc
