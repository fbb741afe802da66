// The real program on a graph that takes about a second, standard output to a file and
// standard error on a pseudo-terminal, a pipe or a file: on the terminal progress lines
// come and are erased at the end, a terminal made narrower while a line shows is left
// with no stale rows, and an interrupt erases the line; anywhere else standard error
// stays empty; standard output holds the six result lines in every run left to end.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* graph_name = "cubes";
constexpr int cube_dimension = 13;
constexpr int cube_count = 10;
constexpr int vertices_per_cube = (1 << cube_dimension) + 1;  // with the pendant vertex
constexpr auto run_deadline = std::chrono::seconds(120);
constexpr unsigned short starting_columns = 100;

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
    int signal = 0;   // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Called with each piece read from the terminal, the terminal's master side and the
// program's process.
using watcher = std::function<void(std::string_view piece, int terminal, pid_t program)>;

// Collects everything written to fd until the writing side is closed everywhere (a
// pipe reads 0, a pseudo-terminal's master fails with EIO), showing each piece to
// watch; false past the deadline.
bool drain(int fd, std::string& into, std::chrono::steady_clock::time_point deadline, const watcher& watch, pid_t program) {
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
        if (watch) watch(std::string_view(block, static_cast<std::size_t>(got)), fd, program);
    }
}

// A terminal that rewraps its lines when its width changes, as tmux, VTE and most
// terminals in use do, reduced to what the progress line may use: printable text, "\r",
// "\x1b[K" (erase to the end of the row) and "\x1b[J" (to the end of the screen). A line
// is kept unwrapped, and the cursor as a line and an offset into it, which a change of
// width keeps (the rewrap moves the cursor with its character), while "\r" goes to the
// start of the row the cursor is on at the width of the moment. This is where a line
// drawn at the old width leaves its first rows behind when "\r" is all that erases it.
class rewrapping_terminal {
public:
    explicit rewrapping_terminal(std::size_t width) : width_(width) {}

    void resize(std::size_t width) {
        width_ = width;
        wrap_pending_ = false;
    }

    // Takes the bytes in; returns what it could not take, or nothing.
    std::optional<std::string> feed(std::string_view bytes) {
        for (const char c : bytes) {
            if (!escape_.empty()) {
                escape_ += c;
                if (escape_ == "\x1b[") continue;
                if (escape_ == "\x1b[K" || escape_ == "\x1b[J") {
                    erase(escape_.back() == 'J');
                    escape_.clear();
                    continue;
                }
                return "an escape sequence it does not know: " + escape_.substr(1);
            }
            if (c == '\x1b') {
                escape_ = c;
            } else if (c == '\r') {
                const std::size_t row_start = offset_ - offset_ % width_;
                offset_ = wrap_pending_ ? row_start - width_ : row_start;
                wrap_pending_ = false;
            } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
                std::string& line = lines_[row_];
                if (line.size() < offset_) line.resize(offset_, ' ');
                if (line.size() == offset_)
                    line += c;
                else
                    line[offset_] = c;
                ++offset_;
                wrap_pending_ = offset_ % width_ == 0;  // the last column: wraps with the next character
            } else {
                return "a control character it does not take: " + std::to_string(static_cast<unsigned char>(c));
            }
        }
        return std::nullopt;
    }

    bool inside_escape() const { return !escape_.empty(); }

    // What the screen shows, line by line, trailing blanks dropped and blank lines left out.
    std::vector<std::string> shown() const {
        std::vector<std::string> lines;
        for (std::string line : lines_) {
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }

private:
    void erase(bool to_end_of_screen) {
        std::string& line = lines_[row_];
        const std::size_t row_end = to_end_of_screen ? std::string::npos : (offset_ / width_ + 1) * width_;
        if (row_end >= line.size()) {
            if (line.size() > offset_) line.resize(offset_);
        } else if (row_end > offset_) {
            line.replace(offset_, row_end - offset_, row_end - offset_, ' ');
        }
        if (to_end_of_screen) lines_.resize(row_ + 1);
    }

    std::vector<std::string> lines_{std::string()};
    std::size_t row_ = 0;
    std::size_t offset_ = 0;
    std::size_t width_;
    bool wrap_pending_ = false;
    std::string escape_;  // begun in one piece, ended in another
};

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

    // Runs ecc on the graph from the temporary directory; on a terminal, starting_columns
    // wide, each piece written to it is shown to watch.
    static run_result run_ecc(stderr_to where, const watcher& watch = {}, const std::vector<std::string>& options = {}) {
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
            winsize size{};
            size.ws_col = starting_columns;
            size.ws_row = 30;
            if (::openpty(&err_read, &err_write, nullptr, &raw, &size) != 0) {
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
        std::vector<std::string> args = {"ecc", "--method", "groups"};
        args.insert(args.end(), options.begin(), options.end());
        args.emplace_back(graph_name);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::dup2(out_fd, STDOUT_FILENO) < 0 || ::dup2(err_write, STDERR_FILENO) < 0 ||
                ::chdir(work_dir.c_str()) != 0)
                ::_exit(126);
            // A test runner started in the background may pass the interrupt on ignored,
            // and an ignored signal the program rightly leaves alone: the user's Ctrl-C
            // reaches it with its default action.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            ::execv(ECC_EXECUTABLE, argv.data());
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
            ended = drain(err_read, result.err, std::chrono::steady_clock::now() + run_deadline, watch, child);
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
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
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

// One write of the display: a line of text ("\r" + text + "\x1b[J\r", the cursor left at
// the line's start) or an erase ("\r\x1b[J", held as an empty text).
struct progress_write {
    std::size_t at;  // where in the bytes it begins
    std::string text;
};

// The writes the bytes hold; fails the test on anything else.
std::vector<progress_write> progress_writes(const std::string& err) {
    const std::string erase = "\r\x1b[J";
    const std::string line_end = "\x1b[J\r";
    std::vector<progress_write> writes;
    for (std::size_t at = 0; at < err.size();) {
        if (err.compare(at, erase.size(), erase) == 0) {
            writes.push_back({at, ""});
            at += erase.size();
            continue;
        }
        const std::size_t end = err[at] == '\r' ? err.find(line_end, at) : std::string::npos;
        if (end == std::string::npos) {
            ADD_FAILURE() << "not a progress line: " << err.substr(at);
            break;
        }
        writes.push_back({at, err.substr(at + 1, end - at - 1)});
        EXPECT_EQ(writes.back().text.find_first_of("\r\n\x1b"), std::string::npos) << writes.back().text;
        at = end + line_end.size();
    }
    return writes;
}

// The text of the last write in the bytes, whatever its form: the printable characters
// after the last "\r" before the trailing controls ("\r" and "ESC [ letter"), or empty
// when those controls hold an erase ("\r" then "ESC [ letter"). nullopt when the bytes
// do not end in controls, inside a write.
std::optional<std::string> last_text(std::string_view bytes) {
    std::size_t end = bytes.size();
    for (;;) {
        if (end >= 1 && bytes[end - 1] == '\r') {
            --end;
        } else if (end >= 3 && bytes[end - 3] == '\x1b' && bytes[end - 2] == '[' &&
                   std::isalpha(static_cast<unsigned char>(bytes[end - 1]))) {
            end -= 3;
        } else {
            break;
        }
    }
    if (end == bytes.size()) return std::nullopt;
    if (bytes.substr(end).find("\r\x1b[") != std::string_view::npos) return std::string();
    const std::size_t start = end == 0 ? std::string_view::npos : bytes.rfind('\r', end - 1);
    const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
    return std::string(bytes.substr(from, end - from));
}

TEST_F(progress_terminal, lines_come_while_it_runs_and_are_erased_at_the_end) {
    const run_result run = run_ecc(stderr_to::terminal);
    ASSERT_EQ(run.status, 0) << run.err;
    expect_six_result_lines(run.out);

    ASSERT_FALSE(run.err.empty()) << "nothing drawn in a run whose computation took "
                                  << lines_of(run.out).back().substr(33);
    std::vector<std::string> texts;
    std::string previous;
    for (const auto& [at, text] : progress_writes(run.err)) {
        EXPECT_LE(text.size(), 79u) << text;
        if (!text.empty()) {
            EXPECT_NE(text, previous) << "drawn again without a change";
            texts.push_back(text);
        }
        previous = text;
    }
    EXPECT_TRUE(run.err.ends_with("\r\x1b[J")) << "the last line is left standing: " << run.err;

    bool settling_shown = false;
    for (const std::string& text : texts) settling_shown = settling_shown || text.starts_with("settling vertices: ");
    EXPECT_TRUE(settling_shown) << "no progress line in a run of " << lines_of(run.out).back() << ":\n" << run.err;
}

// The terminal is made narrower twice while a line shows, as a window dragged narrower
// is: after every line and every erase the screen shows that line and nothing else, and
// nothing at the end; lines drawn once the program could see the new width fit it.
TEST_F(progress_terminal, a_terminal_made_narrower_keeps_no_stale_rows) {
    const std::vector<unsigned short> narrower = {30, 12};
    std::vector<std::size_t> resized_at;  // bytes read by then
    rewrapping_terminal screen(starting_columns);
    std::string seen;
    const watcher watch = [&](std::string_view piece, int terminal, pid_t) {
        if (const auto refused = screen.feed(piece)) ADD_FAILURE() << *refused;
        seen += piece;
        const std::optional<std::string> text = last_text(seen);
        if (!text || screen.inside_escape()) return;  // a piece may end inside a write
        const std::vector<std::string> shown = screen.shown();
        if (text->empty()) {
            EXPECT_EQ(shown, std::vector<std::string>{}) << "left on screen after an erase";
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{*text}) << "after " << resized_at.size() << " resizes";
        }
        if (resized_at.size() < narrower.size() && text->size() > narrower[resized_at.size()]) {
            const unsigned short width = narrower[resized_at.size()];
            winsize size{};
            size.ws_col = width;
            size.ws_row = 30;
            ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0) << std::strerror(errno);
            screen.resize(width);
            resized_at.push_back(seen.size());
        }
    };
    const run_result run = run_ecc(stderr_to::terminal, watch);
    ASSERT_EQ(run.status, 0) << run.err;
    expect_six_result_lines(run.out);
    ASSERT_FALSE(resized_at.empty()) << "no line to resize under: " << run.err;
    EXPECT_EQ(screen.shown(), std::vector<std::string>{}) << "left on screen at the end";

    // The line after a resize may have asked the width just before it changed.
    const std::size_t width = narrower[resized_at.size() - 1];
    std::size_t since_resize = 0;
    for (const auto& [at, text] : progress_writes(run.err)) {
        if (at < resized_at.back() || text.empty() || ++since_resize == 1) continue;
        EXPECT_LT(text.size(), width) << "wider than the terminal's " << width << " columns";
    }
}

// An interrupt while a line shows ends the run as an interrupt does, the line erased
// first, and the unfinished output file removed as without a terminal.
TEST_F(progress_terminal, an_interrupt_erases_the_line_and_the_unfinished_file) {
    rewrapping_terminal screen(starting_columns);
    std::string seen;
    bool interrupted = false;
    const watcher watch = [&](std::string_view piece, int, pid_t program) {
        if (const auto refused = screen.feed(piece)) ADD_FAILURE() << *refused;
        seen += piece;
        const std::optional<std::string> text = last_text(seen);
        if (interrupted || !text || text->empty() || screen.inside_escape()) return;
        interrupted = true;
        ASSERT_EQ(::kill(program, SIGINT), 0) << std::strerror(errno);
    };
    const run_result run = run_ecc(stderr_to::terminal, watch, {"-o", "table.tsv"});
    ASSERT_TRUE(interrupted) << "no line to interrupt: " << run.err;
    EXPECT_EQ(run.signal, SIGINT) << "exit status " << run.status << ", " << run.err;
    EXPECT_EQ(screen.shown(), std::vector<std::string>{}) << "left on screen by the interrupt";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().find("table.tsv") != std::string::npos) << "left behind: " << entry.path();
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
