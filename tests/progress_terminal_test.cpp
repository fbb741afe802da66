// The real program on a graph that takes about a second, standard output to a file and
// standard error on a pseudo-terminal, a pipe or a file: on the terminal progress lines
// come and are erased at the end; anywhere else standard error stays empty; standard
// output holds the six result lines in every case.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* graph_name = "cubes";
constexpr int cube_dimension = 13;
constexpr int cube_count = 10;
constexpr int vertices_per_cube = (1 << cube_dimension) + 1;  // with the pendant vertex
constexpr auto run_deadline = std::chrono::seconds(120);

// Ten 13-dimensional hypercubes, each with a pendant vertex on its vertex 0. The ten
// degree-14 vertices become the ten landmarks, one per component, and the groups
// method needs about half a second for them in an optimised build, enough for a few
// lines. Every eccentricity is 13 but those of the pendant vertex and its opposite
// corner, 14.
void write_cubes(const fs::path& file) {
    std::ofstream out(file);
    for (int c = 0; c < cube_count; ++c) {
        const int base = c * vertices_per_cube;
        for (int v = 0; v < (1 << cube_dimension); ++v)
            for (int bit = 0; bit < cube_dimension; ++bit)
                if (const int u = v ^ (1 << bit); u > v) out << base + v << ' ' << base + u << '\n';
        out << base << ' ' << base + (1 << cube_dimension) << '\n';
    }
    ASSERT_TRUE(out.flush()) << "cannot write " << file;
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class stderr_to { terminal, pipe, file };

const char* name_of(stderr_to where) {
    switch (where) {
        case stderr_to::terminal: return "terminal";
        case stderr_to::pipe: return "pipe";
        case stderr_to::file: return "file";
    }
    return "?";
}

void PrintTo(stderr_to where, std::ostream* os) { *os << name_of(where); }

struct run_result {
    int status = -1;  // the exit status, or -1 when the run did not end normally
    std::string out;
    std::string err;
};

// Collects everything written to fd until the writing side is closed everywhere (a
// pipe reads 0, a pseudo-terminal's master fails with EIO); false past the deadline.
bool drain(int fd, std::string& into, std::chrono::steady_clock::time_point deadline) {
    char block[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wait_for{fd, POLLIN, 0};
        const int ready = ::poll(&wait_for, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return true;
        into.append(block, static_cast<std::size_t>(got));
    }
}

class progress_terminal : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "ecc_progress_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir = pattern;
        fs::create_directory(dir / "data");
        write_cubes(dir / "data" / graph_name);
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    // Runs ecc on the graph from the temporary directory.
    static run_result run_ecc(stderr_to where) {
        run_result result;
        const fs::path out_file = dir / "stdout.txt";
        const fs::path err_file = dir / "stderr.txt";
        const int out_fd = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out_fd < 0) {
            ADD_FAILURE() << "cannot create " << out_file;
            return result;
        }
        int err_write = -1;  // what the child gets as standard error
        int err_read = -1;   // what this side reads it from, while it runs
        if (where == stderr_to::terminal) {
            termios raw{};
            ::cfmakeraw(&raw);  // bytes as written: no "\n" to "\r\n"
            if (::openpty(&err_read, &err_write, nullptr, &raw, nullptr) != 0) {
                ADD_FAILURE() << "openpty: " << std::strerror(errno);
                ::close(out_fd);
                return result;
            }
            ::fcntl(err_read, F_SETFD, FD_CLOEXEC);
            ::fcntl(err_write, F_SETFD, FD_CLOEXEC);
        } else if (where == stderr_to::pipe) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                ADD_FAILURE() << "pipe: " << std::strerror(errno);
                ::close(out_fd);
                return result;
            }
            err_read = ends[0];
            err_write = ends[1];
        } else {
            err_write = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }

        const std::string work_dir = dir.string();
        const pid_t child = ::fork();
        if (child == 0) {
            if (::dup2(out_fd, STDOUT_FILENO) < 0 || ::dup2(err_write, STDERR_FILENO) < 0 ||
                ::chdir(work_dir.c_str()) != 0)
                ::_exit(126);
            ::execl(ECC_EXECUTABLE, "ecc", "--method", "groups", graph_name, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out_fd);
        ::close(err_write);
        if (child < 0) {
            ADD_FAILURE() << "fork: " << std::strerror(errno);
            if (err_read >= 0) ::close(err_read);
            return result;
        }

        bool ended = true;
        if (err_read >= 0) {
            ended = drain(err_read, result.err, std::chrono::steady_clock::now() + run_deadline);
            ::close(err_read);
        }
        if (!ended) {
            ADD_FAILURE() << "ecc still running after " << run_deadline.count() << " s";
            ::kill(child, SIGKILL);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        result.out = read_file(out_file);
        if (where == stderr_to::file) result.err = read_file(err_file);
        return result;
    }

    static fs::path dir;
};

fs::path progress_terminal::dir;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void expect_six_result_lines(const std::string& out) {
    ASSERT_TRUE(out.ends_with('\n')) << out;
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 6u) << out;
    EXPECT_EQ(lines[0], std::string("data/") + graph_name);
    EXPECT_EQ(lines[1], "loading graph ...");
    EXPECT_EQ(lines[2], "The number of vertices is 81930 and the number of edges is 532490");
    EXPECT_TRUE(lines[3].starts_with("loading graph time = ") && lines[3].ends_with(" sec")) << lines[3];
    EXPECT_EQ(lines[4], "r = 13, d = 14");
    EXPECT_TRUE(lines[5].starts_with("The time to calculate the ecc is ") && lines[5].ends_with(" sec")) << lines[5];
    EXPECT_EQ(out.find_first_of("\r\x1b"), std::string::npos) << "progress bytes on standard output";
}

TEST_F(progress_terminal, lines_come_while_it_runs_and_are_erased_at_the_end) {
    const run_result run = run_ecc(stderr_to::terminal);
    ASSERT_EQ(run.status, 0) << run.err;
    expect_six_result_lines(run.out);

    // Everything on the terminal is "\r" + text + "\x1b[K" (a line) or "\r\x1b[K" (an
    // erase), and the run ends with an erase.
    const std::string clear_to_end = "\x1b[K";
    ASSERT_FALSE(run.err.empty()) << "nothing drawn in a run whose computation took "
                                  << lines_of(run.out).back().substr(33);
    ASSERT_TRUE(run.err.starts_with('\r')) << run.err;
    std::vector<std::string> texts;
    std::string previous;
    for (std::size_t at = 0; at < run.err.size();) {
        const std::size_t next = run.err.find('\r', at + 1);
        const std::string piece = run.err.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next == std::string::npos ? run.err.size() : next;
        ASSERT_TRUE(piece.ends_with(clear_to_end)) << "not a progress line: " << piece;
        const std::string text = piece.substr(0, piece.size() - clear_to_end.size());
        EXPECT_EQ(text.find_first_of("\n\x1b"), std::string::npos) << text;
        EXPECT_LE(text.size(), 79u) << text;
        if (!text.empty()) {
            EXPECT_NE(text, previous) << "drawn again without a change";
            texts.push_back(text);
        }
        previous = text;
    }
    EXPECT_TRUE(run.err.ends_with("\r" + clear_to_end)) << "the last line is left standing: " << run.err;

    bool settling_shown = false;
    for (const std::string& text : texts) settling_shown = settling_shown || text.starts_with("settling vertices: ");
    EXPECT_TRUE(settling_shown) << "no progress line in a run of " << lines_of(run.out).back() << ":\n" << run.err;
}

class progress_off_terminal : public progress_terminal, public ::testing::WithParamInterface<stderr_to> {};

TEST_P(progress_off_terminal, standard_error_stays_empty) {
    const run_result run = run_ecc(GetParam());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expect_six_result_lines(run.out);
}

INSTANTIATE_TEST_SUITE_P(progress_terminal, progress_off_terminal, ::testing::Values(stderr_to::pipe, stderr_to::file),
                         [](const auto& info) { return std::string(name_of(info.param)); });

}  // namespace
