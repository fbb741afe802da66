// The run: outputs opened, the path line, the timed loading with its counts line (and a
// note on standard error when each line was read as one edge from its columns), the
// largest component taken out when asked, the timed landmark phase and refinement, the
// radius and diameter, a note on isolated vertices, and then the eccentricity table and
// the picture. Times are processor time, or wall-clock time with --time wall; taking out
// the component counts as computing, since it is done only so that less is computed.
// The engine is reached through the public interface alone.
#include "run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include <ecc/ecc.h>

#include "output_file.h"
#include "plot.h"
#include "progress.h"
#include "result_target.h"
#include "run_notes.h"
#include "stopwatch.h"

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

// Only a vertex without neighbours has eccentricity 0.
std::int64_t isolated_vertices(const result& computed) {
    return static_cast<std::int64_t>(std::count(computed.eccentricity.begin(), computed.eccentricity.end(), 0));
}

// ids[i] is the file's id (or label) of vertex i, ascending; empty when they are the same.
void write_table(buffered_writer& out, const result& computed) {
    const std::vector<std::int64_t>& ids = computed.vertex_ids;
    out.put("vertex\teccentricity\n");
    for (std::size_t v = 0; v < computed.eccentricity.size(); ++v) {
        out.put_number(ids.empty() ? static_cast<std::int64_t>(v) : ids[v]);
        out.put('\t');
        out.put_number(computed.eccentricity[v]);
        out.put('\n');
    }
}

// A graph refused for the vertices its unnamed ids make is told how to do without them.
input_graph read_refusing_with_hint(const std::string& path, const read_options& reading) {
    try {
        return input_graph::read(path, reading);
    } catch (const memory_error& refusal) {
        if (!refusal.ids_unnamed()) throw;
        throw memory_error(refusal.with_relabel_hint("--relabel"));
    }
}

}  // namespace

void run(const options& chosen) {
    progress_display progress;
    result_target table(chosen.output);
    result_target picture(chosen.plot);
    const std::string path = chosen.input_path();
    const std::string source = chosen.source_name();
    progress.clear();
    std::cout << path << std::endl;
    check_output();

    const stopwatch load_start(chosen.time);
    if (std::puts("loading graph ...") == EOF) throw output_error::from_errno();
    read_options reading;
    reading.relabel = chosen.relabel;
    reading.on_progress = progress.listener();
    input_graph graph = read_refusing_with_hint(path, reading);
    progress.clear();
    if (graph.columns() != 0) write_to_stderr(columns_note("ecc", source, graph.columns()));
    std::cout << "The number of vertices is " << graph.vertex_count() << " and the number of edges is "
              << graph.edge_count() << std::endl;
    check_output();
    progress.clear();
    write_elapsed("loading graph time = ", load_start);
    if (graph.vertex_count() == 0) throw input_error(source + " holds no edges");
    const std::int64_t file_vertices = graph.vertex_count();
    const std::int64_t file_edges = graph.edge_count();

    const stopwatch compute_start(chosen.time);
    compute_options asked;
    asked.method = chosen.method;
    asked.threads = chosen.threads;
    asked.largest_component = chosen.largest_component;
    asked.on_progress = progress.listener();
    // Given up: the whole graph and its largest component are never held together.
    const result computed = compute(std::move(graph), asked);
    if (chosen.largest_component) {
        progress.clear();
        write_to_stderr("ecc: largest component: " + std::to_string(computed.vertex_count) + " vertices, " +
                        std::to_string(computed.edge_count) + " edges\n");
    }
    const int r = computed.radius;
    const int d = computed.diameter;
    progress.clear();
    std::cout << "r = " << r << ", d = " << d << std::endl;
    check_output();
    write_elapsed("The time to calculate the ecc is ", compute_start);
    if (const std::string note = chosen.largest_component ? "" : isolated_note("ecc", isolated_vertices(computed), computed.vertex_count); !note.empty()) {
        progress.clear();
        write_to_stderr(note);
    }

    table.write([&](buffered_writer& out) { write_table(out, computed); });
    picture.write([&](buffered_writer& out) {
        eccentricity_distribution shown;
        shown.data_set = chosen.data_set_name();
        shown.vertices = computed.vertex_count;
        shown.edges = computed.edge_count;
        shown.component_only = chosen.largest_component;
        shown.file_vertices = file_vertices;
        shown.file_edges = file_edges;
        shown.counts.assign(static_cast<std::size_t>(d) + 1, 0);
        // Only a vertex without neighbours has eccentricity 0.
        for (const int e : computed.eccentricity) {
            if (e == 0)
                ++shown.isolated;
            else
                ++shown.counts[static_cast<std::size_t>(e)];
        }
        shown.radius = r;
        shown.diameter = d;
        out.put(distribution_svg(shown));
    });
}

}  // namespace ecc
