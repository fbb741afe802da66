/*
 * Builds the lines a run adds on standard error and picks the hint that goes with a refused input.
 * The builders only return text; the caller prints it through write_to_stderr. The hint for a
 * large id rests on the exact wording of the range message, so rewording that message elsewhere
 * silently drops the hint.
 */
#include "run_notes.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace ecc {

void write_to_stderr(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stderr); }

std::string columns_note(const std::string& program, const std::string& source, int columns) {
    return program + ": " + source + ": every line holds " + std::to_string(columns) +
           " values; each line is read as one edge from its first two (the rest ignored)\n";
}

std::string isolated_note(const std::string& program, std::int64_t isolated, std::int64_t vertices) {
    if (isolated == 0 || isolated == vertices) return "";
    const bool one = isolated == 1;
    return program + ": " + std::to_string(isolated) + " of " + std::to_string(vertices) + " vertices " +
           (one ? "has" : "have") + " no neighbours (eccentricity 0, so r = 0); --largest-component leaves " +
           (one ? "it" : "them") + " out\n";
}

namespace {

// Whether message refuses an id past the plain range that --relabel would read: one of
// up to 63 bits, written as the parser shows it ("+", leading zeros, no more than 40 bytes).
bool refuses_a_label(const std::string& message) {
    static const std::string range = " is out of range (0 to 2147483646)";
    static const std::string named = "vertex id ";
    // Searched from the end, since a file name earlier in the message may hold the same words.
    const std::size_t at = message.rfind(named);
    if (!message.ends_with(range) || at == std::string::npos) return false;
    std::string_view id(message);
    id = id.substr(at + named.size(), message.size() - range.size() - at - named.size());
    if (id.starts_with('+')) id.remove_prefix(1);
    if (id.empty() || id.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // At least one digit stays: 007 becomes 7 and 000 becomes 0.
    id.remove_prefix(std::min(id.find_first_not_of('0'), id.size() - 1));
    static constexpr std::string_view largest = "9223372036854775807";
    // Without leading zeros, digit strings of equal length sort as their numbers do, so nothing is
    // converted and a long id cannot overflow.
    return id.size() < largest.size() || (id.size() == largest.size() && id <= largest);
}

}  // namespace

std::string with_relabel_hints(const input_error& refusal, bool relabel) {
    if (relabel) return refusal.what();
    if (const auto* memory = dynamic_cast<const memory_error*>(&refusal)) return memory->with_relabel_hint("--relabel");
    if (refuses_a_label(refusal.what())) return refusal.what() + std::string("; --relabel reads ids up to 9223372036854775807");
    return refusal.what();
}

}  // namespace ecc
