// ecc-mpi as a user runs it, under mpirun with 1 to 4 processes (oversubscribed, as a
// small machine needs): on graphs of the random families, connected and not, with every
// method and with threads beside the processes, every vertex's eccentricity (--output)
// must be the one-process program's and the naive oracle's, and the six lines and the
// picture (--plot) the same but for the times; r and d alone and the listed vertices
// (--extremes, --vertices) the plain program's too, and weighted distances (-w) as well. A bad file ends every process with status
// 1 and one line from the first; a process killed mid-run ends the whole job with a
// non-zero status, leaving no result file and no temporary. Every run is bounded by a
// timeout, so that a job that hangs fails the test instead of stopping it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "families.h"
#include "oracle.h"

namespace {

namespace fs = std::filesystem;

constexpr int job_timeout_seconds = 120;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch directory with data/ in it, removed afterwards.
class scratch_dir {
public:
    scratch_dir() {
        std::string pattern = (fs::temp_directory_path() / "ecc-mpi-test.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        fs::create_directory(path_ / "data");
    }
    ~scratch_dir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct job_result {
    int status = -1;  // exit status, or 128 + signal, or -1 when it had to be stopped
    bool timed_out = false;
    std::string out;
    std::string err;
};

// A command started in dir in a process group of its own, stdout and stderr into files.
class job {
public:
    job(const fs::path& dir, std::vector<std::string> args) : dir_(dir) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            const int out = ::open("stdout.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open("stderr.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = ::open("/dev/null", O_RDONLY);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::dup2(in, 0);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::setpgid(pid_, pid_);
    }
    ~job() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string out_so_far() const { return read_file(dir_ / "stdout.log"); }
    job_result wait(int seconds = job_timeout_seconds) {
        job_result result;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int wait_status = 0;
        for (;;) {
            const pid_t done = ::waitpid(pid_, &wait_status, WNOHANG);
            if (done == pid_) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(-pid_, SIGKILL);
                ::waitpid(pid_, &wait_status, 0);
                result.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Whatever the job left behind in its group goes too.
        ::kill(-pid_, SIGKILL);
        pid_ = -1;
        if (!result.timed_out)
            result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
        result.out = read_file(dir_ / "stdout.log");
        result.err = read_file(dir_ / "stderr.log");
        fs::remove(dir_ / "stdout.log");
        fs::remove(dir_ / "stderr.log");
        return result;
    }

private:
    fs::path dir_;
    pid_t pid_ = -1;
};

// mpirun -n ranks, quiet (the program's own messages are what is checked), as root
// when the tests run as root, and oversubscribed. Let finish, every process runs to its
// own end even after another has ended with a non-zero status, which mpirun otherwise
// takes as the signal to end them all. Computing is ECC_MPI_PROCESSES: every process
// computes unless a test says otherwise, so that small graphs on a small machine still
// spread over all of them.
std::vector<std::string> mpirun(int ranks, std::vector<std::string> program, bool let_finish = false,
                                const std::string& computing = "all") {
    std::vector<std::string> args = {ECC_MPIRUN, "-q", "--oversubscribe", "-n", std::to_string(ranks),
                                     "-x", "ECC_MPI_PROCESSES=" + computing};
    if (::geteuid() == 0) args.push_back("--allow-run-as-root");
    if (let_finish) args.insert(args.end(), {"--mca", "orte_abort_on_non_zero_status", "0"});
    args.insert(args.end(), program.begin(), program.end());
    return args;
}

std::string as_text(const ecc::edge_list& list) {
    std::ostringstream text;
    for (const auto& [u, v] : list.edges) text << u << ' ' << v << '\n';
    return text.str();
}

// The eccentricity column of an --output table, in vertex order.
std::vector<int> table_values(const std::string& table) {
    std::istringstream in(table);
    std::string line;
    std::getline(in, line);
    std::vector<int> values;
    while (std::getline(in, line)) values.push_back(std::stoi(line.substr(line.find('\t') + 1)));
    return values;
}

// The six lines with every time replaced, for comparing two runs: a line ending
// "= SECONDS sec" or "is SECONDS sec" ends "= T sec". (Not std::regex, whose code draws
// false -Wmaybe-uninitialized warnings from GCC 12 in the sanitizer build.)
std::string without_times(const std::string& out) {
    std::istringstream in(out);
    std::string line;
    std::string shown;
    while (std::getline(in, line)) {
        const std::string tail = " sec";
        if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
            const std::size_t number = line.rfind(' ', line.size() - tail.size() - 1);
            const std::size_t word = number == std::string::npos || number == 0 ? std::string::npos
                                                                                : line.rfind(' ', number - 1);
            if (word != std::string::npos) {
                const std::string before = line.substr(word + 1, number - word - 1);
                if (before == "=" || before == "is") line = line.substr(0, word + 1) + "= T sec";
            }
        }
        shown += line + '\n';
    }
    return shown;
}

// Larger than the families' graphs: a preferential-attachment graph ("attachment") of n
// vertices, 5 pairs each, and a ring ("ring") of n joined to its 5 nearest on each side
// with a tenth of the pairs rewired. Their groups run long enough for batches of a pass a
// process, and their searches are where processes whose searches learnt differently part
// ways.
ecc::edge_list generated(const std::string& kind, std::uint64_t seed, int n = 3000) {
    std::mt19937_64 random(seed);
    ecc::edge_list list;
    list.vertex_num = n;
    if (kind == "attachment") {
        std::vector<int> ends;
        for (int u = 0; u < 6; ++u)
            for (int v = u + 1; v < 6; ++v) {
                list.edges.emplace_back(u, v);
                ends.insert(ends.end(), {u, v});
            }
        for (int v = 6; v < n; ++v) {
            std::vector<int> targets;
            while (targets.size() < 5) {
                const int u = ends[random() % ends.size()];
                if (std::find(targets.begin(), targets.end(), u) == targets.end()) targets.push_back(u);
            }
            for (const int u : targets) {
                list.edges.emplace_back(v, u);
                ends.insert(ends.end(), {v, u});
            }
        }
    } else {
        for (int v = 0; v < n; ++v)
            for (int j = 1; j <= 5; ++j) {
                const int u = random() % 10 == 0 ? static_cast<int>(random() % n) : (v + j) % n;
                list.edges.emplace_back(v, u);
            }
    }
    return list;
}

struct graph_case {
    std::string family;  // of the families, or one generated here
    std::uint64_t seed;
};

void PrintTo(const graph_case& c, std::ostream* os) { *os << c.family << '_' << c.seed; }

class mpi_results : public testing::TestWithParam<graph_case> {};

TEST_P(mpi_results, every_vertex_as_one_process_and_the_oracle) {
    const graph_case& c = GetParam();
    const ecc::edge_list list = c.family.ends_with("_3000") ? generated(c.family.substr(0, c.family.find('_')), c.seed)
                                                             : ecc::testing::family_named(c.family).make(c.seed);
    const std::vector<int> oracle = ecc::testing::naive_eccentricities(list.vertex_num, list.edges);
    scratch_dir dir;
    write_file(dir.path() / "data" / "g.txt", as_text(list));
    struct variant {
        std::string method;
        std::vector<std::string> extra;
        std::vector<int> ranks;
    };
    const std::vector<variant> variants = {
        {"auto", {}, {1, 2, 3, 4}},
        {"bounds", {}, {1, 2, 3, 4}},
        {"groups", {}, {1, 2, 3, 4}},
        {"auto", {"--threads", "2"}, {2, 3}},
        {"auto", {"--largest-component"}, {3}},
    };
    for (const variant& v : variants) {
        std::vector<std::string> options = {"--method", v.method};
        options.insert(options.end(), v.extra.begin(), v.extra.end());
        std::vector<std::string> plain = {ECC_EXECUTABLE};
        plain.insert(plain.end(), options.begin(), options.end());
        plain.insert(plain.end(), {"--output", "plain.tsv", "--plot", "plain.svg", "g.txt"});
        const job_result reference = job(dir.path(), plain).wait();
        ASSERT_EQ(reference.status, 0) << reference.err;
        const std::vector<int> expected = table_values(read_file(dir.path() / "plain.tsv"));
        if (v.extra.empty()) {
            ASSERT_EQ(expected.size(), oracle.size());
            for (std::size_t i = 0; i < oracle.size(); ++i) ASSERT_EQ(expected[i], oracle[i]) << "vertex " << i;
        }
        for (const int ranks : v.ranks) {
            const std::string context = c.family + " seed " + std::to_string(c.seed) + ", --method " + v.method +
                                        (v.extra.empty() ? "" : " " + v.extra.front()) + ", " +
                                        std::to_string(ranks) + " processes";
            std::vector<std::string> program = {ECC_MPI_EXECUTABLE};
            program.insert(program.end(), options.begin(), options.end());
            program.insert(program.end(), {"--output", "mpi.tsv", "--plot", "mpi.svg", "g.txt"});
            const job_result got = job(dir.path(), mpirun(ranks, program)).wait();
            ASSERT_FALSE(got.timed_out) << context;
            ASSERT_EQ(got.status, 0) << context << "\n" << got.err;
            EXPECT_EQ(without_times(got.out), without_times(reference.out)) << context;
            // --largest-component tells its size on standard error, as the plain program does.
            EXPECT_EQ(got.err.empty(), reference.err.empty()) << context << "\n" << got.err;
            const std::vector<int> values = table_values(read_file(dir.path() / "mpi.tsv"));
            ASSERT_EQ(values.size(), expected.size()) << context;
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(values[i], expected[i]) << context << ", vertex " << i;
            EXPECT_EQ(read_file(dir.path() / "mpi.svg"), read_file(dir.path() / "plain.svg")) << context;
        }
    }
}

// Large seeds (multiples of 25) give 1000 vertices or more, enough for every kind of
// round to be shared: wide group batches, measuring passes, bound-chosen rounds.
INSTANTIATE_TEST_SUITE_P(families, mpi_results,
                         testing::Values(graph_case{"small_world", 25}, graph_case{"preferential_attachment", 50},
                                         graph_case{"cut_grid", 25}, graph_case{"random_tree", 25},
                                         graph_case{"path", 25}, graph_case{"sparse_random", 25},
                                         graph_case{"union", 25}, graph_case{"union", 7},
                                         graph_case{"union_one_landmark_component", 25},
                                         graph_case{"isolated_vertices", 3}, graph_case{"one_vertex", 1},
                                         graph_case{"attachment_3000", 1}, graph_case{"ring_3000", 1}),
                         [](const testing::TestParamInfo<graph_case>& info) {
                             return info.param.family + "_" + std::to_string(info.param.seed);
                         });

// A graph large enough to be renumbered in search order, as the plain program renumbers
// it (tied_components): the tables, the center and the periphery come back in the file's
// ids, and the largest component's tie goes to the one holding the smallest of them, as
// it does in the plain program.
TEST(mpi_renumbered, gives_the_plain_programs_table_and_largest_component) {
    const ecc::edge_list list = ecc::testing::tied_components(60000, 3);
    scratch_dir dir;
    write_file(dir.path() / "data" / "g.txt", as_text(list));
    for (const bool component : {false, true}) {
        std::vector<std::string> plain = {ECC_EXECUTABLE, "--output", "plain.tsv", "--center", "plain.center",
                                          "--periphery", "plain.periphery", "g.txt"};
        if (component) plain.push_back("--largest-component");
        const job_result reference = job(dir.path(), plain).wait();
        ASSERT_EQ(reference.status, 0) << reference.err;
        if (component) {
            EXPECT_NE(reference.out.find("r = 30000, d = 59999"), std::string::npos) << reference.out;
        }
        for (const int ranks : {1, 2}) {
            const std::string context = std::to_string(ranks) + " processes" + (component ? ", largest component" : "");
            std::vector<std::string> program = {ECC_MPI_EXECUTABLE, "--output", "mpi.tsv", "--center", "mpi.center",
                                                "--periphery", "mpi.periphery", "g.txt"};
            if (component) program.push_back("--largest-component");
            const job_result got = job(dir.path(), mpirun(ranks, program)).wait();
            ASSERT_FALSE(got.timed_out) << context;
            ASSERT_EQ(got.status, 0) << context << "\n" << got.err;
            EXPECT_EQ(without_times(got.out), without_times(reference.out)) << context;
            EXPECT_EQ(read_file(dir.path() / "mpi.tsv"), read_file(dir.path() / "plain.tsv")) << context;
            EXPECT_EQ(read_file(dir.path() / "mpi.center"), read_file(dir.path() / "plain.center")) << context;
            EXPECT_EQ(read_file(dir.path() / "mpi.periphery"), read_file(dir.path() / "plain.periphery")) << context;
        }
    }
}

// The same graph with its ids as labels past 2^40, in reverse order, read with --relabel:
// the tables name the labels, ascending, as the plain program's do, and the largest
// component's tie goes to the smallest label.
TEST(mpi_relabel, gives_the_plain_programs_table_in_labels) {
    const ecc::edge_list list = ecc::testing::tied_components(60000, 3);
    std::ostringstream text;
    const auto label = [&list](int v) { return (std::int64_t{1} << 40) + std::int64_t{1000003} * (list.vertex_num - v); };
    for (const auto& [u, v] : list.edges) text << label(u) << ' ' << label(v) << '\n';
    scratch_dir dir;
    write_file(dir.path() / "data" / "g.txt", text.str());
    for (const bool component : {false, true}) {
        std::vector<std::string> plain = {ECC_EXECUTABLE, "--relabel", "--output", "plain.tsv", "g.txt"};
        if (component) plain.push_back("--largest-component");
        const job_result reference = job(dir.path(), plain).wait();
        ASSERT_EQ(reference.status, 0) << reference.err;
        // The smallest label heads the table.
        const std::string table = read_file(dir.path() / "plain.tsv");
        const std::size_t row = table.find('\n') + 1;
        EXPECT_EQ(table.substr(row, table.find('\t', row) - row), std::to_string(label(list.vertex_num - 1)));
        for (const int ranks : {1, 2}) {
            const std::string context = std::to_string(ranks) + " processes" + (component ? ", largest component" : "");
            std::vector<std::string> program = {ECC_MPI_EXECUTABLE, "--relabel", "--output", "mpi.tsv", "g.txt"};
            if (component) program.push_back("--largest-component");
            const job_result got = job(dir.path(), mpirun(ranks, program)).wait();
            ASSERT_FALSE(got.timed_out) << context;
            ASSERT_EQ(got.status, 0) << context << "\n" << got.err;
            EXPECT_EQ(without_times(got.out), without_times(reference.out)) << context;
            EXPECT_EQ(read_file(dir.path() / "mpi.tsv"), read_file(dir.path() / "plain.tsv")) << context;
        }
    }
}

// A preferential-attachment graph of 20,000 vertices: its hubs' farthest layers are wider
// than a pass, so that the passes of one layer go to several processes, each raising the
// layer's largest distances by its own, and the processes then join them.
TEST(mpi_layers, a_layers_passes_over_several_processes_give_the_plain_programs_table) {
    const ecc::edge_list list = generated("attachment", 1, 20000);
    scratch_dir dir;
    write_file(dir.path() / "data" / "g.txt", as_text(list));
    const job_result reference = job(dir.path(), {ECC_EXECUTABLE, "--output", "plain.tsv", "g.txt"}).wait();
    ASSERT_EQ(reference.status, 0) << reference.err;
    for (const int ranks : {2, 3}) {
        const std::string context = std::to_string(ranks) + " processes";
        const job_result got =
            job(dir.path(), mpirun(ranks, {ECC_MPI_EXECUTABLE, "--output", "mpi.tsv", "g.txt"})).wait();
        ASSERT_FALSE(got.timed_out) << context;
        ASSERT_EQ(got.status, 0) << context << "\n" << got.err;
        EXPECT_EQ(without_times(got.out), without_times(reference.out)) << context;
        EXPECT_EQ(read_file(dir.path() / "mpi.tsv"), read_file(dir.path() / "plain.tsv")) << context;
    }
}

// Processes that sit the run out: chosen by number, by the machine's free cores, or left
// out because the graph is one the plain program runs on one thread. Whichever compute,
// the table and the six lines are the one-process program's, and only a choice of the
// user's or a machine short of cores is told.
TEST(mpi_sitting_out, every_vertex_as_one_process_whichever_processes_compute) {
    struct sitting_case {
        std::string graph;  // "small": 3,000 vertices; "large": 40,000 (240,000 with the pairs)
        std::string computing;
        int ranks;
        std::string note;  // on standard error; "free" for the free cores' note or none
    };
    const std::vector<sitting_case> cases = {
        {"small", "2", 4, "ecc-mpi: 2 of 4 processes compute (ECC_MPI_PROCESSES)\n"},
        {"small", "1", 3, "ecc-mpi: 1 of 3 processes compute (ECC_MPI_PROCESSES)\n"},
        {"small", "9", 3, ""},
        {"small", "free", 3, ""},
        {"large", "free", 4, "free"},
        {"large", "3", 4, "ecc-mpi: 3 of 4 processes compute (ECC_MPI_PROCESSES)\n"},
    };
    scratch_dir dir;
    write_file(dir.path() / "data" / "small.txt", as_text(generated("ring", 2)));
    write_file(dir.path() / "data" / "large.txt", as_text(generated("ring", 3, 40000)));
    for (const std::string graph : {"small", "large"}) {
        const job_result reference =
            job(dir.path(), {ECC_EXECUTABLE, "--output", graph + ".tsv", graph + ".txt"}).wait();
        ASSERT_EQ(reference.status, 0) << reference.err;
        for (const sitting_case& c : cases) {
            if (c.graph != graph) continue;
            const std::string context = graph + ", ECC_MPI_PROCESSES=" + c.computing + " of " + std::to_string(c.ranks);
            const job_result got =
                job(dir.path(), mpirun(c.ranks, {ECC_MPI_EXECUTABLE, "--output", "mpi.tsv", graph + ".txt"}, false,
                                       c.computing))
                    .wait();
            ASSERT_FALSE(got.timed_out) << context;
            ASSERT_EQ(got.status, 0) << context << "\n" << got.err;
            EXPECT_EQ(without_times(got.out), without_times(reference.out)) << context;
            EXPECT_EQ(read_file(dir.path() / "mpi.tsv"), read_file(dir.path() / (graph + ".tsv"))) << context;
            if (c.note != "free") {
                EXPECT_EQ(got.err, c.note) << context;
            } else if (!got.err.empty()) {
                // As many as this machine has free cores for, which a test cannot know.
                const std::string tail = " of 4 processes compute, as many as the free cores "
                                         "(ECC_MPI_PROCESSES=all keeps every one)\n";
                EXPECT_TRUE(got.err.starts_with("ecc-mpi: ") && got.err.ends_with(tail)) << context << "\n" << got.err;
            }
        }
    }
}

// Each process runs through this script, which notes its process id and then becomes
// the program, and, when asked, its exit status.
fs::path write_wrapper(const fs::path& dir) {
    const fs::path script = dir / "wrap.sh";
    write_file(script,
               "#!/bin/sh\n"
               "rank=${OMPI_COMM_WORLD_RANK:-${PMI_RANK:-x}}\n"
               "echo $$ > \"pid.$rank\"\n"
               "if [ -n \"$KEEP_STATUS\" ]; then \"$@\"; s=$?; echo $s > \"status.$rank\"; exit $s; fi\n"
               "exec \"$@\"\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST(mpi_faults, bad_file_ends_every_process_with_one_line) {
    scratch_dir dir;
    write_file(dir.path() / "data" / "bad.txt", "0 1\n2 x\n");
    const fs::path wrapper = write_wrapper(dir.path());
    const job_result got = job(dir.path(), mpirun(3, {ECC_MPI_EXECUTABLE, "bad.txt"})).wait();
    ASSERT_FALSE(got.timed_out);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "data/bad.txt\nloading graph ...\n");
    EXPECT_EQ(got.err, "ecc-mpi: data/bad.txt:2: expected a vertex id, found 'x'\n");
    // Each process's own status, with mpirun letting each run to its end.
    ::setenv("KEEP_STATUS", "1", 1);
    const job_result each = job(dir.path(), mpirun(3, {wrapper.string(), ECC_MPI_EXECUTABLE, "bad.txt"}, true)).wait();
    ::unsetenv("KEEP_STATUS");
    ASSERT_FALSE(each.timed_out);
    EXPECT_EQ(each.err, got.err);
    for (int rank = 0; rank < 3; ++rank)
        EXPECT_EQ(read_file(dir.path() / ("status." + std::to_string(rank))), "1\n") << "process " << rank;
}

// A graph without edges is found by the one process that computes it; the ones that sat
// it out end with its status all the same.
TEST(mpi_faults, processes_that_sat_out_end_with_the_status_of_those_that_computed) {
    scratch_dir dir;
    write_file(dir.path() / "data" / "empty.txt", "# nothing\n");
    const fs::path wrapper = write_wrapper(dir.path());
    ::setenv("KEEP_STATUS", "1", 1);
    const job_result each =
        job(dir.path(), mpirun(3, {wrapper.string(), ECC_MPI_EXECUTABLE, "empty.txt"}, true, "free")).wait();
    ::unsetenv("KEEP_STATUS");
    ASSERT_FALSE(each.timed_out);
    EXPECT_EQ(each.err, "ecc-mpi: data/empty.txt holds no edges\n");
    for (int rank = 0; rank < 3; ++rank)
        EXPECT_EQ(read_file(dir.path() / ("status." + std::to_string(rank))), "1\n") << "process " << rank;
}

TEST(mpi_faults, no_edges_and_a_missing_file_end_every_process) {
    scratch_dir dir;
    write_file(dir.path() / "data" / "empty.txt", "# nothing\n");
    const job_result empty = job(dir.path(), mpirun(2, {ECC_MPI_EXECUTABLE, "--output", "e.tsv", "empty.txt"})).wait();
    ASSERT_FALSE(empty.timed_out);
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "ecc-mpi: data/empty.txt holds no edges\n");
    const job_result missing = job(dir.path(), mpirun(2, {ECC_MPI_EXECUTABLE, "absent.txt"})).wait();
    ASSERT_FALSE(missing.timed_out);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "ecc-mpi: cannot open data/absent.txt: No such file or directory\n");
    // As the plain program does: a NAME that is a file here, not under data/, is named.
    write_file(dir.path() / "here.txt", "0 1\n");
    const job_result beside = job(dir.path(), mpirun(2, {ECC_MPI_EXECUTABLE, "here.txt"})).wait();
    ASSERT_FALSE(beside.timed_out);
    EXPECT_EQ(beside.status, 1);
    EXPECT_EQ(beside.err, "ecc-mpi: cannot open data/here.txt: No such file or directory (to read here.txt itself, "
                          "use --input here.txt)\n");
    fs::remove(dir.path() / "here.txt");
    const job_result usage = job(dir.path(), mpirun(2, {ECC_MPI_EXECUTABLE, "--method", "fast", "g.txt"})).wait();
    ASSERT_FALSE(usage.timed_out);
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(std::count(usage.err.begin(), usage.err.end(), '\n'), 1) << usage.err;
    for (const std::string computing : {"many", "0", "-2", "3x"}) {
        const job_result asked = job(dir.path(), mpirun(2, {ECC_MPI_EXECUTABLE, "g.txt"}, false, computing)).wait();
        ASSERT_FALSE(asked.timed_out);
        EXPECT_EQ(asked.status, 2);
        EXPECT_EQ(asked.err,
                  "ecc-mpi: ECC_MPI_PROCESSES=" + computing + ": expected free, all or a number of processes\n");
    }
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"data"}));
}

// r and d alone (--extremes) and the listed vertices (--vertices), with the center and
// the periphery, against the plain program on the same command line: the same status,
// the same six lines but for the times, the same notes (ecc-mpi's own on the processes
// that compute aside) and the same files, over 1 to 3 processes, every one computing or
// as many as the free cores, and with threads. The graphs: components of several sizes
// with unused ids and a self-pair (vertices without neighbours, so the note on them),
// one large enough to be renumbered, and labels past 2^40 read with --relabel. The list
// holds a repeat, an isolated id and a comment, so that --largest-component refuses it
// as the plain program does; a second list is drawn from the largest component.
TEST(mpi_fewer, extremes_and_listed_vertices_as_the_plain_program) {
    struct graph_kind {
        std::string name;
        std::string text;
        std::vector<std::string> reading;  // options for reading it
        std::string listed;                // --vertices, ids as the file names them
    };
    std::vector<graph_kind> graphs;
    {
        const ecc::edge_list list = ecc::testing::family_named("union").make(25);
        const int n = list.vertex_num;
        // Ids n .. n + 3 name no pair but the last's self-pair: four vertices without neighbours.
        graphs.push_back({"union_isolated", as_text(list) + std::to_string(n + 3) + " " + std::to_string(n + 3) + "\n", {},
                          "# chosen\n0\n" + std::to_string(n + 1) + "\n" + std::to_string(n / 2) + "\n0\n"});
    }
    {
        const ecc::edge_list list = ecc::testing::tied_components(60000, 3);
        graphs.push_back({"renumbered", as_text(list), {}, "7\n119999\n60000\n7\n"});
    }
    {
        const ecc::edge_list list = ecc::testing::family_named("union").make(7);
        const auto label = [&list](int v) { return (std::int64_t{1} << 40) + std::int64_t{1000003} * (list.vertex_num - v); };
        std::ostringstream text;
        for (const auto& [u, v] : list.edges) text << label(u) << ' ' << label(v) << '\n';
        text << label(list.vertex_num + 5) << ' ' << label(list.vertex_num + 5) << '\n';
        graphs.push_back({"relabelled", text.str(), {"--relabel"},
                          std::to_string(label(list.edges.front().first)) + "\n" +
                              std::to_string(label(list.vertex_num + 5)) + "\n"});
    }
    const std::vector<std::vector<std::string>> asked = {
        {"--extremes"},
        {"--extremes", "--center", "C", "--periphery", "P"},
        {"--extremes", "--largest-component", "--center", "C", "--periphery", "P"},
        {"--vertices", "v.txt", "-o", "T"},
        {"--vertices", "v.txt", "-o", "T", "--center", "C", "--periphery", "P", "--threads", "2"},
        {"--vertices", "v.txt", "-o", "T", "--largest-component"},  // refused: v.txt holds an isolated id
        {"--vertices", "in_largest.txt", "-o", "T", "--largest-component", "--center", "C"},
    };
    const std::vector<std::string> written = {"T", "C", "P"};
    // ecc-mpi's own note, on how many processes compute, is not the plain program's.
    const auto notes = [](const std::string& err, const std::string& program) {
        std::istringstream in(err);
        std::string line;
        std::string kept;
        while (std::getline(in, line))
            if (line.find(" processes compute") == std::string::npos) kept += line.substr(program.size()) + '\n';
        return kept;
    };
    for (const graph_kind& g : graphs) {
        scratch_dir dir;
        write_file(dir.path() / "data" / "g.txt", g.text);
        write_file(dir.path() / "v.txt", g.listed);
        // The largest component's first and last vertices, as the plain program lists them.
        std::vector<std::string> whole = {ECC_EXECUTABLE, "--largest-component", "-o", "component.tsv", "g.txt"};
        whole.insert(whole.begin() + 1, g.reading.begin(), g.reading.end());
        ASSERT_EQ(job(dir.path(), whole).wait().status, 0) << g.name;
        {
            std::istringstream table(read_file(dir.path() / "component.tsv"));
            std::string line, first, last;
            std::getline(table, line);
            while (std::getline(table, line)) (first.empty() ? first : last) = line.substr(0, line.find('\t'));
            write_file(dir.path() / "in_largest.txt", "vertex\n" + last + "\n" + first + "\n" + last + "\n");
        }
        for (const std::vector<std::string>& options : asked) {
            std::vector<std::string> args = g.reading;
            args.insert(args.end(), options.begin(), options.end());
            args.push_back("g.txt");
            std::vector<std::string> plain = {ECC_EXECUTABLE};
            plain.insert(plain.end(), args.begin(), args.end());
            const job_result reference = job(dir.path(), plain).wait();
            ASSERT_FALSE(reference.timed_out) << g.name;
            std::vector<std::string> expected_files;
            for (const std::string& file : written) {
                expected_files.push_back(fs::exists(dir.path() / file) ? read_file(dir.path() / file) : "(none)");
                fs::remove(dir.path() / file);
            }
            for (const auto& [ranks, computing] : {std::pair{1, "all"}, std::pair{2, "all"}, std::pair{3, "all"},
                                                   std::pair{3, "free"}}) {
                std::string context = g.name + ":";
                for (const std::string& a : options) context += " " + a;
                context += ", " + std::to_string(ranks) + " processes, ECC_MPI_PROCESSES=" + computing;
                std::vector<std::string> program = {ECC_MPI_EXECUTABLE};
                program.insert(program.end(), args.begin(), args.end());
                const job_result got = job(dir.path(), mpirun(ranks, program, false, computing)).wait();
                ASSERT_FALSE(got.timed_out) << context;
                EXPECT_EQ(got.status, reference.status) << context << "\n" << got.err;
                EXPECT_EQ(without_times(got.out), without_times(reference.out)) << context;
                EXPECT_EQ(notes(got.err, "ecc-mpi"), notes(reference.err, "ecc")) << context;
                for (std::size_t i = 0; i < written.size(); ++i) {
                    const fs::path file = dir.path() / written[i];
                    EXPECT_EQ(fs::exists(file) ? read_file(file) : "(none)", expected_files[i]) << context << ", " << written[i];
                    fs::remove(file);
                }
            }
        }
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path())) left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"data", "v.txt", "in_largest.txt", "component.tsv"})) << g.name;
    }
}

// Weighted (-w): integer, decimal and disconnected files and a DIMACS one give the plain
// program's lines, notes and files on 1 to 3 processes, every vertex or r and d alone,
// with the center, the periphery, the largest component and the chart, whichever
// processes compute.
TEST(mpi_weighted, the_plain_programs_distances_on_1_2_3_processes) {
    struct weighted_file {
        std::string name;
        std::string text;
    };
    std::vector<weighted_file> files = {
        {"integers.txt", "0 1 2\n1 2 3\n2 3 1\n3 0 10\n1 3 9\n3 4 4\n"},
        // 0.1 + 0.2 is 0.3 exactly; a repeat whose lighter weight counts; a self-pair.
        {"decimals.txt", "0 1 0.1\n1 2 0.2\n0 2 0.35\n2 3 1.5\n3 2 1.25\n4 4 0.5\n3 4 2\n"},
        {"road.gr", "c lengths\np sp 5 6\na 1 2 7\na 2 1 7\na 2 3 1\na 3 4 2\na 4 5 3\na 5 1 20\n"},
    };
    {
        // Components apart, ids without pairs between them, random integer weights.
        const ecc::edge_list list = ecc::testing::family_named("union").make(31);
        std::mt19937_64 random(31);
        std::ostringstream text;
        for (const auto& [u, v] : list.edges) text << u << ' ' << v << ' ' << random() % 50 << '\n';
        text << list.vertex_num + 4 << ' ' << list.vertex_num + 5 << " 3\n";
        files.push_back({"disconnected.txt", text.str()});
    }
    const std::vector<std::vector<std::string>> asked = {
        {"-o", "T"},
        {"-o", "T", "--threads", "2"},
        {"--extremes"},
        {"--extremes", "--center", "C", "--periphery", "P"},
        {"--largest-component", "-o", "T", "--center", "C"},
        {"--extremes", "--largest-component", "--periphery", "P", "--threads", "2"},
        {"--plot", "S.svg", "-o", "T"},
    };
    const std::vector<std::string> written = {"T", "C", "P", "S.svg"};
    const auto notes = [](const std::string& err, const std::string& program) {
        std::istringstream in(err);
        std::string line;
        std::string kept;
        while (std::getline(in, line)) kept += line.substr(program.size()) + '\n';
        return kept;
    };
    for (const weighted_file& f : files) {
        scratch_dir dir;
        write_file(dir.path() / "data" / f.name, f.text);
        for (const std::vector<std::string>& options : asked) {
            std::vector<std::string> args = {"-w"};
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(f.name);
            std::vector<std::string> plain = {ECC_EXECUTABLE};
            plain.insert(plain.end(), args.begin(), args.end());
            const job_result reference = job(dir.path(), plain).wait();
            ASSERT_FALSE(reference.timed_out) << f.name;
            ASSERT_EQ(reference.status, 0) << f.name << "\n" << reference.err;
            ASSERT_NE(reference.out.find("r = "), std::string::npos) << f.name;
            std::vector<std::string> expected_files;
            for (const std::string& file : written) {
                expected_files.push_back(fs::exists(dir.path() / file) ? read_file(dir.path() / file) : "(none)");
                fs::remove(dir.path() / file);
            }
            for (const auto& [ranks, computing] : {std::pair{1, "all"}, std::pair{2, "all"}, std::pair{3, "all"},
                                                   std::pair{3, "free"}}) {
                std::string context = f.name + ":";
                for (const std::string& a : options) context += " " + a;
                context += ", " + std::to_string(ranks) + " processes, ECC_MPI_PROCESSES=" + computing;
                std::vector<std::string> program = {ECC_MPI_EXECUTABLE};
                program.insert(program.end(), args.begin(), args.end());
                const job_result got = job(dir.path(), mpirun(ranks, program, false, computing)).wait();
                ASSERT_FALSE(got.timed_out) << context;
                EXPECT_EQ(got.status, 0) << context << "\n" << got.err;
                EXPECT_EQ(without_times(got.out), without_times(reference.out)) << context;
                EXPECT_EQ(notes(got.err, "ecc-mpi"), notes(reference.err, "ecc")) << context;
                for (std::size_t i = 0; i < written.size(); ++i) {
                    const fs::path file = dir.path() / written[i];
                    EXPECT_EQ(fs::exists(file) ? read_file(file) : "(none)", expected_files[i]) << context << ", " << written[i];
                    fs::remove(file);
                }
            }
        }
    }
    // A bad weight ends every process with the plain program's line.
    scratch_dir dir;
    write_file(dir.path() / "data" / "bad.txt", "0 1 2\n1 2 -3\n");
    const job_result reference = job(dir.path(), {ECC_EXECUTABLE, "-w", "bad.txt"}).wait();
    const job_result got = job(dir.path(), mpirun(3, {ECC_MPI_EXECUTABLE, "-w", "bad.txt"})).wait();
    ASSERT_FALSE(got.timed_out);
    EXPECT_EQ(got.status, 1);
    EXPECT_NE(reference.err.find("bad.txt:2:"), std::string::npos) << reference.err;
    EXPECT_EQ(notes(got.err, "ecc-mpi"), notes(reference.err, "ecc"));
}

// What the command line ignored or overrode is said once, by the first process.
TEST(mpi_command_line, notes_come_from_the_first_process_alone) {
    scratch_dir dir;
    write_file(dir.path() / "data" / "g.txt", "0 1\n1 2\n2 3\n");
    const job_result got =
        job(dir.path(), mpirun(3, {ECC_MPI_EXECUTABLE, "-o", "a.tsv", "--output", "b.tsv", "g.txt", "c.tsv"}, false, "all"))
            .wait();
    ASSERT_FALSE(got.timed_out);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "ecc-mpi: --output given twice; writing b.tsv\necc-mpi: ignoring 'c.tsv' after the name\n");
    EXPECT_EQ(read_file(dir.path() / "b.tsv"), "vertex\teccentricity\n0\t3\n1\t2\n2\t2\n3\t3\n");
    EXPECT_FALSE(fs::exists(dir.path() / "a.tsv"));
    EXPECT_FALSE(fs::exists(dir.path() / "c.tsv"));
}

TEST(mpi_faults, a_process_killed_mid_run_ends_the_job_without_results) {
    // The groups on a long path: every process searches for many seconds, long enough to
    // be killed in the middle however busy the machine.
    std::ostringstream path;
    constexpr int length = 60000;
    for (int v = 0; v + 1 < length; ++v) path << v << ' ' << v + 1 << '\n';
    // The second process, computing, and then sitting the run out.
    for (const std::string computing : {"all", "1"}) {
        const std::string context = "ECC_MPI_PROCESSES=" + computing;
        scratch_dir dir;
        write_file(dir.path() / "data" / "path.txt", path.str());
        const fs::path wrapper = write_wrapper(dir.path());
        job run(dir.path(), mpirun(3,
                                   {wrapper.string(), ECC_MPI_EXECUTABLE, "--method", "groups", "--output",
                                    "result.tsv", "--plot", "result.svg", "path.txt"},
                                   false, computing));
        // Once the loading time is out, every process holds the graph and computes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(job_timeout_seconds);
        while (run.out_so_far().find("loading graph time") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(run.out_so_far().find("loading graph time"), std::string::npos) << context;
        const pid_t victim = std::stoi(read_file(dir.path() / "pid.1"));
        ASSERT_EQ(::kill(victim, SIGKILL), 0) << context;
        const job_result got = run.wait();
        ASSERT_FALSE(got.timed_out) << context << ": the job went on after a process was killed";
        EXPECT_NE(got.status, 0) << context;
        EXPECT_EQ(got.out.find("r = "), std::string::npos) << context << "\n" << got.out;
        // The processes go with the job (a moment later, once whoever inherits them has
        // collected them), and only then are the first one's temporaries sure to be gone:
        // mpirun may end before the signal it sent has ended that process.
        for (int rank = 0; rank < 3; ++rank) {
            const pid_t pid = std::stoi(read_file(dir.path() / ("pid." + std::to_string(rank))));
            const auto gone_by = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < gone_by)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_NE(::kill(pid, 0), 0) << context << ": process " << rank << " is still there";
        }
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path())) left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"data", "wrap.sh", "pid.0", "pid.1", "pid.2"})) << context;
    }
}

}  // namespace
