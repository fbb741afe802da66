// The notes a run writes on standard error beside its six lines, which never change
// them: each a whole line, "" where there is nothing to say. program is the name the line
// starts with ("ecc", "ecc-mpi").
#pragma once

#include <cstdint>
#include <string>

#include <ecc/error.h>

namespace ecc {

// One write, so that the line arrives whole even beside another writer.
void write_to_stderr(const std::string& line);

// Said once when the lines were read as rows of columns rather than as pairs, since that
// reading is inferred from the file's shape.
std::string columns_note(const std::string& program, const std::string& source, int columns);

// Vertices without neighbours have eccentricity 0 and so make r 0, which surprises
// whoever did not know that their file leaves ids unused: the note says how many there
// are, and how to leave them out. "" when none or all are (then the counts line says it).
std::string isolated_note(const std::string& program, std::int64_t isolated, std::int64_t vertices);

// A refusal's message with what --relabel would do about it, where it would: leave out
// the vertices of ids no pair names (a memory_error that says so), or read an id past
// 2147483646 of 63 bits at most. The message itself otherwise, and always with relabel on.
std::string with_relabel_hints(const input_error& refusal, bool relabel);

}  // namespace ecc
