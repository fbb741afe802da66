// The run: outputs opened, the path line, the timed loading with its counts line (and a
// note on standard error when each line was read as one edge from its columns), the
// largest component taken out when asked, the timed landmark phase and refinement, the
// radius and diameter, a note on isolated vertices, and then the eccentricity table and
// the picture. Times are processor time, or wall-clock time with --time wall; taking out
// the component counts as computing, since it is done only so that less is computed.
// The engine is reached through the public interface alone.
#include "run.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include <ecc/ecc.h>

#include "progress.h"
#include "run_parts.h"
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
    input_graph graph = input_graph::read(path, progress.listener());
    progress.clear();
    if (graph.columns() != 0) write_to_stderr(columns_note("ecc", source, graph.columns()));
    std::cout << counts_line(graph.vertex_count(), graph.edge_count()) << std::endl;
    check_output();
    progress.clear();
    write_elapsed("loading graph time = ", load_start);
    if (graph.vertex_count() == 0) throw input_error(source + " holds no edges");
    const std::int64_t file_vertices = graph.vertex_count();
    const std::int64_t file_edges = graph.edge_count();

    const stopwatch compute_start(chosen.time);
    compute_options asked = compute_options_for(chosen);
    asked.on_progress = progress.listener();
    // Given up: the whole graph and its largest component are never held together.
    const result computed = compute(std::move(graph), asked);
    if (const std::string note = component_note("ecc", computed, chosen); !note.empty()) {
        progress.clear();
        write_to_stderr(note);
    }
    const int r = computed.radius;
    const int d = computed.diameter;
    progress.clear();
    std::cout << "r = " << r << ", d = " << d << std::endl;
    check_output();
    write_elapsed("The time to calculate the ecc is ", compute_start);
    if (const std::string note = isolated_note_of("ecc", computed, chosen); !note.empty()) {
        progress.clear();
        write_to_stderr(note);
    }
    write_results(table, picture, computed, chosen, file_vertices, file_edges);
}

}  // namespace ecc
