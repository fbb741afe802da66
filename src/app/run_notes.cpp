/*
 * Builds each note as text apart from sending it, so a caller can test for "" and erase its
 * progress line before writing.
 */
#include "run_notes.h"

#include <cstdio>

namespace ecc {

// Adds no newline: the line must end with its own.
void write_to_stderr(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stderr); }

std::string columns_note(const std::string& program, const std::string& source, int columns) {
    return program + ": " + source + ": every line holds " + std::to_string(columns) +
           " values; each line is read as one edge from its first two (the rest ignored)\n";
}

std::string isolated_note(const std::string& program, std::int64_t isolated, std::int64_t vertices) {
    // 0 of 10 and 10 of 10 both give ""; 1 of 10 gives "1 of 10 vertices has".
    if (isolated == 0 || isolated == vertices) return "";
    const bool one = isolated == 1;
    return program + ": " + std::to_string(isolated) + " of " + std::to_string(vertices) + " vertices " +
           (one ? "has" : "have") + " no neighbours (eccentricity 0, so r = 0); --largest-component leaves " +
           (one ? "it" : "them") + " out\n";
}

}  // namespace ecc
