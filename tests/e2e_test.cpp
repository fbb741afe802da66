// The ecc program as a user runs it: each case gets a fresh working directory with its
// own data/, runs the real executable with its output in files, and checks the exit
// status, standard output (exactly, or by pattern where times appear) and standard error.
// Patterns are literal text with three marks: a time in the stream's default double
// format, a size in GiB with one decimal, and "anything from here on". A case that
// needs an address-space limit of its own runs under it; the others run under a 4 GiB
// one, so that a runaway allocation fails instead of filling the machine.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "version.h"

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
#define ECC_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ECC_TEST_UNDER_ASAN 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

struct expectation {
    std::string text;
    bool is_pattern = false;
};
expectation exactly(std::string text) { return {std::move(text), false}; }
expectation matching(std::string pattern) { return {std::move(pattern), true}; }

// How data/FILE is made for a case.
enum class file_kind { text, none, directory, unreadable, symlink };

struct e2e_case {
    const char* name = "";
    std::vector<std::string> args{};
    std::string file{};  // under data/
    file_kind kind = file_kind::text;
    std::string content{};  // the file's text, or the symlink's target
    int status = 0;
    expectation out{};
    expectation err{};
    bool stdout_to_full = false;
    rlim_t address_space = 0;  // the limit this case is about, 0 for the usual guard
};

void PrintTo(const e2e_case& c, std::ostream* os) { *os << c.name; }

const char seconds_mark = '\x01';
const char anything_mark = '\x02';
const char gib_mark = '\x03';
const std::string seconds(1, seconds_mark);
const std::string gib(1, gib_mark);
const std::string usage_pattern = std::string("usage: ecc NAME\n") + anything_mark;

std::size_t digits_at(std::string_view text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') ++n;
    return n;
}

// Length of the time that text starts with ("0", "0.019968", "1.2e-05"), 0 if none.
std::size_t seconds_length(std::string_view text) {
    std::size_t n = digits_at(text, 0);
    if (n == 0) return 0;
    if (n < text.size() && text[n] == '.' && digits_at(text, n + 1) > 0) n += 1 + digits_at(text, n + 1);
    if (n + 1 < text.size() && text[n] == 'e' && (text[n + 1] == '-' || text[n + 1] == '+') && digits_at(text, n + 2) > 0)
        n += 2 + digits_at(text, n + 2);
    return n;
}

// Length of the size that text starts with ("0.0", "23.4"), 0 if none.
std::size_t gib_length(std::string_view text) {
    const std::size_t n = digits_at(text, 0);
    if (n == 0 || n + 1 >= text.size() || text[n] != '.' || digits_at(text, n + 1) != 1) return 0;
    return n + 2;
}

bool matches(std::string_view text, std::string_view pattern) {
    while (!pattern.empty()) {
        if (pattern[0] == anything_mark) return true;
        if (pattern[0] == seconds_mark || pattern[0] == gib_mark) {
            const std::size_t n = pattern[0] == seconds_mark ? seconds_length(text) : gib_length(text);
            if (n == 0) return false;
            text.remove_prefix(n);
        } else {
            if (text.empty() || text[0] != pattern[0]) return false;
            text.remove_prefix(1);
        }
        pattern.remove_prefix(1);
    }
    return text.empty();
}

std::string shown_pattern(const std::string& pattern) {
    std::string shown;
    for (char c : pattern) {
        if (c == seconds_mark)
            shown += "<seconds>";
        else if (c == gib_mark)
            shown += "<GiB>";
        else if (c == anything_mark)
            shown += "<anything>";
        else
            shown += c;
    }
    return shown;
}

std::string started(const std::string& path) { return path + "\nloading graph ...\n"; }

std::string loaded(const std::string& path, int vertices, int edges) {
    return started(path) + "The number of vertices is " + std::to_string(vertices) + " and the number of edges is " +
           std::to_string(edges) + "\nloading graph time = " + seconds + " sec\n";
}

std::string six_lines(const std::string& path, int vertices, int edges, int r, int d) {
    return loaded(path, vertices, edges) + "r = " + std::to_string(r) + ", d = " + std::to_string(d) +
           "\nThe time to calculate the ecc is " + seconds + " sec\n";
}

std::string error_line(const std::string& message) { return "ecc: " + message + "\n"; }

// The refusal of a graph needing about needed_gib ("3.3"), whatever is available.
std::string memory_refusal(const std::string& needed_gib) {
    return error_line("not enough memory: this graph needs about " + needed_gib + " GiB, " + gib + " GiB available");
}

const rlim_t gib_bytes = rlim_t{1} << 30;

// A path 0-1-2-3 written with comments, CRLF, a tab and no final newline.
const std::string path_graph = "# a path\r\n0 1\r\n1\t2\r\n% last pair\n2 3";

std::vector<e2e_case> all_cases() {
    const std::string g = "data/g.txt";
    return {
        {.name = "good_run", .args = {"g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "name_with_a_directory", .args = {"sub/g.txt"}, .file = "sub/g.txt", .content = path_graph,
         .out = matching(six_lines("data/sub/g.txt", 4, 3, 2, 3)), .err = exactly("")},
        {.name = "arguments_after_the_first_ignored", .args = {"g.txt", "--help", "x"}, .file = "g.txt",
         .content = path_graph, .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "no_argument", .kind = file_kind::none, .status = 2, .out = exactly(""), .err = matching(usage_pattern)},
        {.name = "help_short", .args = {"-h"}, .kind = file_kind::none, .out = matching(usage_pattern), .err = exactly("")},
        {.name = "help_long", .args = {"--help", "g.txt"}, .kind = file_kind::none, .out = matching(usage_pattern),
         .err = exactly("")},
        {.name = "version", .args = {"--version"}, .kind = file_kind::none, .out = exactly("ecc " ECC_VERSION "\n"),
         .err = exactly("")},
        {.name = "missing_file", .args = {"nope.txt"}, .file = "nope.txt", .kind = file_kind::none, .status = 1,
         .out = exactly(started("data/nope.txt")),
         .err = exactly(error_line("cannot open data/nope.txt: " + std::string(std::strerror(ENOENT))))},
        {.name = "unreadable_file", .args = {"g.txt"}, .file = "g.txt", .kind = file_kind::unreadable, .content = "0 1\n",
         .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line("cannot open data/g.txt: " + std::string(std::strerror(EACCES))))},
        {.name = "directory", .args = {"dir"}, .file = "dir", .kind = file_kind::directory, .status = 1,
         .out = exactly(started("data/dir")),
         .err = exactly(error_line("cannot open data/dir: " + std::string(std::strerror(EISDIR))))},
        {.name = "read_error", .args = {"mem"}, .file = "mem", .kind = file_kind::symlink, .content = "/proc/self/mem",
         .status = 1, .out = exactly(started("data/mem")),
         .err = exactly(error_line("cannot read data/mem: " + std::string(std::strerror(EIO))))},
        {.name = "not_a_number", .args = {"g.txt"}, .file = "g.txt", .content = "0 1\n# fine\n1 abc\n", .status = 1,
         .out = exactly(started(g)), .err = exactly(error_line(g + ":3: expected a vertex id, found 'abc'"))},
        {.name = "byte_that_does_not_print", .args = {"g.txt"}, .file = "g.txt", .content = "0 1\r\n1 \x7f\r\n", .status = 1,
         .out = exactly(started(g)), .err = exactly(error_line(g + ":2: expected a vertex id, found '\\x7f'"))},
        {.name = "id_without_partner", .args = {"g.txt"}, .file = "g.txt", .content = "0 1\n1 2\n\n3\n", .status = 1,
         .out = exactly(started(g)), .err = exactly(error_line(g + ":4: vertex id 3 has no partner"))},
        {.name = "negative_id", .args = {"g.txt"}, .file = "g.txt", .content = "0 1\n-1 2\n", .status = 1,
         .out = exactly(started(g)), .err = exactly(error_line(g + ":2: vertex id -1 is out of range (0 to 2147483646)"))},
        {.name = "id_at_int_max", .args = {"g.txt"}, .file = "g.txt", .content = "0 2147483647\n", .status = 1,
         .out = exactly(started(g)),
         .err = exactly(error_line(g + ":1: vertex id 2147483647 is out of range (0 to 2147483646)"))},
        {.name = "id_too_long_for_an_int", .args = {"g.txt"}, .file = "g.txt", .content = "12345678901234567890 0\n",
         .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":1: vertex id 12345678901234567890 is out of range (0 to 2147483646)"))},
        {.name = "matrix_market", .args = {"g.txt"}, .file = "g.txt",
         .content = "%%MatrixMarket matrix coordinate pattern symmetric\n4 4 3\n2 1\n3 2\n4 3\n", .status = 1,
         .out = exactly(started(g)), .err = exactly(error_line(g + ":1: a MatrixMarket file, not an edge list"))},
        {.name = "empty_file", .args = {"g.txt"}, .file = "g.txt", .content = "", .status = 1, .out = matching(loaded(g, 0, 0)),
         .err = exactly(error_line(g + " holds no edges"))},
        {.name = "comments_and_blanks_only", .args = {"g.txt"}, .file = "g.txt", .content = "# nothing\n\n  \t\r\n% here\n",
         .status = 1, .out = matching(loaded(g, 0, 0)), .err = exactly(error_line(g + " holds no edges"))},
        // 2,147,483,647 vertices at 176 bytes, with the pair and the fixed 2 MiB; refused
        // by any machine. Then 20,000,001 vertices, which fit a machine but not a 2 GiB
        // address space.
        {.name = "too_many_vertices_for_memory", .args = {"g.txt"}, .file = "g.txt", .content = "0 2147483646\n", .status = 1,
         .out = exactly(started(g)), .err = matching(memory_refusal("352.1"))},
        {.name = "vertex_tables_beyond_the_address_space_limit", .args = {"g.txt"}, .file = "g.txt",
         .content = "0 1\n19999999 20000000\n", .status = 1, .out = exactly(started(g)),
         .err = matching(memory_refusal("3.3")), .address_space = 2 * gib_bytes},
        {.name = "output_full", .args = {"g.txt"}, .file = "g.txt", .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("cannot write output: " + std::string(std::strerror(ENOSPC)))), .stdout_to_full = true},
        {.name = "help_to_full_output", .args = {"--help"}, .kind = file_kind::none, .status = 1, .out = exactly(""),
         .err = exactly(error_line("cannot write output: " + std::string(std::strerror(ENOSPC)))), .stdout_to_full = true},
    };
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct child_result {
    int wait_status = 0;
    std::string out;
    std::string err;
};

// The child's environment: ours, with the address sanitizer told to refuse, quietly and
// without aborting, any allocation a small test has no business making.
std::vector<std::string> child_environment(const fs::path& dir) {
    std::vector<std::string> env;
    std::string asan_options;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string setting = *entry;
        if (setting.rfind("ASAN_OPTIONS=", 0) == 0)
            asan_options = setting.substr(13) + ":";
        else
            env.push_back(setting);
    }
    env.push_back("ASAN_OPTIONS=" + asan_options + "allocator_may_return_null=1:max_allocation_size_mb=4096:log_path=" +
                  (dir / "sanitizer").string());
    return env;
}

// The same guard without the sanitizer, whose shadow memory needs the address space.
void limit_memory_in_child(rlim_t address_space) {
#ifndef ECC_TEST_UNDER_ASAN
    const rlim_t bytes = address_space != 0 ? address_space : 4 * gib_bytes;
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)address_space;
#endif
}

child_result run_ecc(const fs::path& dir, const std::vector<std::string>& args, bool stdout_to_full, rlim_t address_space) {
    std::vector<std::string> argv_text{ECC_EXECUTABLE};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = child_environment(dir);
    std::vector<char*> envp;
    for (auto& setting : env_text) envp.push_back(setting.data());
    envp.push_back(nullptr);
    const std::string out_path = (dir / "stdout").string();
    const std::string err_path = (dir / "stderr").string();
    const std::string dir_text = dir.string();

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = stdout_to_full ? ::open("/dev/full", O_WRONLY) : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (::chdir(dir_text.c_str()) != 0) ::_exit(126);
        limit_memory_in_child(address_space);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    child_result result;
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return result;
    }
    while (::waitpid(pid, &result.wait_status, 0) < 0 && errno == EINTR) {
    }
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

// What the sanitizer runtime wrote, if anything, to show beside a failure.
std::string sanitizer_log(const fs::path& dir) {
    std::string log;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("sanitizer", 0) == 0) log += read_file(entry.path());
    return log.empty() ? "" : "\nsanitizer log:\n" + log;
}

void expect_output(const char* stream, const std::string& got, const expectation& wanted, const std::string& context) {
    if (wanted.is_pattern)
        EXPECT_TRUE(matches(got, wanted.text)) << stream << " was:\n"
                                               << got << "\nwanted the pattern:\n"
                                               << shown_pattern(wanted.text) << context;
    else
        EXPECT_EQ(got, wanted.text) << stream << context;
}

// Under an address-space limit, the memory said to be available is within it: the
// limit, not the machine, is what refused.
void expect_available_within(const std::string& err, rlim_t address_space) {
    const std::string tail = " GiB available\n";
    const std::size_t end = err.rfind(tail);
    if (end == std::string::npos) return;
    const std::size_t start = err.rfind(' ', end - 1) + 1;
    const double available = std::strtod(err.substr(start, end - start).c_str(), nullptr);
    EXPECT_LE(available, static_cast<double>(address_space) / static_cast<double>(gib_bytes)) << err;
}

class e2e : public ::testing::TestWithParam<e2e_case> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ecc-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
        fs::create_directory(dir_ / "data");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    void make_data_file(const e2e_case& c) {
        const fs::path path = dir_ / "data" / c.file;
        switch (c.kind) {
            case file_kind::none:
                break;
            case file_kind::text:
                write_file(path, c.content);
                break;
            case file_kind::unreadable:
                write_file(path, c.content);
                fs::permissions(path, fs::perms::none);
                break;
            case file_kind::directory:
                fs::create_directories(path);
                break;
            case file_kind::symlink:
                fs::create_symlink(c.content, path);
                break;
        }
    }

    fs::path dir_;
};

TEST_P(e2e, exit_status_and_output) {
    const e2e_case& c = GetParam();
    if (c.kind == file_kind::unreadable && ::geteuid() == 0) GTEST_SKIP() << "root can read any file";
    if (c.kind == file_kind::symlink && ::access(c.content.c_str(), F_OK) != 0) GTEST_SKIP() << "no " << c.content;
#ifdef ECC_TEST_UNDER_ASAN
    if (c.address_space != 0)
        GTEST_SKIP() << "the address sanitizer reserves terabytes of shadow memory, so no address-space limit can hold it";
#endif
    make_data_file(c);

    const child_result got = run_ecc(dir_, c.args, c.stdout_to_full, c.address_space);
    const std::string context = sanitizer_log(dir_);
    ASSERT_TRUE(WIFEXITED(got.wait_status)) << "ended by signal " << WTERMSIG(got.wait_status) << "\nstderr:\n"
                                            << got.err << context;
    EXPECT_EQ(WEXITSTATUS(got.wait_status), c.status) << "stderr:\n" << got.err << context;
    expect_output("stdout", got.out, c.out, context);
    expect_output("stderr", got.err, c.err, context);
    if (c.address_space != 0) expect_available_within(got.err, c.address_space);
}

INSTANTIATE_TEST_SUITE_P(ecc, e2e, ::testing::ValuesIn(all_cases()), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
