// The vertex ids of --vertices, read from a file, and the one-column lists --center and
// --periphery write. A list is one id a line, in the order wanted, repeats kept; '#' or
// '%' starts a comment, as in an edge list, blank lines are skipped, and a first line
// "vertex" is the header of a list this program wrote, so that one run's --center is
// the next one's --vertices.
// Every failure is an input_error naming the file and, where a line is at fault, its
// number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output_file.h"

namespace ecc {

struct vertex_list {
    std::string source;              // how messages name the file ("standard input" for "-")
    std::vector<std::int64_t> ids;   // in the file's order
    std::vector<std::int64_t> line;  // line[i]: the line ids[i] stands on
    // "FILE:LINE" of ids[i].
    std::string where(std::size_t i) const;
};

// Reads path ("-": standard input); ids are 0 to 2147483646, as in an edge list, or
// with labels (--relabel) 0 to 2^63 - 1.
vertex_list read_vertex_list(const std::string& path, bool labels = false);
// Parses text as the file source holds it.
vertex_list parse_vertex_list(const std::string& text, const std::string& source, bool labels = false);

// Throws for the first id that is no vertex of a graph of vertex_count vertices (ids,
// not labels: a relabelled graph's own check names them).
void check_in_graph(const vertex_list& list, std::int64_t vertex_count);

// "vertex", then one id a line.
void write_vertex_column(buffered_writer& out, const std::vector<std::int64_t>& ids);

}  // namespace ecc
