// The parts of a run that ecc and ecc-mpi share: the outputs, opened before any work;
// what the options ask of compute(); the listed vertices computed; the counts line's
// text and the note on the largest component; and what is written from the result
// beyond the six lines: the eccentricity table (--output), the picture (--plot), the
// center and the periphery.
#pragma once

#include <cstdint>
#include <string>

#include <ecc/ecc.h>

#include "options.h"
#include "result_target.h"
#include "vertex_list.h"

namespace ecc {

struct run_targets {
    explicit run_targets(const options& chosen)
        : table(chosen.output), picture(chosen.plot), centre(chosen.center), rim(chosen.periphery) {}
    result_target table;
    result_target picture;
    result_target centre;
    result_target rim;
};

// The method, the threads, the largest component, what is answered (r and d alone with
// --extremes or --vertices) and whether the center and the periphery are listed.
compute_options compute_options_for(const options& chosen);

// The listed vertices' eccentricities (compute() of the list's ids); an id the graph
// lacks is refused with the list's file and line.
result compute_listed(const input_graph& graph, const vertex_list& listed, const compute_options& asked);

// "The number of vertices is V and the number of edges is E", without its line's end.
std::string counts_line(std::int64_t vertices, std::int64_t edges);

// The note on the component computed, with --largest-component ("" without).
std::string component_note(const std::string& program, const result& computed, const options& chosen);
// r, d or an eccentricity as the six lines and the tables show it: hops as they are, a
// distance with the decimals it needs (format_distance).
std::string eccentricity_text(const result& computed, std::int64_t value);

// Every target the options named (the others are not written): the table of every
// vertex of computed, or with listed the listed vertices of listed_found in the list's
// order; the picture, with the file's counts beside a largest component's; the center
// and the periphery.
void write_results(run_targets& targets, const result& computed, const options& chosen, std::int64_t file_vertices,
                   std::int64_t file_edges, const vertex_list* listed = nullptr, const result* listed_found = nullptr);

}  // namespace ecc
