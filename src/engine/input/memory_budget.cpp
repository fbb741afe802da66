// Reading the limits from /proc and the cgroup files, and the arithmetic over them.
// Every reader gives up quietly: a file or field that is not there (another kernel, a
// sandbox hiding /sys) takes its limit out of the comparison instead of failing the run.
#include "input/memory_budget.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <new>

#include "input/error.h"

namespace ecc {

namespace {

constexpr std::uint64_t gib = std::uint64_t{1} << 30;

// Tenths of a GiB, up or down, in integers: bytes * 10 would wrap for the largest needs.
std::uint64_t tenths_of_gib(std::uint64_t bytes, bool round_up) {
    // One byte over 1 GiB gives whole = 10 and part = 10, and part / gib is 0. The remainder makes
    // it 11 tenths rounded up, 10 rounded down.
    const std::uint64_t whole = bytes / gib * 10;
    const std::uint64_t part = bytes % gib * 10;
    return whole + part / gib + (round_up && part % gib != 0 ? 1 : 0);
}

std::string gib_text(std::uint64_t tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// An empty result means there is nothing to compare, while 0 means the limit is already reached.
// Usage can exceed its limit, and the test keeps the unsigned subtraction from wrapping.
std::optional<std::uint64_t> headroom(std::optional<std::uint64_t> limit, std::optional<std::uint64_t> used) {
    if (!limit || !used) return std::nullopt;
    return *limit > *used ? *limit - *used : 0;
}

// An empty candidate changes nothing, so an unknown limit never counts as zero.
void keep_smallest(std::optional<std::uint64_t>& smallest, std::optional<std::uint64_t> candidate) {
    if (candidate && (!smallest || *candidate < *smallest)) smallest = candidate;
}

std::optional<std::string> file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Reads until the stream ends instead of asking for a size, since files under /proc report a
    // size of 0.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

// The soft limit is the one the kernel enforces. No limit and a failed call both give an empty
// result.
std::optional<std::uint64_t> soft_limit(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

// The whole of text as a decimal number, nothing else.
std::optional<std::uint64_t> parse_number(std::string_view text) {
    std::uint64_t value = 0;
    const char* const last = text.data() + text.size();
    // from_chars takes no blanks or sign for an unsigned type and reports a number too large for
    // 64 bits, so "max", "-1" and an overflowing value all give an empty result.
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error != std::errc() || text.empty() || end != last) return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Empty parts are kept: n separators give n + 1 parts, and an empty text gives one empty part. The
// parts are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// mountinfo writes a space, tab, newline or backslash in a path as three octal digits.
std::string unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t j) { return j < field.size() && field[j] >= '0' && field[j] <= '7'; };
        // The bounds test in octal lets a backslash near the end, or one without three octal
        // digits after it, be copied as it is.
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. Together with the loop's own step,
            // the jump below passes all four characters.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Compares whole items, so a longer name that merely contains the one sought does not match.
bool lists(std::string_view comma_separated, std::string_view item) {
    for (std::string_view part : split(comma_separated, ','))
        if (part == item) return true;
    return false;
}

struct cgroup_mount {
    std::string root;   // the cgroup the mount shows at its mount point
    std::string point;  // where it is mounted
};

// The mount of the v2 hierarchy, or of the v1 hierarchy holding the memory controller.
std::optional<cgroup_mount> find_mount(std::string_view mountinfo, bool v2) {
    for (std::string_view line : split(mountinfo, '\n')) {
        std::vector<std::string_view> fields;
        for (std::string_view field : split(line, ' '))
            if (!field.empty()) fields.push_back(field);
        // The number of optional fields before the "-" varies, so the type and super options are
        // found by counting from it. In "30 23 0:26 / /sys/fs/cgroup rw shared:9 - cgroup2 cgroup2
        // rw", dash[1] is the type and dash[3] the options, while the root and mount point stay at
        // fields 3 and 4.
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // Four elements from the dash on are needed for dash[3] to exist; this also skips the
        // empty line after the last newline.
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
        const std::string_view type = dash[1];
        const std::string_view super_options = dash[3];
        if (v2 ? type == "cgroup2" : type == "cgroup" && lists(super_options, "memory"))
            return cgroup_mount{unescaped(fields[3]), unescaped(fields[4])};
    }
    return std::nullopt;
}

// The process's cgroup path in the hierarchy wanted: "0::PATH" for v2, a line naming
// the memory controller for v1.
std::optional<std::string_view> cgroup_path(std::string_view proc_self_cgroup, bool v2) {
    for (std::string_view line : split(proc_self_cgroup, '\n')) {
        const std::size_t first = line.find(':');
        // Only the first two colons separate fields, so a colon inside the path stays in it.
        // "5:cpu,memory:/a:b" gives the path "/a:b".
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const bool wanted = v2 ? id == "0" && controllers.empty() : lists(controllers, "memory");
        if (wanted) return line.substr(second + 1);
    }
    return std::nullopt;
}

// Adds the process's own cgroup directory and each one above it up to the mount point, because a
// limit on any ancestor also binds the process.
void add_levels(std::vector<memory_files::cgroup_dir>& dirs, std::string_view proc_self_cgroup,
                std::string_view mountinfo, bool v2) {
    const auto path = cgroup_path(proc_self_cgroup, v2);
    const auto mount = find_mount(mountinfo, v2);
    if (!path || !mount) return;
    // The mount shows its root cgroup at its mount point; a process outside that
    // subtree (seen from another namespace) is measured at the mount point alone.
    std::string relative;
    // A root of "/" becomes empty so that stripping it leaves the path's leading slash in place.
    const std::string root = mount->root == "/" ? "" : mount->root;
    // The character after the root must be a slash, or a root of "/a" would also match the path
    // "/ab".
    if (path->substr(0, root.size()) == root && (path->size() == root.size() || (*path)[root.size()] == '/'))
        relative = std::string(path->substr(root.size()));
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    // With a mount at /sys/fs/cgroup and a relative path "/a/b", this adds /sys/fs/cgroup/a/b,
    // then /sys/fs/cgroup/a, then /sys/fs/cgroup.
    for (;;) {
        dirs.push_back({mount->point + relative, v2});
        if (relative.empty()) return;
        // A relative path that is not empty starts with a slash, so rfind finds one and each round
        // shortens the path.
        relative.erase(relative.rfind('/'));
    }
}

}  // namespace

// The tightest known limit decides: with 8 GiB available and a cgroup using 3 of its 4 GiB, 1 GiB
// is left. The result is empty only when no limit is known.
std::optional<std::uint64_t> memory_left(const memory_readings& readings) {
    std::optional<std::uint64_t> smallest = readings.available;
    keep_smallest(smallest, headroom(readings.address_space_limit, readings.address_space_used));
    keep_smallest(smallest, headroom(readings.data_limit, readings.data_used));
    for (const cgroup_memory& level : readings.cgroups) keep_smallest(smallest, headroom(level.limit, level.usage));
    return smallest;
}

memory_readings read_memory_readings() {
    memory_readings readings;
    if (const auto meminfo = file_text("/proc/meminfo"))
        readings.available = memory_files::kib_field(*meminfo, "MemAvailable");
    if (const auto status = file_text("/proc/self/status")) {
        // VmSize is what RLIMIT_AS counts and VmData what RLIMIT_DATA counts; memory_left relies
        // on this pairing.
        readings.address_space_used = memory_files::kib_field(*status, "VmSize");
        readings.data_used = memory_files::kib_field(*status, "VmData");
    }
    readings.address_space_limit = soft_limit(RLIMIT_AS);
    readings.data_limit = soft_limit(RLIMIT_DATA);
    const auto cgroup = file_text("/proc/self/cgroup");
    const auto mountinfo = file_text("/proc/self/mountinfo");
    // Both files are needed: one gives the process's path in the hierarchy, the other where that
    // hierarchy is mounted.
    if (cgroup && mountinfo) {
        for (const memory_files::cgroup_dir& dir : memory_files::memory_cgroup_dirs(*cgroup, *mountinfo)) {
            const std::string limit_file = dir.path + (dir.v2 ? "/memory.max" : "/memory.limit_in_bytes");
            const std::string usage_file = dir.path + (dir.v2 ? "/memory.current" : "/memory.usage_in_bytes");
            cgroup_memory level;
            if (const auto text = file_text(limit_file)) level.limit = memory_files::cgroup_value(*text);
            if (const auto text = file_text(usage_file)) level.usage = memory_files::cgroup_value(*text);
            // A level with a missing file, or with "max" as its limit, is still added; headroom
            // then leaves it out of the comparison.
            readings.cgroups.push_back(level);
        }
    }
    return readings;
}

std::optional<std::uint64_t> memory_available() { return memory_left(read_memory_readings()); }

// The need is rounded up and the memory available down, so a need above what is available also
// reads that way: 2 GiB and one byte against 2 GiB prints 2.1 and 2.0.
std::string not_enough_memory_message(std::uint64_t bytes_needed, std::optional<std::uint64_t> bytes_available) {
    std::string message = "not enough memory: this graph needs about " + gib_text(tenths_of_gib(bytes_needed, true)) + " GiB";
    if (bytes_available) message += ", " + gib_text(tenths_of_gib(*bytes_available, false)) + " GiB available";
    return message;
}

void require_memory(std::uint64_t bytes_needed, const memory_readings& readings) {
    const std::optional<std::uint64_t> left = memory_left(readings);
    if (left) {
        // A need equal to what is left passes.
        if (bytes_needed > *left) throw memory_error(not_enough_memory_message(bytes_needed, left));
        return;
    }
    // Nothing to compare with: the allocator's answer is the one left. Without throwing,
    // since under the sanitizers a failing throwing new aborts instead of raising bad_alloc.
    if (bytes_needed == 0) return;
    // The block is never written and is freed at once, so success reserves nothing for the
    // allocations that follow.
    void* const probe = ::operator new(static_cast<std::size_t>(bytes_needed), std::nothrow);
    if (probe == nullptr) throw memory_error(not_enough_memory_message(bytes_needed, std::nullopt));
    ::operator delete(probe);
}

void require_memory(std::uint64_t bytes_needed) {
    // Smaller needs skip the check, and with it the reading of the /proc and cgroup files.
    if (bytes_needed > unchecked_bytes) require_memory(bytes_needed, read_memory_readings());
}

// Answers without throwing. Unlike require_memory, it tries no allocation when no limit is known
// and simply says yes.
bool memory_fits(std::uint64_t bytes_needed) {
    if (bytes_needed <= unchecked_bytes) return true;
    const std::optional<std::uint64_t> available = memory_available();
    return !available || *available >= bytes_needed;
}

namespace memory_files {

std::optional<std::uint64_t> kib_field(std::string_view text, std::string_view key) {
    for (std::string_view line : split(text, '\n')) {
        // The colon must follow the key directly, so a longer field name starting with the key is
        // passed over. The length test comes first because it makes line[key.size()] valid.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') continue;
        std::string_view rest = trimmed(line.substr(key.size() + 1));
        // The first line with the key decides: without the " kB" unit its number is not used, and
        // no later line is tried.
        if (rest.size() < 3 || rest.substr(rest.size() - 3) != " kB") return std::nullopt;
        rest = trimmed(rest.substr(0, rest.size() - 3));
        const auto kib = parse_number(rest);
        if (!kib) return std::nullopt;
        return bytes_for(*kib, 1024);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> cgroup_value(std::string_view text) {
    // The kernel ends these files with a newline, which parse_number would refuse. A v2 limit of
    // "max" becomes empty, which means no limit.
    return parse_number(trimmed(text));
}

// Both hierarchies are tried because a system can mount v1 and v2 side by side, with the memory
// controller in either. One without a matching path and mount adds nothing.
std::vector<cgroup_dir> memory_cgroup_dirs(std::string_view proc_self_cgroup, std::string_view mountinfo) {
    std::vector<cgroup_dir> dirs;
    add_levels(dirs, proc_self_cgroup, mountinfo, true);
    add_levels(dirs, proc_self_cgroup, mountinfo, false);
    return dirs;
}

}  // namespace memory_files

}  // namespace ecc
