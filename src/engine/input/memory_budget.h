// What the process may still take, and a refusal before an allocation that would not fit.
//
// The budget is the smallest of the headrooms that can be read: the machine's available
// memory (MemAvailable), the address-space limit less the address space already mapped
// (RLIMIT_AS, VmSize), the data limit less the data mapped (RLIMIT_DATA, VmData), and, at
// every level from the process's cgroup up to the root, that cgroup's limit less its
// usage (cgroup v2 memory.max and memory.current, v1 memory.limit_in_bytes and
// memory.usage_in_bytes). A headroom that cannot be read, or is unlimited, is left out;
// when none is left the budget is unknown.
//
// For the engine: before taking a working array whose size grows with the graph (per
// vertex, per pair, per thread), call require_memory with its bytes, built with
// bytes_for so that the arithmetic cannot wrap:
//
//     require_memory(bytes_for(threads, bytes_for(vertex_num, per_vertex_bytes)));
//
// Each call reads a handful of small kernel files (tens of microseconds): once per
// array, not once per search. Pass what is still to be taken, not what is already held:
// the readings already count that.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ecc {

// count * each, saturating at the largest value instead of wrapping: a saturated need
// never fits, which is the right answer for it.
constexpr std::uint64_t bytes_for(std::uint64_t count, std::uint64_t each) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    if (each != 0 && count > most / each) return most;
    return count * each;
}

// a + b, saturating likewise.
constexpr std::uint64_t bytes_plus(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return a > most - b ? most : a + b;
}

// One cgroup level's figures in bytes; either may be missing (unlimited, or unreadable).
struct cgroup_memory {
    std::optional<std::uint64_t> limit;
    std::optional<std::uint64_t> usage;
};

// The raw readings, in bytes, so that the arithmetic can be tested without the machine.
struct memory_readings {
    std::optional<std::uint64_t> available;            // MemAvailable
    std::optional<std::uint64_t> address_space_limit;  // RLIMIT_AS soft limit, missing when unlimited
    std::optional<std::uint64_t> address_space_used;   // VmSize
    std::optional<std::uint64_t> data_limit;           // RLIMIT_DATA soft limit, missing when unlimited
    std::optional<std::uint64_t> data_used;            // VmData
    std::vector<cgroup_memory> cgroups;                // the process's own cgroup first, then its parents
};

// The smallest headroom of the readings; a limit whose usage is missing (or the reverse)
// counts for nothing, a usage above its limit leaves 0. Missing when nothing is known.
std::optional<std::uint64_t> memory_left(const memory_readings& readings);

// This process's readings, now.
memory_readings read_memory_readings();

// memory_left(read_memory_readings()).
std::optional<std::uint64_t> memory_available();

// "not enough memory: this graph needs about X GiB, Y GiB available", or without the
// second figure when it is unknown. GiB are 2^30 bytes, shown with one decimal: the need
// rounded up and the headroom rounded down, so that a need just over the headroom never
// reads as equal to it and a need of a few bytes still shows as 0.1.
std::string not_enough_memory_message(std::uint64_t bytes_needed, std::optional<std::uint64_t> bytes_available);

// Throws memory_error (an input_error) with not_enough_memory_message when bytes_needed exceeds
// memory_left(readings). With nothing known, asks the allocator for bytes_needed once
// (address space only, given back at once) and refuses only when that fails.
void require_memory(std::uint64_t bytes_needed, const memory_readings& readings);
// The same against this process's readings, now; at most unchecked_bytes pass unread.
void require_memory(std::uint64_t bytes_needed);
// Whether bytes_needed fit in memory_available() (true when nothing is known); at most
// unchecked_bytes fit unread.
bool memory_fits(std::uint64_t bytes_needed);
// Reading the limits takes a fifth of a millisecond (the cgroup files, /proc's
// mountinfo and meminfo): a tenth of a small graph's whole run where each group and
// each pass of landmarks asks. A need this small is granted unread; should its
// allocation fail, that is told as "not enough memory" all the same.
inline constexpr std::uint64_t unchecked_bytes = std::uint64_t{16} << 20;

// The readers' parsers, on the files' text, for tests.
namespace memory_files {

// "KEY:   12345 kB" in /proc/meminfo or /proc/self/status, in bytes.
std::optional<std::uint64_t> kib_field(std::string_view text, std::string_view key);

// The number a cgroup memory file holds; missing for "max" or anything not a number.
std::optional<std::uint64_t> cgroup_value(std::string_view text);

// A directory of the process's memory cgroup, and which interface its files follow.
struct cgroup_dir {
    std::string path;
    bool v2 = true;
    bool operator==(const cgroup_dir&) const = default;
};

// From /proc/self/cgroup and /proc/self/mountinfo: the directories of the process's
// memory cgroup and of each parent up to the mounted root, the process's own first; v2
// levels before v1 levels when both are mounted.
std::vector<cgroup_dir> memory_cgroup_dirs(std::string_view proc_self_cgroup, std::string_view mountinfo);

}  // namespace memory_files

}  // namespace ecc
