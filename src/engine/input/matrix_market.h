// MatrixMarket coordinate files, as the SuiteSparse collection ships graphs: a banner
// "%%MatrixMarket matrix coordinate FIELD SYMMETRY", '%' comment lines, a size line
// "rows columns entries", then one entry a line, "row column" and the field's values,
// indices from 1. Each entry is one edge between row - 1 and column - 1 (a diagonal
// entry a self-pair), in file order, values ignored; the rows are the vertices, so
// vertices no entry names still exist. A symmetric (skew-symmetric, hermitian) file
// lists each edge once, and that is what is read; a general one is read as it lists
// its entries, both directions of an edge being two pairs. Every field is read: pattern
// (no value), integer, real (one), complex (two). Refused, with the reason: a dense
// "array" file, a matrix that is not square (rows and columns are not one vertex set),
// and an entry count, an index or a number of values on a line that disagree with the
// size line or the field. The parser (edge_list.h) reads the lines; this file holds
// what is particular to the format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ecc {

// Whether the first line of a text, from its first non-blank byte, is a MatrixMarket
// banner ("%%MatrixMarket" or "%MatrixMarket", in any case).
bool is_matrix_market_banner(std::string_view first_line);

struct matrix_market_banner {
    std::int64_t values_past_indices = 0;  // 0 pattern, 1 integer or real, 2 complex
    std::string entry_shape;               // the values of an entry line named, for messages
    std::string problem;                   // why the file is not read; empty when it is
};

matrix_market_banner read_matrix_market_banner(std::string_view first_line);

}  // namespace ecc
