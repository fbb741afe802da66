// The parts of a run that ecc and ecc-mpi share: what the options ask of compute(), the
// counts line's text, the notes on the largest component and on isolated vertices, and
// what is written from the result beyond the six lines, the eccentricity table
// (--output) and the picture (--plot).
#pragma once

#include <cstdint>
#include <string>

#include <ecc/ecc.h>

#include "options.h"
#include "result_target.h"

namespace ecc {

// The method, the threads and the largest component the options chose.
compute_options compute_options_for(const options& chosen);

// "The number of vertices is V and the number of edges is E", without its line's end.
std::string counts_line(std::int64_t vertices, std::int64_t edges);

// The note on the component computed, with --largest-component ("" without).
std::string component_note(const std::string& program, const result& computed, const options& chosen);

// The note on vertices without neighbours for program ("" where there is none to give).
std::string isolated_note_of(const std::string& program, const result& computed, const options& chosen);

// The table and the picture, each where the options asked (nowhere: not written). The
// file's counts go into the picture's title when only its largest component was computed.
void write_results(result_target& table, result_target& picture, const result& computed, const options& chosen,
                   std::int64_t file_vertices, std::int64_t file_edges);

}  // namespace ecc
