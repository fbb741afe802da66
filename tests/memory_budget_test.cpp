// The memory budget: the smallest headroom of injected readings wins and unreadable ones
// drop out, the refusal's wording and rounding, the parsers of the kernel's files, and
// the loader refusing a graph before it builds anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graph/graph.h"
#include "input/error.h"
#include "input/memory_budget.h"
#include "under_asan.h"


namespace ecc {
namespace {

// Built on a 64-bit one so the shift is done in 64 bits. Sums such as 23 * gib go past what 32
// bits can hold.
constexpr std::uint64_t mib = std::uint64_t{1} << 20;
constexpr std::uint64_t gib = std::uint64_t{1} << 30;
// The ceiling of the byte arithmetic. A saturated size equals this value and so exceeds any
// smaller headroom, whereas a wrapped one could look tiny and pass.
constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

// The message input_error carries, or "" when nothing is thrown.
template <typename Call>
std::string refusal_of(Call call) {
    try {
        call();
    } catch (const input_error& e) {
        return e.what();
    }
    return "";
}

// The checks run while compiling, so a regression breaks the build, and both functions have to
// stay constexpr. Two cases pick products that wrap to exactly 0: 2^63 * 2 and 2^32 * 2^32 are
// both 2^64. The last one shows that a saturated product stays saturated when it goes on into a
// sum.
TEST(memory_arithmetic, saturates_instead_of_wrapping) {
    static_assert(bytes_for(3, 7) == 21);
    static_assert(bytes_for(0, most) == 0);
    static_assert(bytes_for(most, 0) == 0);
    static_assert(bytes_for(most / 2 + 1, 2) == most);
    static_assert(bytes_for(std::uint64_t{1} << 32, std::uint64_t{1} << 32) == most);
    static_assert(bytes_plus(2, 3) == 5);
    static_assert(bytes_plus(most, 1) == most);
    static_assert(bytes_plus(most - 1, 1) == most);
    static_assert(bytes_plus(bytes_for(most, 2), 0) == most);
}

// An empty left means that no source gave a usable figure, which is different from 0, where a
// limit is known and already used up.
struct left_case {
    const char* name;
    memory_readings readings;
    std::optional<std::uint64_t> left;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// left_case. Without it a failing case would be printed as raw bytes rather than by its name.
void PrintTo(const left_case& c, std::ostream* os) { *os << c.name; }

class memory_left_of : public ::testing::TestWithParam<left_case> {};

TEST_P(memory_left_of, the_smallest_headroom_read) {
    EXPECT_EQ(memory_left(GetParam().readings), GetParam().left);
}

// A machine with 20 GiB available unless a case says otherwise.
memory_readings machine(std::uint64_t available = 20 * gib) {
    // Starts with nothing read, so only what a case adds on top can lower the result below the
    // available figure.
    memory_readings r;
    r.available = available;
    return r;
}

// Takes the readings by value and returns them changed, so the helpers nest and one case can stack
// several limits. Either half of a pair may be left empty: a limit without its use, or a use
// without its limit, gives no headroom and must drop out.
memory_readings with_address_space(memory_readings r, std::optional<std::uint64_t> limit,
                                   std::optional<std::uint64_t> used) {
    r.address_space_limit = limit;
    r.address_space_used = used;
    return r;
}

memory_readings with_data(memory_readings r, std::optional<std::uint64_t> limit, std::optional<std::uint64_t> used) {
    r.data_limit = limit;
    r.data_used = used;
    return r;
}

// One entry per cgroup level, limit first and usage second. The process's own level is written
// first and its parents after it, though the smallest headroom wins wherever it stands.
memory_readings with_cgroups(memory_readings r, std::vector<cgroup_memory> levels) {
    r.cgroups = std::move(levels);
    return r;
}

// Each expected value is the minimum of limit minus use over the complete pairs, together with the
// available figure. In the last case these are 9 GiB available, 8 - 1 = 7 for address space, 10 -
// 2 = 8 for data and 40 - 33 GiB less 5 bytes for the cgroup, so the cgroup wins by 5 bytes.
// Overdrawn limits must give 0, since an unsigned subtraction would wrap to a huge headroom. The
// case names become test name suffixes, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    cases, memory_left_of,
    ::testing::Values(
        left_case{"nothing_known", memory_readings{}, std::nullopt},
        left_case{"available_alone", machine(), 20 * gib},
        left_case{"address_space_wins", with_address_space(machine(), 4 * gib, 1 * gib), 3 * gib},
        left_case{"available_wins_over_address_space", with_address_space(machine(2 * gib), 4 * gib, 1 * gib), 2 * gib},
        left_case{"address_space_alone", with_address_space(memory_readings{}, 4 * gib, 1 * gib), 3 * gib},
        left_case{"address_space_without_its_use", with_address_space(machine(), 4 * gib, std::nullopt), 20 * gib},
        left_case{"address_space_used_without_a_limit", with_address_space(machine(), std::nullopt, 1 * gib), 20 * gib},
        left_case{"address_space_overdrawn", with_address_space(machine(), 1 * gib, 2 * gib), 0},
        left_case{"data_limit_wins", with_data(with_address_space(machine(), 8 * gib, 1 * gib), 3 * gib, 2 * gib), 1 * gib},
        left_case{"data_limit_without_its_use", with_data(machine(), 1 * gib, std::nullopt), 20 * gib},
        left_case{"own_cgroup_wins", with_cgroups(machine(), {{6 * gib, 2 * gib}, {100 * gib, 10 * gib}}), 4 * gib},
        left_case{"parent_cgroup_wins", with_cgroups(machine(), {{6 * gib, 2 * gib}, {12 * gib, 11 * gib}}), 1 * gib},
        left_case{"unlimited_cgroup_levels_skipped",
                  with_cgroups(machine(), {{std::nullopt, 2 * gib}, {7 * gib, 2 * gib}, {std::nullopt, 30 * gib}}), 5 * gib},
        left_case{"cgroup_usage_unread", with_cgroups(machine(), {{1 * gib, std::nullopt}}), 20 * gib},
        left_case{"cgroup_overdrawn", with_cgroups(machine(), {{1 * gib, 1 * gib + 1}}), 0},
        left_case{"cgroup_alone", with_cgroups(memory_readings{}, {{5 * gib, 1 * gib}}), 4 * gib},
        left_case{"every_one_read_the_smallest_wins",
                  with_cgroups(with_data(with_address_space(machine(9 * gib), 8 * gib, 1 * gib), 10 * gib, 2 * gib),
                               {{40 * gib, 33 * gib + 5}}),
                  7 * gib - 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(memory_message, wording_and_rounding) {
    // Figures are in tenths of a GiB. The first need is about 3.28 and shows as 3.3, while 2042
    // MiB is about 1.994 and shows as 1.9. A tenth of a GiB is 107374182.4 bytes, so 107374183
    // rounds up to 0.2 and 107374182 down to 0.0. The rows near the 64-bit maximum catch rounding
    // that multiplies by ten first and wraps. With no headroom known, the message ends after the
    // need.
    const struct {
        std::uint64_t needed;
        std::optional<std::uint64_t> available;
        const char* message;
    } cases[] = {
        {3'522'097'344, 2 * gib - 6 * mib, "not enough memory: this graph needs about 3.3 GiB, 1.9 GiB available"},
        // The need rounds up and the headroom down, so just over never reads as equal.
        {2 * gib, 2 * gib - 1, "not enough memory: this graph needs about 2.0 GiB, 1.9 GiB available"},
        {2 * gib + 1, 2 * gib, "not enough memory: this graph needs about 2.1 GiB, 2.0 GiB available"},
        {1, 0, "not enough memory: this graph needs about 0.1 GiB, 0.0 GiB available"},
        {gib / 10 + 1, gib / 10, "not enough memory: this graph needs about 0.2 GiB, 0.0 GiB available"},
        {377'959'219'032, 23 * gib + gib / 2, "not enough memory: this graph needs about 352.1 GiB, 23.5 GiB available"},
        {most, most - 1, "not enough memory: this graph needs about 17179869184.0 GiB, 17179869183.9 GiB available"},
        {5 * gib, std::nullopt, "not enough memory: this graph needs about 5.0 GiB"},
    };
    for (const auto& c : cases) EXPECT_EQ(not_enough_memory_message(c.needed, c.available), c.message) << c.needed;
}

TEST(require_memory, refuses_only_what_does_not_fit_the_smallest_headroom) {
    // The headrooms are 20 GiB available, 4 - 1 = 3 for address space and 8 - 2 = 6 for the
    // cgroup, so 3 GiB decides. A need of exactly 3 GiB still passes and one byte more is refused.
    const memory_readings readings = with_cgroups(with_address_space(machine(), 4 * gib, 1 * gib), {{8 * gib, 2 * gib}});
    const struct {
        std::uint64_t needed;
        const char* refusal;
    } cases[] = {
        {0, ""},
        {3 * gib, ""},
        {3 * gib + 1, "not enough memory: this graph needs about 3.1 GiB, 3.0 GiB available"},
        {6 * gib, "not enough memory: this graph needs about 6.0 GiB, 3.0 GiB available"},
        {most, "not enough memory: this graph needs about 17179869184.0 GiB, 3.0 GiB available"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal_of([&] { require_memory(c.needed, readings); }), c.refusal) << c.needed;
}

// The working arrays of the engine go through the same call, with per-thread sizes.
TEST(require_memory, refuses_a_working_array_that_does_not_fit) {
    // Leaves 1.5 GiB. Two threads need 2 * 64 * 10,000,000 = 1.28e9 bytes, about 1.2 GiB, which
    // fits. Four need 2.56e9 bytes, about 2.38 GiB, which is refused and shown as 2.4.
    const memory_readings readings = with_address_space(machine(), 2 * gib, gib / 2);
    const std::uint64_t per_vertex = 64;
    const std::uint64_t vertices = 10'000'000;
    EXPECT_EQ(refusal_of([&] { require_memory(bytes_for(2, bytes_for(vertices, per_vertex)), readings); }), "");
    EXPECT_EQ(refusal_of([&] { require_memory(bytes_for(4, bytes_for(vertices, per_vertex)), readings); }),
              "not enough memory: this graph needs about 2.4 GiB, 1.5 GiB available");
}

TEST(require_memory, with_nothing_known_takes_what_the_allocator_gives) {
    EXPECT_EQ(refusal_of([] { require_memory(0, memory_readings{}); }), "");
    EXPECT_EQ(refusal_of([] { require_memory(mib, memory_readings{}); }), "");
}

// With no headroom to compare against, the refusal has to come from a failed allocation, and it
// must still arrive as an input_error in the usual wording. There is no available part, as there
// is no figure to quote. The need, 2^63 - 1 bytes, rounds up to 2^33 GiB.
TEST(require_memory, with_nothing_known_refuses_what_the_allocator_refuses) {
#ifdef ECC_TEST_UNDER_ASAN
    GTEST_SKIP() << "the address sanitizer aborts on an allocation this large instead of failing it";
#else
    EXPECT_EQ(refusal_of([] { require_memory(most / 2, memory_readings{}); }),
              "not enough memory: this graph needs about 8589934592.0 GiB");
#endif
}

TEST(require_memory, on_this_machine) {
    const memory_readings readings = read_memory_readings();
    if (!readings.available) GTEST_SKIP() << "no MemAvailable in /proc/meminfo here";
    ASSERT_TRUE(memory_available().has_value());
    // memory_available() takes its own readings after the ones above, so the two can differ. Other
    // limits can only pull the result below the available figure, and the extra GiB allows for
    // memory freed in between.
    EXPECT_LE(*memory_available(), *readings.available + gib) << "memory came free while reading, or a wrong figure";
    EXPECT_TRUE(readings.address_space_used.has_value());
    EXPECT_EQ(refusal_of([] { require_memory(mib); }), "");
    const std::string refusal = refusal_of([] { require_memory(most); });
    // rfind with position 0 matches only at the start, which makes this a prefix check. The
    // headroom after the comma depends on the machine and is left open.
    EXPECT_EQ(refusal.rfind("not enough memory: this graph needs about 17179869184.0 GiB, ", 0), 0u) << refusal;
}

TEST(memory_fits, small_needs_unread_and_large_ones_against_the_limits) {
    // These two come before the skip because they must hold even where no limit can be read. The
    // threshold itself still counts as small.
    EXPECT_TRUE(memory_fits(0));
    EXPECT_TRUE(memory_fits(unchecked_bytes));
    if (!memory_available()) GTEST_SKIP() << "no limits known here";
    // Past the threshold the limits are read: no machine has this much.
    EXPECT_FALSE(memory_fits(most));
}

TEST(memory_files, kib_fields) {
    const std::string meminfo =
        "MemTotal:       24678064 kB\nMemFree:        23000000 kB\nMemAvailable:   24268984 kB\nBuffers: 1 kB\n";
    const std::string status = "Name:\tecc\nVmPeak:\t    3892 kB\nVmSize:\t    3890 kB\nVmData:\t     424 kB\n";
    // The text members are references to the two strings above, which outlive the loop. A key must
    // match the whole name before the colon, so "Mem" finds neither MemTotal nor MemFree.
    const struct {
        const std::string& text;
        const char* key;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {meminfo, "MemAvailable", std::uint64_t{24268984} * 1024},
        {meminfo, "MemTotal", std::uint64_t{24678064} * 1024},
        {meminfo, "Mem", std::nullopt},
        {meminfo, "SwapFree", std::nullopt},
        {status, "VmSize", std::uint64_t{3890} * 1024},
        {status, "VmData", std::uint64_t{424} * 1024},
        {status, "Name", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(memory_files::kib_field(c.text, c.key), c.bytes) << c.key;
    // The first two rows are accepted: the final newline and the space after the colon are
    // optional. A number too long for 64 bits counts as unread, but 18014398509481984 is 2^54,
    // which fits, and only its product with 1024 reaches 2^64 and saturates. Unread must not
    // become 0, because a headroom of 0 would win as the smallest and refuse every graph.
    const struct {
        const char* text;
        std::optional<std::uint64_t> bytes;
    } malformed[] = {
        {"MemAvailable: 12 kB", std::uint64_t{12} * 1024},
        {"MemAvailable:12 kB\n", std::uint64_t{12} * 1024},
        {"MemAvailable: 12\n", std::nullopt},
        {"MemAvailable: 12 MB\n", std::nullopt},
        {"MemAvailable: x12 kB\n", std::nullopt},
        {"MemAvailable: 1 2 kB\n", std::nullopt},
        {"MemAvailable: -12 kB\n", std::nullopt},
        {"MemAvailable:  kB\n", std::nullopt},
        {"MemAvailable: 99999999999999999999 kB\n", std::nullopt},
        {"MemAvailable: 18014398509481984 kB\n", most},
        {"", std::nullopt},
    };
    for (const auto& c : malformed) EXPECT_EQ(memory_files::kib_field(c.text, "MemAvailable"), c.bytes) << c.text;
}

TEST(memory_files, cgroup_values) {
    // "max" is how cgroup v2 writes no limit, and it yields nothing, so that level is skipped. "0"
    // is a real value and stays apart from empty text. The third row, 2^63 - 4096, is kept as an
    // ordinary number; as a limit it leaves so much room that a smaller headroom decides.
    const struct {
        const char* text;
        std::optional<std::uint64_t> value;
    } cases[] = {
        {"536870912\n", 536870912},
        {"0\n", 0},
        {"9223372036854771712\n", 9223372036854771712u},
        {"max\n", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"12a\n", std::nullopt},
        {"-1\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(memory_files::cgroup_value(c.text), c.value) << c.text;
}

// The flag in each directory is true when it comes from a cgroup2 mount and false for a v1 memory
// mount. The vectors are compared whole, so the order counts too.
struct cgroup_dirs_case {
    const char* name;
    std::string proc_self_cgroup;
    std::string mountinfo;
    std::vector<memory_files::cgroup_dir> dirs;
};

void PrintTo(const cgroup_dirs_case& c, std::ostream* os) { *os << c.name; }

class cgroup_dirs : public ::testing::TestWithParam<cgroup_dirs_case> {};

TEST_P(cgroup_dirs, own_cgroup_first_then_its_parents) {
    EXPECT_EQ(memory_files::memory_cgroup_dirs(GetParam().proc_self_cgroup, GetParam().mountinfo), GetParam().dirs);
}

// The fourth field is the part of the hierarchy that is mounted and the fifth is where it is
// mounted. Optional fields such as shared:4 may stand before the lone "-", so the filesystem type
// can't be found by counting fields from the left.
const std::string v2_mount = "30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw\n";
const std::string other_mounts =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "24 22 0:5 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n";
// Two v1 hierarchies and a v2 one side by side. Only the options at the end of a v1 line tell that
// it carries the memory controller.
const std::string v1_mounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
// Only the memory line and the 0:: line matter here. They lead to /jobs/42 under the v1 memory
// mount and to the root of the unified mount.
const std::string v1_cgroup = "8:pids:/\n4:memory:/jobs/42\n1:cpu:/\n0::/\n";

// The mounted root is taken off the process's path and the rest is put on the mount point:
// /docker/abc/job below /docker/abc gives /sys/fs/cgroup/job. The walk up then ends at the mount
// point, listed once. /docker/abcd merely begins with the same letters, so it isn't below
// /docker/abc and only the mount point remains. mountinfo writes a space as \040, which must be
// decoded, while the cgroup file has it plain. Where both versions are present, the v2 directories
// come first.
INSTANTIATE_TEST_SUITE_P(
    cases, cgroup_dirs,
    ::testing::Values(
        cgroup_dirs_case{"v2_nested",
                         "0::/user.slice/app.scope\n",
                         other_mounts + v2_mount,
                         {{"/sys/fs/cgroup/user.slice/app.scope", true}, {"/sys/fs/cgroup/user.slice", true},
                          {"/sys/fs/cgroup", true}}},
        cgroup_dirs_case{"v2_own_namespace", "0::/\n", v2_mount, {{"/sys/fs/cgroup", true}}},
        cgroup_dirs_case{"v2_mounted_below_the_root",
                         "0::/docker/abc/job\n",
                         "30 23 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                         {{"/sys/fs/cgroup/job", true}, {"/sys/fs/cgroup", true}}},
        cgroup_dirs_case{"v2_outside_the_mounted_subtree",
                         "0::/docker/abcd\n",
                         "30 23 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                         {{"/sys/fs/cgroup", true}}},
        cgroup_dirs_case{"v2_escaped_space",
                         "0::/my job\n",
                         "30 23 0:26 / /sys/fs/cg\\040root rw - cgroup2 cgroup2 rw\n",
                         {{"/sys/fs/cg root/my job", true}, {"/sys/fs/cg root", true}}},
        cgroup_dirs_case{"v1_memory_with_v2_beside",
                         v1_cgroup,
                         v1_mounts,
                         {{"/sys/fs/cgroup/unified", true}, {"/sys/fs/cgroup/memory/jobs/42", false},
                          {"/sys/fs/cgroup/memory/jobs", false}, {"/sys/fs/cgroup/memory", false}}},
        cgroup_dirs_case{"v1_memory_among_other_controllers",
                         "5:cpu,memory:/a\n",
                         "40 36 0:36 / /cg rw,relatime - cgroup cgroup rw,cpu,memory\n",
                         {{"/cg/a", false}, {"/cg", false}}},
        cgroup_dirs_case{"v1_without_the_memory_controller", "4:cpu:/a\n",
                         "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n", {}},
        cgroup_dirs_case{"no_cgroup_mounted", "0::/a\n", other_mounts, {}},
        cgroup_dirs_case{"no_cgroup_file", "", v2_mount, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest id the format allows: the loader refuses before building any table, on
// any machine (about 352 GiB), so this runs under the sanitizers too.
TEST(loader_memory, refuses_a_graph_beyond_the_budget_before_building_it) {
    std::ostringstream report;
    // A single edge is enough, because the cost follows the largest id and not the number of
    // edges: 352.1 GiB over 2147483647 vertices is about 176 bytes each.
    const std::string refusal =
        refusal_of([&] { Graph::from_edges(edge_list{{{0, 2147483646}}, 2147483647}, report); });
    EXPECT_EQ(refusal.rfind("not enough memory: this graph needs about 352.1 GiB, ", 0), 0u) << refusal;
    // The loader adds this to the common wording, so that a user with few edges can see why the
    // need is so large.
    EXPECT_TRUE(refusal.ends_with(" (the largest id, 2147483646, makes 2147483647 vertices, one for each id from 0)")) << refusal;
    // The refusal comes before anything is written to the report.
    EXPECT_EQ(report.str(), "");
}

}  // namespace
}  // namespace ecc
