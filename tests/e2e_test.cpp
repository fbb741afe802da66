// The ecc program as a user runs it: each case gets a fresh working directory with its
// own data/, runs the real executable with its output in files, and checks the exit
// status, standard output (exactly, or by pattern where times appear), standard error,
// and the files the run leaves: exactly those the case expects, with their text, and no
// temporary file anywhere. Patterns are literal text with three marks: a time in the
// stream's default double format, a size in GiB with one decimal, and "anything from
// here on". A case that needs an address-space limit of its own runs under it; the
// others run under a 4 GiB one, so that a runaway allocation fails instead of filling
// the machine. A case that needs more cores than this process may run on is skipped. After the table, the results for every vertex (--output, --plot, with
// and without --largest-component, the count of components under the picture's title),
// and r and d alone with the center, the periphery and the listed vertices (--extremes,
// --center, --periphery, --vertices), are checked against the naive oracle on the random
// graph families, and a run ended by a signal is checked to leave no temporary file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "families.h"
#include "gzip.h"
#include "oracle.h"
#include "under_asan.h"
#include "version.h"
#include "xml.h"

// Runs the built program as a child process and compares its exit status, output and files with
// what a case expects. Two tables feed one parameterised test, and a second test recomputes the
// results of random graphs by slow reference code; both use run_ecc, which forks, feeds and waits.
// The signal test forks by itself, as it must act while the child still runs. All work in a
// temporary directory made and removed by work_directory. A case's files, links and permissions
// are set up before the files present are listed, and only then the program runs, so the listing
// afterwards shows what the run changed.
extern char** environ;


namespace {

namespace fs = std::filesystem;

// What a stream or a file should hold. is_pattern decides in expect_output between plain equality
// and matches; the default, an empty exact text, means that nothing at all may have been written.
struct expectation {
    std::string text;
    bool is_pattern = false;
};
expectation exactly(std::string text) { return {std::move(text), false}; }
expectation matching(std::string pattern) { return {std::move(pattern), true}; }

// How data/FILE is made for a case.
enum class file_kind { text, none, directory, unreadable, symlink };

// One row of the tables below. The rows use designated initialisers, so they must name the members
// in the order declared here, and a member left out keeps its default: a text file, exit status 0,
// and both streams empty. A case that wants no file under data/ has to say file_kind::none.
struct e2e_case {
    const char* name = "";
    std::vector<std::string> args{};
    // May hold directories, as in "sub/g.txt": write_file makes the parents.
    std::string file{};  // under data/
    file_kind kind = file_kind::text;
    std::string content{};  // the file's text, or the symlink's target
    int status = 0;
    expectation out{};
    expectation err{};
    // Standard output becomes /dev/full, where writing fails with ENOSPC. No stdout file is made
    // then, so the text read back is empty and such a case expects exactly("").
    bool stdout_to_full = false;
    // Any other value than 0 also has the test check the memory the program says is available
    // against this limit, and has the case skipped under the address sanitizer.
    rlim_t address_space = 0;  // the limit this case is about, 0 for the usual guard
    bool stdin_piped = false;  // standard input is a pipe carrying stdin_text (else /dev/null)
    std::string stdin_text{};
    // A file listed here but not in files must come through the run unchanged; one listed in both
    // is expected to be replaced by the text given there.
    std::vector<std::pair<std::string, std::string>> before{};  // files made in the working directory first
    std::vector<std::pair<std::string, expectation>> files{};   // files the run must leave there, and their text
    // A directory the run cannot write in: a relative one is made without write
    // permission, an absolute one is taken as it is; skipped where it can be written.
    std::string unwritable{};
    // A relative target counts from the directory of the link, as for any symbolic link, so
    // {"link.tsv", "data/g.txt"} points at the case's input file.
    std::vector<std::pair<std::string, std::string>> links{};  // symbolic links made there first, and their targets
    unsigned min_cores = 0;  // skipped where this process may run on fewer cores
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const e2e_case& c, std::ostream* os) { *os << c.name; }

// The marks are control characters, so that they can stand among the literal characters of a
// pattern without being taken for text. A text that really holds one of these bytes has to be
// compared with exactly.
const char seconds_mark = '\x01';
const char anything_mark = '\x02';
const char gib_mark = '\x03';
// A string and not a char, so that it can be joined with + to literals and numbers when a pattern
// is built.
const std::string seconds(1, seconds_mark);
const std::string gib(1, gib_mark);
// Only the first line of the usage text is pinned down; the list of options after it can change
// without touching the cases.
const std::string usage_pattern = std::string("usage: ecc [OPTIONS] NAME\n") + anything_mark;

// Counts the digits from position at. A position at or past the end gives 0, since the bound is
// tested before the character is read, so the callers may ask about n + 1 or n + 2 without a check
// of their own.
std::size_t digits_at(std::string_view text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') ++n;
    return n;
}

// Length of the time that text starts with ("0", "0.019968", "1.2e-05"), 0 if none.
std::size_t seconds_length(std::string_view text) {
    // Takes the longest number it can. For "1.2e-05 sec" the whole part gives n = 1, the fraction
    // adds 1 + 1 to make 3, and the exponent adds 2 + 2 to make 7, which leaves " sec" for the
    // pattern.
    std::size_t n = digits_at(text, 0);
    // A time has to begin with a digit, so "-1", ".5", "nan" and "inf" are no times and make the
    // match fail.
    if (n == 0) return 0;
    // A point counts only with a digit after it; otherwise it stays in the text, and the pattern
    // has to account for it.
    if (n < text.size() && text[n] == '.' && digits_at(text, n + 1) > 0) n += 1 + digits_at(text, n + 1);
    // The exponent needs its sign, as the stream's default format writes one: "1e5" is taken as
    // "1" with "e5" left over. The test of n + 1 against the size comes first because both text[n]
    // and text[n + 1] are read.
    if (n + 1 < text.size() && text[n] == 'e' && (text[n + 1] == '-' || text[n + 1] == '+') && digits_at(text, n + 2) > 0)
        n += 2 + digits_at(text, n + 2);
    return n;
}

// Length of the size that text starts with ("0.0", "23.4"), 0 if none.
std::size_t gib_length(std::string_view text) {
    // Asks for exactly one decimal: "23.4" gives 2 + 2 = 4, while "23" and "23.45" give 0 and so
    // fail the match.
    const std::size_t n = digits_at(text, 0);
    if (n == 0 || n + 1 >= text.size() || text[n] != '.' || digits_at(text, n + 1) != 1) return 0;
    return n + 2;
}

// Walks text and pattern side by side from the front, without ever going back. That is enough
// because a time or size mark takes the whole number at once and what follows it in the patterns,
// such as " sec" or " GiB", cannot be part of a number.
bool matches(std::string_view text, std::string_view pattern) {
    while (!pattern.empty()) {
        // Accepts whatever is left, even nothing, and does not look at the pattern beyond the
        // mark, so this mark belongs at the end of a pattern.
        if (pattern[0] == anything_mark) return true;
        if (pattern[0] == seconds_mark || pattern[0] == gib_mark) {
            const std::size_t n = pattern[0] == seconds_mark ? seconds_length(text) : gib_length(text);
            // A mark must take at least one character: "time =  sec" with the number missing does
            // not match.
            if (n == 0) return false;
            text.remove_prefix(n);
        } else {
            // Text that ends before the pattern does is a mismatch, not a partial match.
            if (text.empty() || text[0] != pattern[0]) return false;
            text.remove_prefix(1);
        }
        pattern.remove_prefix(1);
    }
    // The pattern is used up, so text left over means that the program wrote more than it should
    // have.
    return text.empty();
}

// Makes a pattern readable in a failure message, where the control characters of the marks would
// not show.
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

// What stands on standard output before the input is read. An input that is refused leaves just
// these two lines, and as they hold no mark such cases compare them with exactly.
std::string started(const std::string& path) { return path + "\nloading graph ...\n"; }

// Adds the counts and the loading time. It holds a time mark, so it has to be passed to matching;
// compared with exactly, it would look for the control character itself.
std::string loaded(const std::string& path, int vertices, int edges) {
    return started(path) + "The number of vertices is " + std::to_string(vertices) + " and the number of edges is " +
           std::to_string(edges) + "\nloading graph time = " + seconds + " sec\n";
}

// The whole report of a run that succeeds: the path, the loading line, the counts, the loading
// time, r and d, and the computing time. Tables and pictures sent to standard output are appended
// to it by the cases.
std::string six_lines(const std::string& path, int vertices, int edges, int r, int d) {
    return loaded(path, vertices, edges) + "r = " + std::to_string(r) + ", d = " + std::to_string(d) +
           "\nThe time to calculate the ecc is " + seconds + " sec\n";
}

// --weighted: r and d are distances, written as their decimals need.
std::string weighted_six_lines(const std::string& path, int vertices, int edges, const std::string& r, const std::string& d) {
    return loaded(path, vertices, edges) + "r = " + r + ", d = " + d + "\nThe time to calculate the ecc is " + seconds + " sec\n";
}

// The form shared by errors and notes on standard error. Several can be joined in the order they
// are written, as the four-column case does with its column note and its note on isolated
// vertices.
std::string error_line(const std::string& message) { return "ecc: " + message + "\n"; }

// The refusal of a graph needing about needed_gib ("3.3"), whatever is available; when
// the vertex tables are refused, the largest id is named, and --relabel where ids no
// pair names make vertices.
std::string memory_refusal(const std::string& needed_gib, const std::string& largest_id = "", bool ids_unnamed = true) {
    std::string message = "not enough memory: this graph needs about " + needed_gib + " GiB, " + gib + " GiB available";
    if (!largest_id.empty())
        message += " (the largest id, " + largest_id + ", makes " + std::to_string(std::stoll(largest_id) + 1) +
                   " vertices, one for each id from 0" + (ids_unnamed ? "; --relabel counts only the ids named)" : ")");
    return error_line(message);
}

// The cores this process may run on, as the program counts them (a child inherits them).
unsigned cores_here() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the affinity mask cannot be read, one core is assumed, which skips the cases that need
    // several.
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    // At least one, so that the notes never speak of 0 cores.
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

// The note of --threads N beyond the cores, "" where there are that many.
std::string threads_note(unsigned asked) {
    // The expected text depends on the machine the tests run on. With 64 asked for on 4 cores it
    // ends "this process may run on 4 cores; using 4"; on a machine with 64 cores it is empty and
    // the run has to stay silent.
    const unsigned cores = cores_here();
    if (asked <= cores) return "";
    return error_line("--threads " + std::to_string(asked) + ": this process may run on " + std::to_string(cores) +
                      (cores == 1 ? " core" : " cores") + "; using " + std::to_string(cores));
}

// The note of vertices without neighbours in a run without --largest-component.
std::string isolated_note(int isolated, int vertices) {
    // One vertex changes the wording in two places: "1 of 5 vertices has no neighbours" and
    // "leaves it out", against "have" and "them" for more.
    const bool one = isolated == 1;
    return error_line(std::to_string(isolated) + " of " + std::to_string(vertices) + " vertices " + (one ? "has" : "have") +
                      " no neighbours (eccentricity 0, so r = 0); --largest-component leaves " + (one ? "it" : "them") +
                      " out");
}

// An rlim_t from the start, so that products such as 4 * gib_bytes are not computed in int, where
// 2^32 would overflow.
const rlim_t gib_bytes = rlim_t{1} << 30;

// A path 0-1-2-3 written with comments, CRLF, a tab and no final newline.
const std::string path_graph = "# a path\r\n0 1\r\n1\t2\r\n% last pair\n2 3";

// Files as they are downloaded: gzip-compressed, weighted or timed columns, MatrixMarket.
std::string with_byte_flipped(std::string bytes, std::size_t from_end) {
    // from_end counts from 1 for the last byte. Flipping all eight bits guarantees a different
    // byte. A gzip member ends in a 4-byte CRC-32 and a 4-byte length, so 8 from the end hits the
    // checksum and leaves the compressed data intact.
    bytes[bytes.size() - from_end] = static_cast<char>(bytes[bytes.size() - from_end] ^ 0xff);
    return bytes;
}

// The column count is that of the lines as written, weights and times included, and source is the
// name the program uses in its messages: the path, or "standard input".
std::string columns_note(const std::string& source, int columns) {
    return error_line(source + ": every line holds " + std::to_string(columns) +
                      " values; each line is read as one edge from its first two (the rest ignored)");
}

// Ends in a space, so that a case only appends the kind of value and the symmetry, such as
// "pattern general".
const std::string matrix_market_banner = "%%MatrixMarket matrix coordinate ";

// A POSIX tar archive holding one file of this text (its header's checksum left out).
std::string tar_of(const std::string& text) {
    // A tar archive is made of 512-byte blocks, the first being the header with the file name at
    // its start.
    std::string header(512, '\0');
    header.replace(0, 5, "g.txt");
    // The length is given because the magic ends in a zero byte, which the constructor from a
    // plain literal would drop.
    header.replace(257, 6, std::string("ustar\0", 6));
    // Pads the text to a whole block: the 4 bytes of "0 1\n" get 508 zeros, 1,024 bytes in all
    // with the header. A text that already fills its blocks gets one more block of zeros.
    return header + text + std::string(512 - text.size() % 512, '\0');
}

std::vector<e2e_case> all_cases() {
    const std::string g = "data/g.txt";
    const std::string gz = "data/g.txt.gz";
    const std::string path_gz = ecc::testing::gzipped(path_graph);
    return {
        {.name = "good_run", .args = {"g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "name_with_a_directory", .args = {"sub/g.txt"}, .file = "sub/g.txt", .content = path_graph,
         .out = matching(six_lines("data/sub/g.txt", 4, 3, 2, 3)), .err = exactly("")},
        {.name = "arguments_after_the_first_ignored", .args = {"g.txt", "x", "-", "y"}, .file = "g.txt",
         .content = path_graph, .out = matching(six_lines(g, 4, 3, 2, 3)),
         .err = exactly(error_line("ignoring 'x', '-' and 'y' after the name"))},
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
         .err = exactly(error_line(g + ":1: vertex id 2147483647 is out of range (0 to 2147483646); "
                                   "--relabel reads ids up to 9223372036854775807"))},
        {.name = "id_of_an_export_written_with_sign_and_zeros", .args = {"g.txt"}, .file = "g.txt",
         .content = "0 1\n+009223372036854775807 0\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":2: vertex id +009223372036854775807 is out of range (0 to 2147483646); "
                                   "--relabel reads ids up to 9223372036854775807"))},
        // Past 63 bits, relabelling would not read it either.
        {.name = "id_too_long_for_an_int", .args = {"g.txt"}, .file = "g.txt", .content = "12345678901234567890 0\n",
         .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":1: vertex id 12345678901234567890 is out of range (0 to 2147483646)"))},
        {.name = "matrix_market", .args = {"g.txt"}, .file = "g.txt",
         .content = "%%MatrixMarket matrix coordinate pattern symmetric\n4 4 3\n2 1\n3 2\n4 3\n",
         .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly("")},
        // ---- files as people download them: gzip, columns, MatrixMarket, comments ----
        {.name = "gzip_from_a_path", .args = {"g.txt.gz"}, .file = "g.txt.gz", .content = path_gz,
         .out = matching(six_lines(gz, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "gzip_told_by_its_bytes_not_its_name", .args = {"g.txt"}, .file = "g.txt", .content = path_gz,
         .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "plain_text_named_gz", .args = {"g.txt.gz"}, .file = "g.txt.gz", .content = path_graph,
         .out = matching(six_lines(gz, 4, 3, 2, 3)), .err = exactly("")},
        // The members meet inside the last pair.
        {.name = "gzip_of_two_members", .args = {"g.txt.gz"}, .file = "g.txt.gz",
         .content = ecc::testing::gzipped("0 1\n1 2\n2 ") + ecc::testing::gzipped("3\n"),
         .out = matching(six_lines(gz, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "gzip_from_standard_input", .args = {"-i", "-"}, .kind = file_kind::none,
         .out = matching(six_lines("-", 4, 3, 2, 3)), .err = exactly(""), .stdin_piped = true, .stdin_text = path_gz},
        {.name = "gzip_cut_short", .args = {"g.txt.gz"}, .file = "g.txt.gz", .content = path_gz.substr(0, path_gz.size() - 6),
         .status = 1, .out = exactly(started(gz)), .err = exactly(error_line(gz + " is a gzip file cut short"))},
        {.name = "gzip_cut_short_on_standard_input", .args = {"-i", "-"}, .kind = file_kind::none, .status = 1,
         .out = exactly(started("-")), .err = exactly(error_line("standard input is a gzip file cut short")),
         .stdin_piped = true, .stdin_text = path_gz.substr(0, 12)},
        {.name = "gzip_with_a_wrong_check", .args = {"g.txt.gz"}, .file = "g.txt.gz", .content = with_byte_flipped(path_gz, 8),
         .status = 1, .out = exactly(started(gz)), .err = exactly(error_line(gz + " is not a valid gzip file: incorrect data check"))},
        {.name = "gzip_with_data_after_its_end", .args = {"g.txt.gz"}, .file = "g.txt.gz", .content = path_gz + "4 5\n",
         .status = 1, .out = exactly(started(gz)),
         .err = exactly(error_line(gz + " is not a valid gzip file: unexpected data after the end of the compressed stream"))},
        {.name = "gzip_with_a_parse_error", .args = {"g.txt.gz"}, .file = "g.txt.gz", .content = ecc::testing::gzipped("0 1\n1 x\n"),
         .status = 1, .out = exactly(started(gz)), .err = exactly(error_line(gz + ":2: expected a vertex id, found 'x'"))},
        {.name = "three_columns", .args = {"g.txt"}, .file = "g.txt", .content = "0 1 0.5\n1 2 2\r\n2 3 -1e-3\n",
         .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly(columns_note(g, 3))},
        {.name = "konect_four_columns", .args = {"g.txt"}, .file = "g.txt",
         .content = "% sym positive\n% 3 4 4\n1 2 1 1234567890\n2 3 1 1234567891\n3 4 2 1234567892\n",
         .out = matching(six_lines(g, 5, 3, 0, 3)), .err = exactly(columns_note(g, 4) + isolated_note(1, 5))},
        {.name = "three_columns_gzip_on_standard_input", .args = {"-i", "-"}, .kind = file_kind::none,
         .out = matching(six_lines("-", 4, 3, 2, 3)), .err = exactly(columns_note("standard input", 3)), .stdin_piped = true,
         .stdin_text = ecc::testing::gzipped("0 1 1\n1 2 1\n2 3 1\n")},
        {.name = "mixed_columns_read_as_pairs", .args = {"g.txt"}, .file = "g.txt", .content = "0 1 1\n2\n2 3\n",
         .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "mixed_columns_with_a_weight", .args = {"g.txt"}, .file = "g.txt", .content = "0 1 0.5\n1 2\n", .status = 1,
         .out = exactly(started(g)), .err = exactly(error_line(g + ":1: expected a vertex id, found '0.5'"))},
        {.name = "mixed_columns_with_an_id_left_over", .args = {"g.txt"}, .file = "g.txt", .content = "0 1 1\n2 3 3\n4\n",
         .status = 1, .out = exactly(started(g)), .err = exactly(error_line(g + ":3: vertex id 4 has no partner"))},
        {.name = "matrix_market_pattern_general_with_an_isolated_row", .args = {"g.txt"}, .file = "g.txt",
         .content = matrix_market_banner + "pattern general\n5 5 3\n1 2\n2 3\n3 4\n",
         .out = matching(six_lines(g, 5, 3, 0, 3)), .err = exactly(isolated_note(1, 5))},
        {.name = "matrix_market_real_symmetric", .args = {"g.txt"}, .file = "g.txt",
         .content = matrix_market_banner + "real symmetric\n% from a collection\n4 4 4\n1 1 2.0\n2 1 -0.5\n3 2 1e-3\n4 3 7\n",
         .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "matrix_market_integer_general_both_directions", .args = {"g.txt"}, .file = "g.txt",
         .content = matrix_market_banner + "integer general\n3 3 4\n1 2 1\n2 1 1\n2 3 1\n3 2 1\n",
         .out = matching(six_lines(g, 3, 4, 1, 2)), .err = exactly("")},
        {.name = "matrix_market_gzip_on_standard_input", .args = {"-i", "-"}, .kind = file_kind::none,
         .out = matching(six_lines("-", 4, 3, 2, 3)), .err = exactly(""), .stdin_piped = true,
         .stdin_text = ecc::testing::gzipped(matrix_market_banner + "pattern symmetric\n4 4 3\n2 1\n3 2\n4 3\n")},
        {.name = "matrix_market_array", .args = {"g.txt"}, .file = "g.txt",
         .content = "%%MatrixMarket matrix array real general\n2 2\n1\n0\n0\n1\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":1: a MatrixMarket array (a dense matrix) lists no edges: only the coordinate format is read"))},
        {.name = "matrix_market_not_square", .args = {"g.txt"}, .file = "g.txt",
         .content = matrix_market_banner + "pattern general\n3 4 1\n1 2\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":2: a MatrixMarket matrix of 3 rows and 4 columns: only a square one is read as a graph"))},
        {.name = "matrix_market_index_past_the_size", .args = {"g.txt"}, .file = "g.txt",
         .content = matrix_market_banner + "pattern general\n3 3 2\n1 2\n4 1\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":4: row index 4 is out of range (1 to 3)"))},
        {.name = "matrix_market_fewer_entries_than_the_size_line", .args = {"g.txt"}, .file = "g.txt",
         .content = matrix_market_banner + "pattern general\n3 3 3\n1 2\n2 3\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":2: the size line gives 3 entries, but the file holds 2"))},
        // A DIMACS shortest-path file: ids from 1, each arc a pair, lengths ignored; id 5 no arc names.
        {.name = "dimacs_road_file", .args = {"g.txt"}, .file = "g.txt",
         .content = "c a road\np sp 5 6\na 1 2 803\na 2 1 803\na 2 3 158\na 3 2 158\na 3 4 7\na 4 3 7\n",
         .out = matching(six_lines(g, 5, 6, 0, 3)), .err = exactly(isolated_note(1, 5))},
        {.name = "dimacs_arc_count_other_than_the_problem_line", .args = {"g.txt"}, .file = "g.txt",
         .content = "c a road\np sp 3 3\na 1 2 803\na 2 1 803\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":2: the problem line gives 3 arcs, but the file holds 2"))},
        {.name = "comments_after_pairs", .args = {"g.txt"}, .file = "g.txt", .content = "0 1 # first\n1 2\t% second\n2 3 #\n",
         .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "tar_archive_inside_gzip", .args = {"g.tar.gz"}, .file = "g.tar.gz", .content = ecc::testing::gzipped(tar_of("0 1\n")),
         .status = 1, .out = exactly(started("data/g.tar.gz")),
         .err = exactly(error_line("data/g.tar.gz is a tar archive: take the edge list out of it first (tar -xf FILE)"))},
        {.name = "compressed_with_xz", .args = {"-i", "-"}, .kind = file_kind::none, .status = 1, .out = exactly(started("-")),
         .err = exactly(error_line("standard input is compressed with xz, which is not read directly: decompress it first "
                                   "(xz -dc FILE | ecc -i -)")),
         .stdin_piped = true, .stdin_text = std::string("\xfd" "7zXZ\x00\x00\x04", 8)},
        // ---- end of the downloaded files ----
        {.name = "empty_file", .args = {"g.txt"}, .file = "g.txt", .content = "", .status = 1, .out = matching(loaded(g, 0, 0)),
         .err = exactly(error_line(g + " holds no edges"))},
        {.name = "comments_and_blanks_only", .args = {"g.txt"}, .file = "g.txt", .content = "# nothing\n\n  \t\r\n% here\n",
         .status = 1, .out = matching(loaded(g, 0, 0)), .err = exactly(error_line(g + " holds no edges"))},
        // 2,147,483,647 vertices at 176 bytes, with the pair and the fixed 2 MiB; refused
        // by any machine. Then 20,000,001 vertices, which fit a machine but not a 2 GiB
        // address space.
        {.name = "too_many_vertices_for_memory", .args = {"g.txt"}, .file = "g.txt", .content = "0 2147483646\n", .status = 1,
         .out = exactly(started(g)), .err = matching(memory_refusal("352.1", "2147483646"))},
        {.name = "vertex_tables_beyond_the_address_space_limit", .args = {"g.txt"}, .file = "g.txt",
         .content = "0 1\n19999999 20000000\n", .status = 1, .out = exactly(started(g)),
         .err = matching(memory_refusal("3.3", "20000000")), .address_space = 2 * gib_bytes},
        // 8,000,001 vertices fit a 2 GiB address space, but not the search spaces of 3
        // more threads (68 bytes a vertex each, 1.6 GiB): refused before they are taken,
        // after the loading report. Two more would fit, so this needs 4 cores.
        {.name = "thread_working_storage_beyond_the_address_space_limit", .args = {"--threads", "4", "g.txt"},
         .file = "g.txt", .content = "0 1\n7999999 8000000\n", .status = 1, .out = matching(loaded(g, 8000001, 2)),
         .err = matching(memory_refusal("1.6")), .address_space = 2 * gib_bytes, .min_cores = 4},
        {.name = "output_full", .args = {"g.txt"}, .file = "g.txt", .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("cannot write standard output: " + std::string(std::strerror(ENOSPC)))), .stdout_to_full = true},
        {.name = "help_to_full_output", .args = {"--help"}, .kind = file_kind::none, .status = 1, .out = exactly(""),
         .err = exactly(error_line("cannot write standard output: " + std::string(std::strerror(ENOSPC)))), .stdout_to_full = true},
        {.name = "byte_order_mark_and_lone_crs", .args = {"g.txt"}, .file = "g.txt",
         .content = "\xef\xbb\xbf# a path\r0 1\r1 2\r2 3\r", .out = matching(six_lines(g, 4, 3, 2, 3)), .err = exactly("")},
        {.name = "line_number_after_lone_crs", .args = {"g.txt"}, .file = "g.txt", .content = "0 1\r1 2\r2 x\r", .status = 1,
         .out = exactly(started(g)), .err = exactly(error_line(g + ":3: expected a vertex id, found 'x'"))},
    };
}

// The table that --output gives for path_graph: the two ends are 3 steps from each other, the two
// inner vertices 2 from their farther end.
const std::string path_table = "vertex\teccentricity\n0\t3\n1\t2\n2\t2\n3\t3\n";
// Checks only that an SVG document begins; the bars inside are checked against the oracle in
// results_against_oracle.
const std::string svg_pattern = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ") + anything_mark;
// The system's text for a full device, which the cases writing to /dev/full expect.
std::string no_space() { return std::strerror(ENOSPC); }

// A triangle first in the file, then a path of five holding id 0, and isolated ids 8 to
// 10: the largest component is the path, r 2, d 4.
const std::string components =
    "5 6\n6 7\n7 5\n"
    "0 1\n1 2\n2 3\n3 4\n"
    "10 10\n";
// Two components of three vertices: the triangle's pairs come first, the star (7 at its
// centre) holds id 0 and wins the tie.
const std::string tied_components = "1 2\n2 3\n3 1\n7 0\n7 8\n";

// Graphs large enough to be renumbered inside: the table still lists the file's ids in
// order. A path 5 - 100000 - 7 among 100,001 ids; and a path of 100,001 vertices beside
// a pair of two more, as the largest component, its i-th vertex the id 7919 i mod 100,001
// (ids in order along the path would not be renumbered).
int long_path_id(int i) { return static_cast<int>(7919LL * i % 100001); }
// Two edges over ids up to 100,000, so 100,001 vertices of which 99,998 are isolated.
const std::string sparse_path = "5 100000\n100000 7\n";
std::string sparse_path_table() {
    std::string table = "vertex\teccentricity\n";
    // Vertex 100000 is the middle of the path and reaches both others in 1 step; 5 and 7 are 2
    // apart; the rest have no neighbours and get 0.
    for (int v = 0; v <= 100000; ++v)
        table += std::to_string(v) + "\t" + (v == 5 || v == 7 ? "2" : v == 100000 ? "1" : "0") + "\n";
    return table;
}
// The path and the pair are written in path order, but the ids jump: 0, 7919, 15838 and so on. As
// 7919 and 100,001 share no factor, the positions 0 to 100,000 take each id in that range exactly
// once.
std::string long_path_and_a_pair() {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += std::to_string(long_path_id(i)) + " " + std::to_string(long_path_id(i + 1)) + "\n";
    // The extra pair raises the largest id to 200001, so the file counts 200,002 vertices and
    // 100,001 edges, with the ids 100001 to 199999 isolated. The largest component has to leave
    // all of that out.
    return text + "200000 200001\n";
}
std::string long_path_table() {
    std::vector<int> ecc(100001);
    // The vertex at position i is i steps from one end and 100,000 - i from the other, and the
    // larger is its eccentricity: 100,000 at the ends, 50,000 in the middle, which are the d and r
    // the case expects. The value is stored under the vertex's id, not its position.
    for (int i = 0; i <= 100000; ++i) ecc[static_cast<std::size_t>(long_path_id(i))] = std::max(i, 100000 - i);
    std::string table = "vertex\teccentricity\n";
    // Goes by id, so neighbouring rows come from far apart on the path. A table left in the
    // program's inner order would not match.
    for (int v = 0; v <= 100000; ++v) table += std::to_string(v) + "\t" + std::to_string(ecc[static_cast<std::size_t>(v)]) + "\n";
    return table;
}

// --output, --plot, --input, --largest-component, and the option table end to end.
std::vector<e2e_case> option_cases() {
    const std::string g = "data/g.txt";
    const std::string six = six_lines(g, 4, 3, 2, 3);
    const auto run_of = [&](const char* name, std::vector<std::string> args) {
        args.push_back("g.txt");
        return e2e_case{.name = name, .args = args, .file = "g.txt", .content = path_graph, .out = matching(six), .err = exactly("")};
    };
    const auto refused = [](const char* name, std::vector<std::string> args, const std::string& message) {
        return e2e_case{.name = name, .args = args, .file = "g.txt", .content = path_graph, .status = 2, .out = exactly(""),
                        .err = exactly(error_line(message))};
    };
    std::vector<e2e_case> cases = {
        // --output
        {.name = "output_file", .args = {"-o", "out.tsv", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(""), .files = {{"out.tsv", exactly(path_table)}}},
        {.name = "output_with_equals", .args = {"--output=sub/out.tsv", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(""), .before = {{"sub/keep", ""}}, .files = {{"sub/out.tsv", exactly(path_table)}}},
        {.name = "output_to_standard_output_after_the_six_lines", .args = {"-o", "-", "g.txt"}, .file = "g.txt",
         .content = path_graph, .out = matching(six + path_table), .err = exactly("")},
        {.name = "output_of_isolated_ids", .args = {"-o", "-", "g.txt"}, .file = "g.txt", .content = "1 2\n4 5\n2 2\n",
         .out = matching(six_lines(g, 6, 2, 0, 1) + "vertex\teccentricity\n0\t0\n1\t1\n2\t1\n3\t0\n4\t1\n5\t1\n"),
         .err = exactly(isolated_note(2, 6))},
        // --weighted: distances, the least sums of weights, exact in their decimals.
        {.name = "weighted_distances_and_their_table", .args = {"-w", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = "# u v w\n0 1 0.5\n1 2 1.25\n2 3 2\n0 1 9\n5 5 1\n",
         .out = matching(weighted_six_lines(g, 6, 4, "0", "3.75") +
                         "vertex\teccentricity\n0\t3.75\n1\t3.25\n2\t2\n3\t3.75\n4\t0\n5\t0\n"),
         .err = exactly(isolated_note(2, 6))},
        {.name = "weighted_largest_component_on_two_threads",
         .args = {"--weighted", "--largest-component", "-t", "2", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = "0 1 0.5\n1 2 1.25\n2 3 2\n7 8 10\n",
         .out = matching(weighted_six_lines(g, 9, 4, "2", "3.75") + "vertex\teccentricity\n0\t3.75\n1\t3.25\n2\t2\n3\t3.75\n"),
         .err = exactly(error_line("largest component: 4 vertices, 3 edges"))},
        {.name = "weighted_plot_of_distances", .args = {"-w", "--plot", "p.svg", "g.txt"}, .file = "g.txt",
         .content = "0 1 0.5\n1 2 1.25\n2 3 2\n5 5 1\n", .out = matching(weighted_six_lines(g, 6, 3, "0", "3.75")),
         .err = exactly(isolated_note(2, 6)),
         .files = {{"p.svg", matching(svg_pattern)}}},
        {.name = "weighted_dimacs_lengths", .args = {"-w", "g.txt"}, .file = "g.txt",
         .content = "c a road\np sp 3 4\na 1 2 7\na 2 1 7\na 2 3 5\na 3 2 5\n",
         .out = matching(weighted_six_lines(g, 3, 4, "7", "12")), .err = exactly("")},
        {.name = "weighted_line_without_its_weight", .args = {"-w", "g.txt"}, .file = "g.txt", .content = "0 1 5\n1 2\n",
         .status = 1, .out = exactly(started(g)), .err = exactly(error_line(g + ":2: expected a weight after the two vertex ids"))},
        {.name = "output_replaces_a_file_whole", .args = {"-o", "out.tsv", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(""), .before = {{"out.tsv", "old text, longer than the new table is\n"}},
         .files = {{"out.tsv", exactly(path_table)}}},
        {.name = "output_in_a_missing_directory", .args = {"-o", "nowhere/out.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("cannot write nowhere/out.tsv: " + std::string(std::strerror(ENOENT))))},
        {.name = "output_in_a_directory_without_write_permission", .args = {"-o", "locked/out.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("cannot write locked/out.tsv: " + std::string(std::strerror(EACCES)))),
         .unwritable = "locked"},
        {.name = "output_in_a_directory_that_refuses_even_root", .args = {"-o", "/sys/ecc-e2e.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("cannot write /sys/ecc-e2e.tsv: " + std::string(std::strerror(EACCES)))),
         .unwritable = "/sys"},
        {.name = "output_is_a_directory", .args = {"-o", "data", "g.txt"}, .file = "g.txt", .content = path_graph, .status = 1,
         .out = exactly(""), .err = exactly(error_line("cannot write data: " + std::string(std::strerror(EISDIR))))},
        {.name = "output_to_a_full_device", .args = {"-o", "/dev/full", "g.txt"}, .file = "g.txt", .content = path_graph,
         .status = 1, .out = matching(six), .err = exactly(error_line("cannot write /dev/full: " + no_space()))},
        // a failure while loading or computing leaves no file, and an old one as it was
        {.name = "parse_error_leaves_no_file", .args = {"-o", "out.tsv", "--plot", "p.svg", "g.txt"}, .file = "g.txt",
         .content = "0 1\n1 2\n2 x\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":3: expected a vertex id, found 'x'")), .before = {{"out.tsv", "old\n"}},
         .files = {{"out.tsv", exactly("old\n")}}},
        {.name = "no_edges_leaves_no_file", .args = {"-o", "out.tsv", "--plot", "p.svg", "g.txt"}, .file = "g.txt",
         .content = "# nothing\n", .status = 1, .out = matching(loaded(g, 0, 0)), .err = exactly(error_line(g + " holds no edges"))},
        {.name = "failed_plot_keeps_the_table_written_before_it", .args = {"-o", "out.tsv", "--plot", "full.svg", "g.txt"},
         .file = "g.txt", .content = path_graph, .status = 1, .out = matching(six),
         .err = exactly(error_line("cannot write full.svg: " + no_space())), .files = {{"out.tsv", exactly(path_table)}},
         .links = {{"full.svg", "/dev/full"}}},
        // --plot (its content is checked against the oracle further down)
        {.name = "plot_file", .args = {"--plot", "p.svg", "g.txt"}, .file = "g.txt", .content = path_graph, .out = matching(six),
         .err = exactly(""), .files = {{"p.svg", matching(svg_pattern)}}},
        {.name = "plot_to_standard_output", .args = {"--plot", "-", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six + svg_pattern), .err = exactly("")},
        // --input
        {.name = "input_path", .args = {"-i", "elsewhere/g.txt", "ignored", "-o", "x"}, .kind = file_kind::none,
         .out = matching(six_lines("elsewhere/g.txt", 4, 3, 2, 3)),
         .err = exactly(error_line("--input elsewhere/g.txt given, so the name 'ignored' is not read")),
         .before = {{"elsewhere/g.txt", path_graph}},
         .files = {{"x", exactly(path_table)}}},
        {.name = "input_from_a_pipe", .args = {"--input", "-", "-o", "-"}, .kind = file_kind::none,
         .out = matching(six_lines("-", 4, 3, 2, 3) + path_table), .err = exactly(""), .stdin_piped = true, .stdin_text = path_graph},
        {.name = "input_from_a_pipe_with_an_error", .args = {"-i", "-"}, .kind = file_kind::none, .status = 1,
         .out = exactly(started("-")), .err = exactly(error_line("standard input:2: expected a vertex id, found 'x'")),
         .stdin_piped = true, .stdin_text = "0 1\n1 x\n"},
        {.name = "input_from_an_empty_pipe", .args = {"-i", "-"}, .kind = file_kind::none, .status = 1,
         .out = matching(loaded("-", 0, 0)), .err = exactly(error_line("standard input holds no edges")), .stdin_piped = true},
        {.name = "input_missing", .args = {"-i", "nope.txt"}, .kind = file_kind::none, .status = 1, .out = exactly(started("nope.txt")),
         .err = exactly(error_line("cannot open nope.txt: " + std::string(std::strerror(ENOENT))))},
        // --largest-component
        {.name = "several_components_without_the_option", .args = {"g.txt"}, .file = "g.txt", .content = components,
         .out = matching(six_lines(g, 11, 7, 0, 4)), .err = exactly(isolated_note(3, 11))},
        {.name = "largest_component", .args = {"--largest-component", "-o", "-", "g.txt"}, .file = "g.txt", .content = components,
         .out = matching(six_lines(g, 11, 7, 2, 4) + "vertex\teccentricity\n0\t4\n1\t3\n2\t2\n3\t3\n4\t4\n"),
         .err = exactly(error_line("largest component: 5 vertices, 4 edges"))},
        {.name = "largest_component_tie_to_the_smallest_id", .args = {"--largest-component", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = tied_components, .out = matching(six_lines(g, 9, 5, 1, 2) + "vertex\teccentricity\n0\t2\n7\t1\n8\t2\n"),
         .err = exactly(error_line("largest component: 3 vertices, 2 edges"))},
        {.name = "table_of_a_renumbered_graph_in_file_order", .args = {"-o", "out.tsv", "g.txt"}, .file = "g.txt",
         .content = sparse_path, .out = matching(six_lines(g, 100001, 2, 0, 2)),
         .err = exactly(error_line("99998 of 100001 vertices have no neighbours (eccentricity 0, so r = 0); "
                                   "--largest-component leaves them out")),
         .files = {{"out.tsv", exactly(sparse_path_table())}}},
        {.name = "largest_component_renumbered_in_file_order", .args = {"--largest-component", "-o", "out.tsv", "g.txt"},
         .file = "g.txt", .content = long_path_and_a_pair(), .out = matching(six_lines(g, 200002, 100001, 50000, 100000)),
         .err = exactly(error_line("largest component: 100001 vertices, 100000 edges")),
         .files = {{"out.tsv", exactly(long_path_table())}}},
        {.name = "largest_component_of_isolated_ids_only", .args = {"--largest-component", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = "2 2\n1 1\n", .out = matching(six_lines(g, 3, 0, 0, 0) + "vertex\teccentricity\n0\t0\n"),
         .err = exactly(error_line("largest component: 1 vertices, 0 edges"))},
        // --relabel: ids as labels, only those named being vertices, and named as given
        {.name = "relabel_ids_beyond_31_bits", .args = {"--relabel", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = "# ids of an export\n1000000007 2000000011\n2000000011 9223372036854775807\n5 1000000007\n",
         .out = matching(six_lines(g, 4, 3, 2, 3) +
                         "vertex\teccentricity\n5\t3\n1000000007\t2\n2000000011\t2\n9223372036854775807\t3\n"),
         .err = exactly("")},
        {.name = "relabel_counts_only_the_ids_named", .args = {"-o", "-", "g.txt", "--relabel"}, .file = "g.txt",
         .content = "9 3\n3 9\n12 12\n", .out = matching(six_lines(g, 3, 2, 0, 1) + "vertex\teccentricity\n3\t1\n9\t1\n12\t0\n"),
         .err = exactly(isolated_note(1, 3))},
        {.name = "relabel_largest_component", .args = {"--relabel", "--largest-component", "-o", "-", "g.txt"},
         .file = "g.txt", .content = "7000000000 3\n3 8000000000\n1 2\n",
         .out = matching(six_lines(g, 5, 3, 1, 2) + "vertex\teccentricity\n3\t1\n7000000000\t2\n8000000000\t2\n"),
         .err = exactly(error_line("largest component: 3 vertices, 2 edges"))},
        {.name = "relabel_of_columns", .args = {"--relabel", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = "30000000000 10000000000 0.5\n10000000000 20000000000 1.5\n",
         .out = matching(six_lines(g, 3, 2, 1, 2) +
                         "vertex\teccentricity\n10000000000\t1\n20000000000\t2\n30000000000\t2\n"),
         .err = exactly(columns_note(g, 3))},
        {.name = "relabel_of_a_matrix_market_file", .args = {"--relabel", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = matrix_market_banner + "pattern symmetric\n5 5 2\n1 2\n5 2\n",
         .out = matching(six_lines(g, 3, 2, 1, 2) + "vertex\teccentricity\n0\t2\n1\t1\n4\t2\n"), .err = exactly("")},
        {.name = "relabel_of_a_gzip_file_from_a_pipe", .args = {"--relabel", "-i", "-", "-o", "-"}, .kind = file_kind::none,
         .out = matching(six_lines("-", 2, 1, 1, 1) + "vertex\teccentricity\n4294967296\t1\n8589934592\t1\n"),
         .err = exactly(""), .stdin_piped = true, .stdin_text = ecc::testing::gzipped("8589934592 4294967296\n")},
        {.name = "relabel_center_periphery_and_listed_vertices_in_labels",
         .args = {"--relabel", "--center", "c.txt", "--periphery", "p.txt", "--vertices", "v.txt", "-o", "-", "g.txt"},
         .file = "g.txt", .content = "7000000000 3\n3 8000000000\n",
         .out = matching(six_lines(g, 3, 2, 1, 2) + "vertex\teccentricity\n8000000000\t2\n3\t1\n"), .err = exactly(""),
         .before = {{"v.txt", "8000000000\n3\n"}},
         .files = {{"v.txt", exactly("8000000000\n3\n")}, {"c.txt", exactly("vertex\n3\n")},
                   {"p.txt", exactly("vertex\n7000000000\n8000000000\n")}}},
        {.name = "relabel_listed_vertex_not_named", .args = {"--relabel", "--vertices", "v.txt", "-o", "-", "g.txt"},
         .file = "g.txt", .content = "7000000000 3\n", .status = 1, .out = matching(loaded(g, 2, 1)),
         .err = exactly(error_line("v.txt:2: vertex 9 is not in the graph (no pair names it)")),
         .before = {{"v.txt", "3\n9\n"}}, .files = {{"v.txt", exactly("3\n9\n")}}},
        {.name = "relabel_refuses_a_negative_id", .args = {"--relabel", "g.txt"}, .file = "g.txt", .content = "1 2\n-3 4\n",
         .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":2: vertex id -3 is out of range (0 to 9223372036854775807)"))},
        {.name = "relabel_refuses_an_id_beyond_63_bits", .args = {"--relabel", "g.txt"}, .file = "g.txt",
         .content = "1 2\n2 9223372036854775808\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":2: vertex id 9223372036854775808 is out of range (0 to 9223372036854775807)"))},
        {.name = "sparse_ids_refused_for_memory_name_relabel", .args = {"g.txt"}, .file = "g.txt",
         .content = "1000000007 2000000011\n", .status = 1, .out = exactly(started(g)),
         .err = matching(memory_refusal("327.9", "2000000011"))},
        {.name = "sparse_ids_relabelled_fit", .args = {"g.txt", "--relabel"}, .file = "g.txt", .content = "1000000007 2000000011\n",
         .out = matching(six_lines(g, 2, 1, 1, 1)), .err = exactly("")},
        // the option table
        run_of("method_auto", {"--method", "auto"}),
        run_of("method_groups", {"--method", "groups"}),
        run_of("method_bounds", {"--method=bounds"}),
        run_of("threads_every_core", {"-t", "0"}),
        {.name = "threads_three", .args = {"--threads", "3", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(threads_note(3))},
        {.name = "threads_above_the_cores", .args = {"--threads", "64", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(threads_note(64))},
        {.name = "threads_with_equals", .args = {"--threads=2", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(threads_note(2))},
        refused("method_unknown", {"--method", "fast", "g.txt"}, "unknown method 'fast' (auto, groups, bounds)"),
        refused("weighted_with_relabel", {"--relabel", "--weighted", "g.txt"},
                "--weighted does not read ids as labels: not with --relabel"),
        refused("threads_not_a_number", {"-t", "many", "g.txt"}, "--threads needs a whole number"),
        refused("threads_negative", {"--threads=-1", "g.txt"}, "--threads must not be negative"),
        refused("threads_negative_as_the_next_argument", {"-t", "-1", "g.txt"}, "--threads must not be negative"),
        refused("threads_fraction", {"-t", "1.5", "g.txt"}, "--threads needs a whole number"),
        refused("output_without_its_value", {"-o"}, "--output needs a file name"),
        refused("output_with_an_empty_value", {"--output=", "g.txt"}, "--output needs a file name"),
        refused("plot_without_its_value", {"--plot"}, "--plot needs a file name"),
        refused("input_without_its_value", {"--input"}, "--input needs a file name"),
        refused("method_without_its_value", {"--method"}, "--method needs a method (auto, groups, bounds)"),
        refused("threads_without_its_value", {"-t"}, "--threads needs a whole number"),
        refused("flag_with_a_value", {"--largest-component=yes", "g.txt"}, "--largest-component takes no value"),
        refused("no_name_after_the_options", {"-o", "out.tsv", "--threads", "2"}, "no data set name after the options (see ecc --help)"),
        refused("output_and_plot_to_one_file", {"-o", "x.svg", "--plot", "./x.svg", "g.txt"}, "--output and --plot name the same file"),
        refused("output_and_plot_both_to_standard_output", {"-o", "-", "--plot", "-", "g.txt"},
                "--output and --plot cannot both go to standard output"),
        {.name = "options_after_the_name_taken", .args = {"g.txt", "-o", "out.tsv", "extra", "--plot", "p.svg"}, .file = "g.txt",
         .content = path_graph, .out = matching(six), .err = exactly(error_line("ignoring 'extra' after the name")),
         .files = {{"out.tsv", exactly(path_table)}, {"p.svg", matching(svg_pattern)}}},
        // what is ignored or overridden is said on standard error; the six lines stay
        {.name = "output_option_forgotten", .args = {"g.txt", "out.tsv"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(error_line("ignoring 'out.tsv' after the name (did you mean --output out.tsv?)"))},
        {.name = "plot_option_forgotten", .args = {"g.txt", "p.svg"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(error_line("ignoring 'p.svg' after the name (did you mean --plot p.svg?)"))},
        {.name = "another_edge_list_after_the_name", .args = {"g.txt", "h.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(error_line("ignoring 'h.txt' after the name")), .before = {{"data/h.txt", "0 1\n"}},
         .files = {{"data/h.txt", exactly("0 1\n")}}},
        {.name = "input_and_a_name", .args = {"g.txt", "--input", "other.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six_lines("other.txt", 2, 1, 1, 1)),
         .err = exactly(error_line("--input other.txt given, so the name 'g.txt' is not read")),
         .before = {{"other.txt", "0 1\n"}}},
        {.name = "output_given_twice", .args = {"-o", "a.tsv", "g.txt", "--output=b.tsv"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(error_line("--output given twice; writing b.tsv")),
         .files = {{"b.tsv", exactly(path_table)}}},
        {.name = "method_given_three_times", .args = {"--method", "bounds", "g.txt", "--method=groups", "--method", "auto"},
         .file = "g.txt", .content = path_graph, .out = matching(six),
         .err = exactly(error_line("--method given 3 times; using auto"))},
        {.name = "the_same_output_twice_overrides_nothing", .args = {"-o", "a.tsv", "g.txt", "-o", "a.tsv"}, .file = "g.txt",
         .content = path_graph, .out = matching(six), .err = exactly(""), .files = {{"a.tsv", exactly(path_table)}}},
        {.name = "notes_before_a_failure", .args = {"-o", "a.tsv", "-o", "b.tsv", "g.txt", "extra"}, .file = "g.txt",
         .content = "0 x\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line("--output given twice; writing b.tsv") + error_line("ignoring 'extra' after the name") +
                        error_line(g + ":1: expected a vertex id, found 'x'"))},
        {.name = "notes_before_the_threads_cap", .args = {"g.txt", "x", "-t", "100000"}, .file = "g.txt", .content = path_graph,
         .out = matching(six),
         .err = exactly(error_line("ignoring 'x' after the name (did you mean --output x?)") + threads_note(100000))},
        refused("no_notes_for_a_command_line_that_cannot_run", {"g.txt", "out.tsv", "-o", "a", "-o", "b", "--fast"},
                "unknown option '--fast'"),
        {.name = "double_dash_ends_the_options", .args = {"-o", "out.tsv", "--", "--plot"}, .file = "--plot", .content = path_graph,
         .out = matching(six_lines("data/--plot", 4, 3, 2, 3)), .err = exactly(""), .files = {{"out.tsv", exactly(path_table)}}},
        // the command line: unknown options, attached values, results onto the input, the
        // threads cap, the clock, and the notes and hints on standard error
        refused("unknown_long_option", {"--out", "x.tsv", "g.txt"}, "unknown option '--out' (did you mean --output?)"),
        refused("unknown_long_option_with_a_value", {"--out=x.tsv", "g.txt"}, "unknown option '--out' (did you mean --output?)"),
        refused("unknown_long_option_far_from_any", {"--colour=red", "g.txt"}, "unknown option '--colour'"),
        refused("unknown_option_a_slip_from_one", {"g.txt", "--ouput", "x.tsv"}, "unknown option '--ouput' (did you mean --output?)"),
        refused("unknown_option_that_begins_one", {"--largest", "g.txt"},
                "unknown option '--largest' (did you mean --largest-component?)"),
        refused("unknown_option_that_begins_two", {"--t", "2", "g.txt"}, "unknown option '--t' (did you mean --threads or --time?)"),
        refused("long_option_after_one_dash", {"-output", "x.tsv", "g.txt"}, "unknown option '-output' (did you mean --output?)"),
        refused("unknown_short_option", {"-x", "g.txt"}, "unknown option '-x'"),
        refused("unknown_option_after_the_name", {"g.txt", "-o", "out.tsv", "--fast"}, "unknown option '--fast'"),
        refused("option_after_the_name_without_its_value", {"g.txt", "--plot"}, "--plot needs a file name"),
        {.name = "name_with_a_dash_after_double_dash", .args = {"--", "-x"}, .file = "-x", .content = path_graph,
         .out = matching(six_lines("data/-x", 4, 3, 2, 3)), .err = exactly("")},
        {.name = "short_options_with_attached_values", .args = {"-t4", "-oout.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .out = matching(six), .err = exactly(threads_note(4)), .files = {{"out.tsv", exactly(path_table)}}},
        refused("output_onto_the_input_by_another_spelling", {"-o", "data/../data/./g.txt", "g.txt"},
                "--output data/../data/./g.txt would replace the input file data/g.txt"),
        {.name = "output_onto_the_input_through_a_link", .args = {"g.txt", "--output", "link.tsv"}, .file = "g.txt",
         .content = path_graph, .status = 2, .out = exactly(""),
         .err = exactly(error_line("--output link.tsv would replace the input file data/g.txt")),
         .links = {{"link.tsv", "data/g.txt"}}},
        {.name = "plot_onto_the_input", .args = {"-i", "g.svg", "--plot", "./g.svg"}, .kind = file_kind::none, .status = 2,
         .out = exactly(""), .err = exactly(error_line("--plot ./g.svg would replace the input file g.svg")),
         .before = {{"g.svg", path_graph}}},
        {.name = "output_and_plot_one_file_through_a_link", .args = {"-o", "p.svg", "--plot", "link.svg", "g.txt"},
         .file = "g.txt", .content = path_graph, .status = 2, .out = exactly(""),
         .err = exactly(error_line("--output and --plot name the same file")), .before = {{"p.svg", "old\n"}}, .links = {{"link.svg", "p.svg"}}},
        refused("plot_not_svg", {"--plot", "x.png", "g.txt"},
                "--plot x.png: the picture is SVG, so its name must end in .svg (\"-\": standard output)"),
        {.name = "plot_svg_in_capitals", .args = {"--plot", "P.SVG", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(""), .files = {{"P.SVG", matching(svg_pattern)}}},
        {.name = "threads_far_above_the_cores", .args = {"g.txt", "--threads", "100000"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly(threads_note(100000))},
        {.name = "time_wall", .args = {"--time", "wall", "g.txt"}, .file = "g.txt", .content = path_graph, .out = matching(six),
         .err = exactly("")},
        run_of("time_cpu", {"--time=cpu"}),
        run_of("time_processor", {"--time", "processor"}),
        refused("time_unknown", {"--time", "user", "g.txt"}, "unknown clock 'user' (cpu, wall)"),
        {.name = "one_vertex_without_neighbours", .args = {"g.txt"}, .file = "g.txt", .content = "0 1\n1 2\n2 4\n",
         .out = matching(six_lines(g, 5, 3, 0, 3)), .err = exactly(isolated_note(1, 5))},
        {.name = "no_note_when_no_vertex_has_neighbours", .args = {"g.txt"}, .file = "g.txt", .content = "2 2\n1 1\n",
         .out = matching(six_lines(g, 3, 0, 0, 0)), .err = exactly("")},
        {.name = "hint_when_the_name_is_a_file_here", .args = {"g.txt"}, .kind = file_kind::none, .status = 1,
         .out = exactly(started(g)),
         .err = exactly(error_line("cannot open data/g.txt: " + std::string(std::strerror(ENOENT)) +
                                   " (to read g.txt itself, use --input g.txt)")),
         .before = {{"g.txt", path_graph}}},
        {.name = "hint_quotes_a_name_for_the_shell", .args = {"my g.txt"}, .kind = file_kind::none, .status = 1,
         .out = exactly(started("data/my g.txt")),
         .err = exactly(error_line("cannot open data/my g.txt: " + std::string(std::strerror(ENOENT)) +
                                   " (to read 'my g.txt' itself, use --input 'my g.txt')")),
         .before = {{"my g.txt", path_graph}}},
        {.name = "no_hint_for_a_directory_here", .args = {"sub"}, .kind = file_kind::none, .status = 1,
         .out = exactly(started("data/sub")),
         .err = exactly(error_line("cannot open data/sub: " + std::string(std::strerror(ENOENT)))), .before = {{"sub/x", ""}}},
    };
    return cases;
}

// --extremes, --center, --periphery and --vertices: the same six lines from less work,
// the vertices at r and at d, and the eccentricities of the vertices listed alone.
std::vector<e2e_case> question_cases() {
    const std::string g = "data/g.txt";
    const std::string six = six_lines(g, 4, 3, 2, 3);
    const std::string isolated_ids = "1 2\n4 5\n2 2\n";
    const auto refused = [](const char* name, std::vector<std::string> args, const std::string& message) {
        return e2e_case{.name = name, .args = args, .file = "g.txt", .content = path_graph, .status = 2, .out = exactly(""),
                        .err = exactly(error_line(message))};
    };
    // The middle of the long path, and its two ends, in the file's ids.
    const std::string long_centre = "vertex\n" + std::to_string(long_path_id(50000)) + "\n";
    const std::string long_rim = "vertex\n" + std::to_string(std::min(long_path_id(0), long_path_id(100000))) + "\n" +
                                 std::to_string(std::max(long_path_id(0), long_path_id(100000))) + "\n";
    return {
        // --extremes: the six lines of a full run
        {.name = "extremes_of_a_path", .args = {"--extremes", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six), .err = exactly("")},
        {.name = "extremes_of_components_and_isolated_ids", .args = {"g.txt", "--extremes"}, .file = "g.txt",
         .content = components, .out = matching(six_lines(g, 11, 7, 0, 4)), .err = exactly(isolated_note(3, 11))},
        {.name = "extremes_of_ids_no_pair_joins", .args = {"--extremes", "-t", "2", "g.txt"}, .file = "g.txt",
         .content = isolated_ids, .out = matching(six_lines(g, 6, 2, 0, 1)),
         .err = exactly(threads_note(2) + isolated_note(2, 6))},
        {.name = "extremes_of_the_largest_component", .args = {"--extremes", "--largest-component", "g.txt"},
         .file = "g.txt", .content = components, .out = matching(six_lines(g, 11, 7, 2, 4)),
         .err = exactly(error_line("largest component: 5 vertices, 4 edges"))},
        {.name = "extremes_without_a_vertex_with_neighbours", .args = {"--extremes", "g.txt"}, .file = "g.txt",
         .content = "2 2\n1 1\n", .out = matching(six_lines(g, 3, 0, 0, 0)), .err = exactly("")},
        {.name = "extremes_of_a_renumbered_graph", .args = {"--extremes", "g.txt"}, .file = "g.txt", .content = sparse_path,
         .out = matching(six_lines(g, 100001, 2, 0, 2)),
         .err = exactly(error_line("99998 of 100001 vertices have no neighbours (eccentricity 0, so r = 0); "
                                   "--largest-component leaves them out"))},
        {.name = "extremes_method_bounds", .args = {"--extremes", "--method", "bounds", "g.txt"}, .file = "g.txt",
         .content = path_graph, .out = matching(six), .err = exactly("")},
        refused("extremes_with_output", {"--extremes", "-o", "out.tsv", "g.txt"},
                "--extremes finds r and d alone; --output needs every vertex (--vertices FILE names a few)"),
        refused("extremes_with_plot", {"g.txt", "--plot", "p.svg", "--extremes"},
                "--extremes finds r and d alone; --plot needs every vertex"),
        refused("extremes_with_a_value", {"--extremes=yes", "g.txt"}, "--extremes takes no value"),
        // --center and --periphery, from every vertex or from r and d alone
        {.name = "center_and_periphery_files", .args = {"--center", "c.txt", "--periphery", "p.txt", "g.txt"},
         .file = "g.txt", .content = path_graph, .out = matching(six), .err = exactly(""),
         .files = {{"c.txt", exactly("vertex\n1\n2\n")}, {"p.txt", exactly("vertex\n0\n3\n")}}},
        {.name = "center_and_periphery_with_extremes", .args = {"--extremes", "--center=c.txt", "--periphery=p.txt", "g.txt"},
         .file = "g.txt", .content = path_graph, .out = matching(six), .err = exactly(""),
         .files = {{"c.txt", exactly("vertex\n1\n2\n")}, {"p.txt", exactly("vertex\n0\n3\n")}}},
        {.name = "center_with_output_and_plot", .args = {"-o", "out.tsv", "--plot", "p.svg", "--center", "c.txt", "g.txt"},
         .file = "g.txt", .content = path_graph, .out = matching(six), .err = exactly(""),
         .files = {{"out.tsv", exactly(path_table)}, {"p.svg", matching(svg_pattern)}, {"c.txt", exactly("vertex\n1\n2\n")}}},
        // r = 0: the center is the ids without neighbours
        {.name = "center_of_components_is_the_isolated_ids", .args = {"--extremes", "--center", "-", "--periphery", "p.txt", "g.txt"},
         .file = "g.txt", .content = components, .out = matching(six_lines(g, 11, 7, 0, 4) + "vertex\n8\n9\n10\n"),
         .err = exactly(isolated_note(3, 11)), .files = {{"p.txt", exactly("vertex\n0\n4\n")}}},
        {.name = "center_and_periphery_of_the_largest_component",
         .args = {"--largest-component", "--extremes", "--center", "c.txt", "--periphery", "-", "g.txt"}, .file = "g.txt",
         .content = components, .out = matching(six_lines(g, 11, 7, 2, 4) + "vertex\n0\n4\n"),
         .err = exactly(error_line("largest component: 5 vertices, 4 edges")), .files = {{"c.txt", exactly("vertex\n2\n")}}},
        {.name = "center_and_periphery_of_the_tied_component", .args = {"--largest-component", "--center", "-", "g.txt"},
         .file = "g.txt", .content = tied_components, .out = matching(six_lines(g, 9, 5, 1, 2) + "vertex\n7\n"),
         .err = exactly(error_line("largest component: 3 vertices, 2 edges"))},
        {.name = "center_and_periphery_renumbered_in_file_ids",
         .args = {"--largest-component", "--extremes", "--center", "c.txt", "--periphery", "p.txt", "g.txt"}, .file = "g.txt",
         .content = long_path_and_a_pair(), .out = matching(six_lines(g, 200002, 100001, 50000, 100000)),
         .err = exactly(error_line("largest component: 100001 vertices, 100000 edges")),
         .files = {{"c.txt", exactly(long_centre)}, {"p.txt", exactly(long_rim)}}},
        {.name = "center_replaces_a_file_whole", .args = {"--center", "c.txt", "--extremes", "g.txt"}, .file = "g.txt",
         .content = path_graph, .out = matching(six), .err = exactly(""),
         .before = {{"c.txt", "old text, longer than the new list is\n"}}, .files = {{"c.txt", exactly("vertex\n1\n2\n")}}},
        {.name = "center_not_written_when_the_file_fails", .args = {"--center", "c.txt", "--periphery", "p.txt", "g.txt"},
         .file = "g.txt", .content = "0 1\n1 x\n", .status = 1, .out = exactly(started(g)),
         .err = exactly(error_line(g + ":2: expected a vertex id, found 'x'")), .before = {{"c.txt", "old\n"}},
         .files = {{"c.txt", exactly("old\n")}}},
        {.name = "center_in_a_missing_directory", .args = {"--center", "nowhere/c.txt", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("cannot write nowhere/c.txt: " + std::string(std::strerror(ENOENT))))},
        {.name = "periphery_to_a_full_device", .args = {"--periphery", "/dev/full", "--extremes", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = matching(six),
         .err = exactly(error_line("cannot write /dev/full: " + no_space()))},
        refused("center_onto_the_input", {"--center", "data/g.txt", "g.txt"}, "--center data/g.txt would replace the input file data/g.txt"),
        refused("center_and_periphery_both_to_standard_output", {"--center", "-", "--periphery", "-", "g.txt"},
                "--center and --periphery cannot both go to standard output"),
        refused("output_and_periphery_both_to_standard_output", {"-o", "-", "--periphery", "-", "g.txt"},
                "--output and --periphery cannot both go to standard output"),
        refused("center_and_output_one_file", {"-o", "x.txt", "--center", "./x.txt", "g.txt"}, "--output and --center name the same file"),
        refused("center_without_its_value", {"g.txt", "--center"}, "--center needs a file name"),
        refused("periphery_with_an_empty_value", {"--periphery=", "g.txt"}, "--periphery needs a file name"),
        // --vertices: the listed vertices' eccentricities, in the list's order
        {.name = "vertices_in_their_order_with_repeats", .args = {"--vertices", "v.txt", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = path_graph, .out = matching(six + "vertex\teccentricity\n3\t3\n0\t3\n3\t3\n2\t2\n"), .err = exactly(""),
         .before = {{"v.txt", "# chosen\n3\n0\r\n\n  3  \n2 # two\n"}}},
        {.name = "vertices_after_a_header_as_center_writes", .args = {"--vertices=v.txt", "-o", "out.tsv", "g.txt"},
         .file = "g.txt", .content = path_graph, .out = matching(six), .err = exactly(""), .before = {{"v.txt", "vertex\n1\n2\n"}},
         .files = {{"out.tsv", exactly("vertex\teccentricity\n1\t2\n2\t2\n")}}},
        {.name = "vertices_none_listed", .args = {"--vertices", "v.txt", "-o", "-", "g.txt"}, .file = "g.txt", .content = path_graph,
         .out = matching(six + "vertex\teccentricity\n"), .err = exactly(""), .before = {{"v.txt", "# nothing\n\n"}}},
        {.name = "vertices_from_standard_input", .args = {"--vertices", "-", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = path_graph, .out = matching(six + "vertex\teccentricity\n1\t2\n"), .err = exactly(""), .stdin_piped = true,
         .stdin_text = "1\n"},
        {.name = "vertices_with_extremes", .args = {"--extremes", "--vertices", "v.txt", "-o", "-", "--center", "c.txt", "g.txt"},
         .file = "g.txt", .content = path_graph, .out = matching(six + "vertex\teccentricity\n0\t3\n"), .err = exactly(""),
         .before = {{"v.txt", "0\n"}}, .files = {{"c.txt", exactly("vertex\n1\n2\n")}}},
        {.name = "vertices_of_components_and_isolated_ids", .args = {"--vertices", "v.txt", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = components, .out = matching(six_lines(g, 11, 7, 0, 4) + "vertex\teccentricity\n10\t0\n6\t1\n2\t2\n0\t4\n"),
         .err = exactly(isolated_note(3, 11)), .before = {{"v.txt", "10\n6\n2\n0\n"}}},
        {.name = "vertices_of_the_largest_component", .args = {"--largest-component", "--vertices", "v.txt", "-o", "-", "g.txt"},
         .file = "g.txt", .content = components, .out = matching(six_lines(g, 11, 7, 2, 4) + "vertex\teccentricity\n4\t4\n2\t2\n"),
         .err = exactly(error_line("largest component: 5 vertices, 4 edges")), .before = {{"v.txt", "4\n2\n"}}},
        {.name = "vertices_of_a_renumbered_graph", .args = {"--vertices", "v.txt", "-o", "-", "g.txt"}, .file = "g.txt",
         .content = sparse_path, .out = matching(six_lines(g, 100001, 2, 0, 2) + "vertex\teccentricity\n7\t2\n100000\t1\n3\t0\n"),
         .err = exactly(error_line("99998 of 100001 vertices have no neighbours (eccentricity 0, so r = 0); "
                                   "--largest-component leaves them out")),
         .before = {{"v.txt", "7\n100000\n3\n"}}},
        {.name = "vertices_outside_the_graph", .args = {"--vertices", "v.txt", "-o", "out.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = matching(loaded(g, 4, 3)),
         .err = exactly(error_line("v.txt:3: vertex 4 is not in the graph (ids 0 to 3)")), .before = {{"v.txt", "1\n# c\n4\n"}}},
        {.name = "vertices_outside_the_largest_component", .args = {"--largest-component", "--vertices", "v.txt", "-o", "-", "g.txt"},
         .file = "g.txt", .content = components, .status = 1, .out = matching(loaded(g, 11, 7)),
         .err = exactly(error_line("v.txt:2: vertex 6 is not in the largest component")), .before = {{"v.txt", "2\n6\n"}}},
        {.name = "vertices_not_a_number", .args = {"--vertices", "v.txt", "-o", "out.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("v.txt:2: expected a vertex id, found 'x1'")), .before = {{"v.txt", "1\nx1\n"}}},
        {.name = "vertices_two_on_a_line", .args = {"--vertices", "v.txt", "-o", "out.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("v.txt:1: expected one vertex id a line, found '1 2'")), .before = {{"v.txt", "1 2\n"}}},
        {.name = "vertices_negative", .args = {"--vertices", "v.txt", "-o", "out.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("v.txt:1: vertex id -1 is out of range (0 to 2147483646)")), .before = {{"v.txt", "-1\n"}}},
        {.name = "vertices_header_only_first", .args = {"--vertices", "v.txt", "-o", "out.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("v.txt:2: expected a vertex id, found 'vertex'")), .before = {{"v.txt", "1\nvertex\n"}}},
        {.name = "vertices_missing", .args = {"--vertices", "nope.txt", "-o", "out.tsv", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 1, .out = exactly(""),
         .err = exactly(error_line("cannot open nope.txt: " + std::string(std::strerror(ENOENT))))},
        refused("vertices_without_output", {"--vertices", "v.txt", "g.txt"},
                "--vertices needs --output: it names the vertices whose eccentricities --output writes"),
        refused("vertices_with_plot", {"--vertices", "v.txt", "-o", "out.tsv", "--plot", "p.svg", "g.txt"},
                "--vertices settles only the vertices it names; --plot needs every vertex"),
        refused("vertices_and_input_both_standard_input", {"--vertices", "-", "-o", "out.tsv", "-i", "-"},
                "--vertices and --input cannot both read standard input"),
        {.name = "output_onto_the_vertex_list", .args = {"--vertices", "v.txt", "-o", "v.txt", "g.txt"}, .file = "g.txt",
         .content = path_graph, .status = 2, .out = exactly(""),
         .err = exactly(error_line("--output v.txt would replace the list v.txt")), .before = {{"v.txt", "1\n"}}},
    };
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so a
// file that should exist is also looked for by name in the listing of the directory.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& text) {
    // Lets a case name a file in a directory that does not exist yet; a before entry such as
    // "sub/keep" serves just to make sub.
    fs::create_directories(path.parent_path());
    // Binary mode keeps CR and NUL bytes as given. The stream is a temporary, so the text is
    // flushed and the file closed when the statement ends, before any child could read it.
    std::ofstream(path, std::ios::binary) << text;
}

// wait_status is the raw value from waitpid and has to be taken apart with WIFEXITED, WEXITSTATUS
// and their like. out and err hold what the child wrote in full.
struct child_result {
    int wait_status = 0;
    std::string out;
    std::string err;
};

// The child's environment: ours, with the address sanitizer told to refuse, quietly and
// without aborting, any allocation a small test has no business making.
std::vector<std::string> child_environment(const fs::path& dir) {
    // Built in the parent before the fork, as strings whose pointers run_ecc passes to execve;
    // they have to live until then.
    std::vector<std::string> env;
    std::string asan_options;
    // environ is a list of "NAME=value" strings ended by a null pointer.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string setting = *entry;
        // An ASAN_OPTIONS already set is kept, but pulled out of the list so that the variable is
        // not passed twice. 13 is the length of "ASAN_OPTIONS=", so the rest is its value, and the
        // ':' separates it from the settings added below.
        if (setting.rfind("ASAN_OPTIONS=", 0) == 0)
            asan_options = setting.substr(13) + ":";
        else
            env.push_back(setting);
    }
    // The log path sends the sanitizer's reports to files beginning with "sanitizer" in the
    // working directory, to which the runtime adds the process id. Standard error then holds the
    // program's own text alone and can be compared exactly.
    env.push_back("ASAN_OPTIONS=" + asan_options + "allocator_may_return_null=1:max_allocation_size_mb=4096:log_path=" +
                  (dir / "sanitizer").string());
    return env;
}

// The same guard without the sanitizer, whose shadow memory needs the address space.
void limit_memory_in_child(rlim_t address_space) {
#ifndef ECC_TEST_UNDER_ASAN
    // 4 GiB unless the case names a limit of its own.
    const rlim_t bytes = address_space != 0 ? address_space : 4 * gib_bytes;
    // Sets the soft and the hard limit alike, so the program cannot raise its own again without
    // privileges. The call is made in the child after the fork, which leaves the test process
    // unlimited.
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)address_space;
#endif
}

// Runs the program in dir under the address-space limit (0: the usual guard). Standard
// input is /dev/null, or a pipe carrying *stdin_text.
child_result run_ecc(const fs::path& dir, const std::vector<std::string>& args, bool stdout_to_full,
                     rlim_t address_space, const std::string* stdin_text = nullptr) {
    // By convention the first argument is the program itself, and execve takes the path from there
    // too.
    std::vector<std::string> argv_text{ECC_EXECUTABLE};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    // Holds pointers into the strings of argv_text, so that vector must not change from here on.
    // The null pointer at the end is what tells execve where the list stops.
    std::vector<char*> argv;
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Everything that allocates is done before the fork. Between fork and execve the child then
    // makes little more than system calls, which work even if another thread held the allocator's
    // lock at the fork.
    std::vector<std::string> env_text = child_environment(dir);
    std::vector<char*> envp;
    for (auto& setting : env_text) envp.push_back(setting.data());
    envp.push_back(nullptr);
    // Output goes to files and not to pipes, so the child cannot block on a full pipe while this
    // process is still busy feeding its standard input.
    const std::string out_path = (dir / "stdout").string();
    const std::string err_path = (dir / "stderr").string();
    const std::string dir_text = dir.string();
    // Stays at -1 when no input is piped; the code that uses the two ends is guarded by the same
    // test of stdin_text.
    int feed[2] = {-1, -1};
    // Close-on-exec matters for the writing end: if the program kept a copy of it, it would never
    // see the end of its own standard input. The copy that dup2 puts at descriptor 0 does not
    // carry the flag and stays open.
    if (stdin_text != nullptr && ::pipe2(feed, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        // With /dev/null a program that reads its standard input by mistake gets an end of file at
        // once and does not hang on a terminal.
        const int in = stdin_text != nullptr ? feed[0] : ::open("/dev/null", O_RDONLY);
        // /dev/full accepts the open and fails each write, so the error appears where the program
        // writes or flushes.
        const int out = stdout_to_full ? ::open("/dev/full", O_WRONLY) : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Leaves by _exit, which neither flushes the buffers copied from the parent nor runs its
        // exit handlers; either could repeat test output. 126 for a failed set-up and 127 for a
        // failed execve then turn up as an unexpected exit status.
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        // Comes after the opens, so that the paths mean the same here as they do for read_file in
        // the parent.
        if (::chdir(dir_text.c_str()) != 0) ::_exit(126);
        // The limit carries over execve and so holds for the program from its first instruction.
        limit_memory_in_child(address_space);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    child_result result;
    // The parent gives up its reading end first. Once the child is gone no reader is left, and a
    // write then fails with EPIPE where it would otherwise block on a full pipe. SIGPIPE is
    // ignored only after the fork, because an ignored signal stays ignored across execve and would
    // change how the program under test behaves.
    if (stdin_text != nullptr) {
        ::close(feed[0]);
        // A child that stops reading early must not end this process with SIGPIPE.
        const auto previous = ::signal(SIGPIPE, SIG_IGN);
        // A write may take only part of the text, since a pipe holds a limited amount, so the loop
        // goes on from done. With a failed fork it does not run at all.
        for (std::size_t done = 0; pid > 0 && done < stdin_text->size();) {
            const ssize_t wrote = ::write(feed[1], stdin_text->data() + done, stdin_text->size() - done);
            // Interrupted before anything was written: the same bytes are tried again.
            if (wrote < 0 && errno == EINTR) continue;
            // Usually EPIPE, from a program that refused its input early. That is no failure here,
            // as the case judges the exit status and the messages. Closing the writing end
            // afterwards is what gives the child its end of file.
            if (wrote <= 0) break;
            done += static_cast<std::size_t>(wrote);
        }
        ::close(feed[1]);
        ::signal(SIGPIPE, previous);
    }
    // Checked only now, so that the pipe's ends are closed on this way out as well.
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return result;
    }
    // Waits again if a signal interrupts the wait; otherwise the status would stay 0 and the child
    // would be left unreaped.
    while (::waitpid(pid, &result.wait_status, 0) < 0 && errno == EINTR) {
    }
    // Read once the child has ended, so the files are complete.
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

// Every file below dir, as paths relative to it, but the run's own stdout, stderr and
// sanitizer logs.
std::set<std::string> files_below(const fs::path& dir) {
    // A sorted set, so that two listings can be compared whatever order the directory gives its
    // entries in.
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Directories are passed over, so the comparison is about files only.
        if (entry.is_directory()) continue;
        // fs::relative resolves symbolic links, so a link is listed under the path of its target.
        // That does not disturb the comparison, as the listings before and after the run treat it
        // alike.
        const std::string relative = fs::relative(entry.path(), dir).string();
        // These are made by run_ecc and the sanitizer, not by the case. The comparison is with the
        // start of the name for the logs, because a process id follows it. Names beginning with a
        // dot are kept, which is how leftover temporary files show.
        if (relative == "stdout" || relative == "stderr" || relative.rfind("sanitizer", 0) == 0) continue;
        found.insert(relative);
    }
    return found;
}

// The values given to --output and --plot that name files: where a temporary file
// could be left beside them.
std::vector<fs::path> output_targets(const std::vector<std::string>& args) {
    std::vector<fs::path> targets;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if ((args[i] == "-o" || args[i] == "--output" || args[i] == "--plot" || args[i] == "--center" ||
             args[i] == "--periphery") &&
            i + 1 < args.size())
            value = args[i + 1];
        for (const char* prefix : {"--output=", "--plot=", "--center=", "--periphery="})
            if (args[i].rfind(prefix, 0) == 0) value = args[i].substr(std::strlen(prefix));
        if (!value.empty() && value != "-") targets.emplace_back(value);
    }
    return targets;
}

// Whether a file can be made in dir, tried by making one.
bool can_write_in(const fs::path& dir) {
    // Really making a file is the test, because permission bits do not tell: root writes where
    // they forbid it, and some file systems refuse even root.
    const fs::path probe = dir / ".ecc-e2e-probe";
    // O_EXCL makes the call fail if the name is taken, so an existing file is neither opened nor
    // removed below.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    // The probe is gone again by now, so the listing taken later does not include it.
    return true;
}

// What the sanitizer runtime wrote, if anything, to show beside a failure.
std::string sanitizer_log(const fs::path& dir) {
    // Looks only at the top of the directory, where log_path puts the logs. With no log the result
    // is empty and adds nothing to a failure message.
    std::string log;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("sanitizer", 0) == 0) log += read_file(entry.path());
    return log.empty() ? "" : "\nsanitizer log:\n" + log;
}

// Uses EXPECT and not ASSERT, so that one run reports every stream and file that differs. A failed
// pattern is shown with its marks spelled out, next to the text received.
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
    // The number lies between the last space before the tail and the tail itself: in "needs about
    // 1.6 GiB, 0.4 GiB available" this finds the start of "0.4".
    const std::size_t start = err.rfind(' ', end - 1) + 1;
    const double available = std::strtod(err.substr(start, end - start).c_str(), nullptr);
    // Both sides are in GiB, so a limit of 2 * gib_bytes allows at most 2. A larger figure would
    // mean that the program had looked at the machine's memory and not at its own limit.
    EXPECT_LE(available, static_cast<double>(address_space) / static_cast<double>(gib_bytes)) << err;
}

// A fresh working directory with an empty data/, removed afterwards.
class work_directory : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, which is why the pattern is a string of its own and
        // not a constant; afterwards it holds the directory's real name.
        std::string pattern = (fs::temp_directory_path() / "ecc-e2e-XXXXXX").string();
        // A fatal failure in SetUp keeps the test body from running, so no test works in a
        // directory that was not made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
        // The program looks for a data set NAME in data/ under its working directory.
        fs::create_directory(dir_ / "data");
    }
    void TearDown() override {
        std::error_code ignored;
        // A case may have taken the write permission from a directory, and files inside it could
        // then not be removed. The owner's rights are given back first.
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored))
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        // Errors are dropped, so trouble in tidying up does not turn a passed test into a failed
        // one.
        fs::remove_all(dir_, ignored);
    }

    // Makes data/FILE in the form the case asks for. For file_kind::none nothing is made, and the
    // name, if any, is one the program will fail to find.
    void make_data_file(const e2e_case& c) {
        const fs::path path = dir_ / "data" / c.file;
        switch (c.kind) {
            case file_kind::none:
                break;
            case file_kind::text:
                write_file(path, c.content);
                break;
            // Written first and closed off afterwards, since the text could not be written the
            // other way round.
            case file_kind::unreadable:
                write_file(path, c.content);
                fs::permissions(path, fs::perms::none);
                break;
            case file_kind::directory:
                fs::create_directories(path);
                break;
            // Here content is not text but the target of the link.
            case file_kind::symlink:
                fs::create_symlink(c.content, path);
                break;
        }
    }

    // Set by SetUp; the child runs in it, and the tests build their paths from it.
    fs::path dir_;
};

// Joins the fixture with the parameter interface instead of using TestWithParam, so that
// work_directory stays a plain fixture that the signal test can use as well.
class e2e : public work_directory, public ::testing::WithParamInterface<e2e_case> {};

TEST_P(e2e, exit_status_and_output) {
    const e2e_case& c = GetParam();
    if (c.kind == file_kind::unreadable && ::geteuid() == 0) GTEST_SKIP() << "root can read any file";
    if (c.kind == file_kind::symlink && ::access(c.content.c_str(), F_OK) != 0) GTEST_SKIP() << "no " << c.content;
#ifdef ECC_TEST_UNDER_ASAN
    if (c.address_space != 0)
        GTEST_SKIP() << "the address sanitizer reserves terabytes of shadow memory, so no address-space limit can hold it";
#endif
    make_data_file(c);

    if (c.min_cores > cores_here()) GTEST_SKIP() << "needs " << c.min_cores << " cores";
    for (const auto& [file, text] : c.before) write_file(dir_ / file, text);
    for (const auto& [link, target] : c.links) fs::create_symlink(target, dir_ / link);
    if (!c.unwritable.empty()) {
        const fs::path locked = c.unwritable[0] == '/' ? fs::path(c.unwritable) : dir_ / c.unwritable;
        if (c.unwritable[0] != '/') {
            fs::create_directories(locked);
            fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        }
        if (!fs::is_directory(locked) || can_write_in(locked)) GTEST_SKIP() << "this user can write in " << locked;
    }
    const std::set<std::string> present = files_below(dir_);

    const child_result got = run_ecc(dir_, c.args, c.stdout_to_full, c.address_space, c.stdin_piped ? &c.stdin_text : nullptr);
    const std::string context = sanitizer_log(dir_);
    ASSERT_TRUE(WIFEXITED(got.wait_status)) << "ended by signal " << WTERMSIG(got.wait_status) << "\nstderr:\n"
                                            << got.err << context;
    EXPECT_EQ(WEXITSTATUS(got.wait_status), c.status) << "stderr:\n" << got.err << context;
    expect_output("stdout", got.out, c.out, context);
    expect_output("stderr", got.err, c.err, context);
    if (c.address_space != 0) expect_available_within(got.err, c.address_space);

    // Exactly the files expected are left, whole; the others as they were.
    std::set<std::string> wanted = present;
    for (const auto& [file, text] : c.files) {
        wanted.insert(file);
        expect_output(file.c_str(), read_file(dir_ / file), text, context);
        if (file.ends_with(".svg") && c.status == 0) {
            EXPECT_NO_THROW(ecc::testing::parse_xml(read_file(dir_ / file))) << file << " is not well-formed" << context;
        }
    }
    EXPECT_EQ(files_below(dir_), wanted);
    for (const auto& [file, text] : c.before) {
        if (std::none_of(c.files.begin(), c.files.end(), [&](const auto& f) { return f.first == file; })) {
            EXPECT_EQ(read_file(dir_ / file), text) << file << " changed";
        }
    }
    for (const fs::path& target : output_targets(c.args)) {
        const fs::path beside = target.is_absolute() ? target.parent_path() : dir_ / target.parent_path();
        std::string temporary_prefix(1, '.');
        temporary_prefix += target.filename().string();
        temporary_prefix += '.';
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(beside, missing))
            EXPECT_FALSE(entry.path().filename().string().starts_with(temporary_prefix)) << "temporary file left: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(ecc, e2e, ::testing::ValuesIn(all_cases()), [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(options, e2e, ::testing::ValuesIn(option_cases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(questions, e2e, ::testing::ValuesIn(question_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- results for every vertex, against the naive oracle ----------------------------

using ecc::testing::pair_list;

// Writes the pairs in their given order, repeats and self-pairs included. The text carries no
// vertex count, and the program counts the ids from 0 to the largest it reads, so a vertex without
// neighbours is known only by a larger id or by a pair with itself.
std::string as_text(const ecc::edge_list& list) {
    std::string text;
    for (const auto& [u, v] : list.edges) text += std::to_string(u) + ' ' + std::to_string(v) + '\n';
    return text;
}

// The ids of the largest component, ascending, ties to the one holding the smallest id.
std::vector<int> naive_largest_component(int vertex_num, const pair_list& pairs) {
    // Starts a search from each id not yet reached, in ascending order, so a component is found at
    // its smallest id.
    std::vector<int> best;
    std::vector<bool> seen(static_cast<std::size_t>(vertex_num), false);
    for (int first = 0; first < vertex_num; ++first) {
        if (seen[static_cast<std::size_t>(first)]) continue;
        // A negative distance marks a vertex that cannot be reached from first; those at 0 or more
        // form its component.
        const std::vector<int> dist = ecc::testing::naive_distances(vertex_num, pairs, first);
        std::vector<int> component;
        for (int v = 0; v < vertex_num; ++v)
            if (dist[static_cast<std::size_t>(v)] >= 0) {
                component.push_back(v);
                seen[static_cast<std::size_t>(v)] = true;
            }
        // Only a strictly larger component replaces the best, which settles ties: with {0, 7, 8}
        // found from 0 and {1, 2, 3} found from 1, 3 > 3 is false and the one holding 0 stays.
        if (component.size() > best.size()) best = std::move(component);
    }
    return best;
}

using oracle_param = std::tuple<std::string, std::uint64_t, bool>;  // family, seed, --largest-component

// The same working directory, but with a graph family, a seed and the choice of the largest
// component as parameters.
class results_against_oracle : public work_directory, public ::testing::WithParamInterface<oracle_param> {};

TEST_P(results_against_oracle, every_line_and_every_bar) {
    const auto& [family, seed, component_only] = GetParam();
    const ecc::edge_list list = ecc::testing::family_named(family).make(seed);
    write_file(dir_ / "data" / "g.txt", as_text(list));
    std::vector<std::string> args = {"-o", "out.tsv", "--plot", "p.svg", "g.txt"};
    if (component_only) args.insert(args.begin(), "--largest-component");
    const child_result got = run_ecc(dir_, args, false, 0);
    const std::string context = " (" + family + ", seed " + std::to_string(seed) + ")" + sanitizer_log(dir_);
    ASSERT_TRUE(WIFEXITED(got.wait_status) && WEXITSTATUS(got.wait_status) == 0) << got.err << context;

    const int n = list.vertex_num;
    const std::vector<int> eccentricity = ecc::testing::naive_eccentricities(n, list.edges);
    const std::vector<int> degree = ecc::testing::naive_degrees(n, list.edges);
    std::vector<int> ids;
    if (component_only) {
        ids = naive_largest_component(n, list.edges);
    } else {
        for (int v = 0; v < n; ++v) ids.push_back(v);
    }
    std::vector<bool> kept(static_cast<std::size_t>(n), false);
    for (const int v : ids) kept[static_cast<std::size_t>(v)] = true;

    // The table: a header, then each id with its eccentricity, in id order.
    std::istringstream table(read_file(dir_ / "out.tsv"));
    std::string line;
    ASSERT_TRUE(std::getline(table, line)) << context;
    EXPECT_EQ(line, "vertex\teccentricity");
    for (const int v : ids) {
        ASSERT_TRUE(std::getline(table, line)) << "the table ends before vertex " << v << context;
        ASSERT_EQ(line, std::to_string(v) + "\t" + std::to_string(eccentricity[static_cast<std::size_t>(v)]))
            << "vertex " << v << context;
    }
    EXPECT_FALSE(std::getline(table, line)) << "more lines than vertices: " << line << context;

    int r = std::numeric_limits<int>::max();
    int d = 0;
    std::map<int, std::int64_t> held;
    std::int64_t isolated = 0;
    for (const int v : ids) {
        const int e = eccentricity[static_cast<std::size_t>(v)];
        r = std::min(r, e);
        d = std::max(d, e);
        if (degree[static_cast<std::size_t>(v)] == 0)
            ++isolated;
        else
            ++held[e];
    }
    EXPECT_NE(got.out.find("\nr = " + std::to_string(r) + ", d = " + std::to_string(d) + "\n"), std::string::npos)
        << got.out << context;
    if (component_only) {
        std::int64_t edges = 0;
        for (const auto& [u, v] : list.edges) edges += u != v && kept[static_cast<std::size_t>(u)] ? 1 : 0;
        EXPECT_EQ(got.err, "ecc: largest component: " + std::to_string(ids.size()) + " vertices, " + std::to_string(edges) +
                               " edges\n")
            << context;
    } else {
        const std::int64_t without_neighbours = std::count(degree.begin(), degree.end(), 0);
        const bool noted = without_neighbours != 0 && without_neighbours != n;
        EXPECT_EQ(got.err, noted ? isolated_note(static_cast<int>(without_neighbours), n) : "") << context;
    }

    // The picture: each bar's count is the oracle's for its values, and every value held
    // lies under a bar.
    ecc::testing::xml_element svg;
    ASSERT_NO_THROW(svg = ecc::testing::parse_xml(read_file(dir_ / "p.svg"))) << context;
    std::vector<const ecc::testing::xml_element*> bars;
    svg.collect([](const auto& e) { return e.name == "rect" && e.attribute("class") != nullptr && *e.attribute("class") == "bar"; },
                bars);
    std::int64_t covered = 0;
    for (const auto* bar : bars) {
        const std::string& values = *bar->attribute("data-eccentricity");
        const std::size_t dash = values.find('-');
        const int first = std::stoi(values.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(values.substr(dash + 1));
        std::int64_t count = 0;
        for (const auto& [e, k] : held) count += e >= first && e <= last ? k : 0;
        EXPECT_EQ(*bar->attribute("data-count"), std::to_string(count)) << "bar " << values << context;
        EXPECT_GT(count, 0) << "bar " << values << context;
        covered += count;
    }
    EXPECT_EQ(covered, static_cast<std::int64_t>(ids.size()) - isolated) << context;
    // The bars of r and d are seen however few vertices they hold: a pale top stands on
    // one that its count alone would draw lower than a few pixels.
    std::vector<const ecc::testing::xml_element*> raised;
    svg.collect(
        [](const auto& e) { return e.name == "rect" && e.attribute("class") != nullptr && *e.attribute("class") == "raised"; },
        raised);
    for (const auto* bar : bars) {
        const std::string& values = *bar->attribute("data-eccentricity");
        const std::size_t dash = values.find('-');
        const int first = std::stoi(values.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(values.substr(dash + 1));
        if (!(first <= r && r <= last) && !(first <= d && d <= last)) continue;
        double height = std::stod(*bar->attribute("height"));
        for (const auto* top : raised)
            if (*top->attribute("x") == *bar->attribute("x")) height += std::stod(*top->attribute("height"));
        EXPECT_GE(height, 6) << "the bar of r or d, " << values << ", is not seen" << context;
    }
    if (d - r < 100) {
        EXPECT_EQ(bars.size(), held.size()) << "one bar per value held" << context;
    }
    // A graph of several components says how many under its title.
    std::int64_t components = 0;
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    for (const int v : ids) {
        if (seen[static_cast<std::size_t>(v)]) continue;
        ++components;
        const std::vector<int> dist = ecc::testing::naive_distances(n, list.edges, v);
        for (int w = 0; w < n; ++w)
            if (dist[static_cast<std::size_t>(w)] >= 0) seen[static_cast<std::size_t>(w)] = true;
    }
    std::vector<const ecc::testing::xml_element*> component_lines;
    svg.collect(
        [](const auto& e) { return e.name == "text" && e.attribute("class") != nullptr && *e.attribute("class") == "components"; },
        component_lines);
    if (components > 1) {
        std::string count = std::to_string(components);
        for (std::size_t at = count.size(); at > 3; at -= 3) count.insert(at - 3, ",");
        ASSERT_FALSE(component_lines.empty()) << context;
        EXPECT_EQ(component_lines.front()->text, count + " connected components: each vertex is measured within its own")
            << context;
    } else {
        EXPECT_TRUE(component_lines.empty()) << component_lines.front()->text << context;
    }
    ASSERT_FALSE(svg.children.empty());
    EXPECT_EQ(svg.children.front().name, "title");
    EXPECT_NE(svg.children.front().text.find("g.txt"), std::string::npos) << svg.children.front().text;
}

// r and d alone, the center and the periphery, and a few vertices, each as the oracle
// has them: the six lines those of a full run, the lists exact.
TEST_P(results_against_oracle, extremes_center_periphery_and_listed_vertices) {
    const auto& [family, seed, component_only] = GetParam();
    const ecc::edge_list list = ecc::testing::family_named(family).make(seed);
    write_file(dir_ / "data" / "g.txt", as_text(list));
    const int n = list.vertex_num;
    const std::vector<int> eccentricity = ecc::testing::naive_eccentricities(n, list.edges);
    std::vector<int> ids;
    if (component_only) {
        ids = naive_largest_component(n, list.edges);
    } else {
        for (int v = 0; v < n; ++v) ids.push_back(v);
    }
    int r = std::numeric_limits<int>::max();
    int d = 0;
    for (const int v : ids) {
        r = std::min(r, eccentricity[static_cast<std::size_t>(v)]);
        d = std::max(d, eccentricity[static_cast<std::size_t>(v)]);
    }
    std::string centre = "vertex\n";
    std::string rim = "vertex\n";
    for (const int v : ids) {
        if (eccentricity[static_cast<std::size_t>(v)] == r) centre += std::to_string(v) + "\n";
        if (eccentricity[static_cast<std::size_t>(v)] == d) rim += std::to_string(v) + "\n";
    }
    // Some of the vertices in a scrambled order, with repeats.
    std::string listed;
    std::string table = "vertex\teccentricity\n";
    for (std::size_t i = 0; i < std::min<std::size_t>(ids.size() * 2, 40); ++i) {
        const int v = ids[(i * 7919 + seed) % ids.size()];
        listed += std::to_string(v) + "\n";
        table += std::to_string(v) + "\t" + std::to_string(eccentricity[static_cast<std::size_t>(v)]) + "\n";
    }
    write_file(dir_ / "v.txt", listed);
    const std::string context = " (" + family + ", seed " + std::to_string(seed) + ")";
    const std::string r_and_d = "\nr = " + std::to_string(r) + ", d = " + std::to_string(d) + "\n";

    const std::vector<std::vector<std::string>> runs = {
        {"--extremes", "--center", "c.txt", "--periphery", "p.txt", "g.txt"},
        {"--center", "c.txt", "--periphery", "p.txt", "g.txt"},
        {"--vertices", "v.txt", "-o", "out.tsv", "--center", "c.txt", "--periphery", "p.txt", "g.txt"},
    };
    std::string first_err;
    for (std::vector<std::string> args : runs) {
        if (component_only) args.insert(args.begin(), "--largest-component");
        const child_result got = run_ecc(dir_, args, false, 0);
        const std::string ran = context + " ecc " + args[0] + " " + args[1] + sanitizer_log(dir_);
        ASSERT_TRUE(WIFEXITED(got.wait_status) && WEXITSTATUS(got.wait_status) == 0) << got.err << ran;
        EXPECT_NE(got.out.find(r_and_d), std::string::npos) << got.out << ran;
        EXPECT_EQ(read_file(dir_ / "c.txt"), centre) << ran;
        EXPECT_EQ(read_file(dir_ / "p.txt"), rim) << ran;
        if (std::find(args.begin(), args.end(), "--vertices") != args.end()) {
            EXPECT_EQ(read_file(dir_ / "out.tsv"), table) << ran;
        }
        // The notes are those of a full run.
        if (first_err.empty()) first_err = got.err;
        EXPECT_EQ(got.err, first_err) << ran;
    }
}

std::vector<std::string> family_names() {
    std::vector<std::string> names;
    // Names instead of the families themselves are the parameters; the test looks each one up
    // again by its name.
    for (const auto& f : ecc::testing::all_families()) names.push_back(f.name);
    return names;
}

// Four seeds with and without the option make eight tests for each family.
INSTANTIATE_TEST_SUITE_P(families, results_against_oracle,
                         ::testing::Combine(::testing::ValuesIn(family_names()), ::testing::Values<std::uint64_t>(1, 2, 3, 25), ::testing::Bool()),
                         [](const auto& info) {
                             // Gives names such as NAME_seed_3_largest_component, from which a
                             // failing graph can be made again.
                             return std::get<0>(info.param) + "_seed_" + std::to_string(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) ? "_largest_component" : "");
                         });

// ---- a run ended by a signal ---------------------------------------------------------

class ended_by_signal : public work_directory {};

// The run waits on a pipe that never ends; once it says it is loading, its outputs are
// made and checked. The signal then comes: it must end the program as the signal does,
// and leave no file behind, of two results or of every result file a run may write. A
// SIGKILL, which no handler sees, must find nothing named to leave: the temporaries have
// no name until the results are written.
TEST_F(ended_by_signal, leaves_no_temporary_file) {
    const std::vector<std::vector<std::string>> results = {
        {"-o", "out.tsv", "--plot", "p.svg"},
        {"-o", "out.tsv", "--plot", "p.svg", "--center", "c.txt", "--periphery", "p.txt"},
    };
    for (const std::vector<std::string>& written : results) {
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
            int feed[2];
            int said[2];
            ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0) << std::strerror(errno);
            ASSERT_EQ(::pipe2(said, O_CLOEXEC), 0) << std::strerror(errno);
            std::vector<std::string> env_text = child_environment(dir_);
            std::vector<char*> envp;
            for (auto& setting : env_text) envp.push_back(setting.data());
            envp.push_back(nullptr);
            std::vector<std::string> argv_text = {ECC_EXECUTABLE, "-i", "-"};
            argv_text.insert(argv_text.end(), written.begin(), written.end());
            std::vector<char*> argv;
            for (auto& arg : argv_text) argv.push_back(arg.data());
            argv.push_back(nullptr);
            const std::string dir_text = dir_.string();
            const pid_t pid = ::fork();
            if (pid == 0) {
                const int out = ::open("/dev/null", O_WRONLY);
                if (out < 0 || ::dup2(feed[0], 0) < 0 || ::dup2(said[1], 1) < 0 || ::dup2(out, 2) < 0 ||
                    ::chdir(dir_text.c_str()) != 0)
                    ::_exit(126);
                ::execve(argv[0], argv.data(), envp.data());
                ::_exit(127);
            }
            ::close(feed[0]);
            ::close(said[1]);
            ASSERT_GT(pid, 0) << std::strerror(errno);
            ASSERT_EQ(::write(feed[1], "0 1\n", 4), 4);
            // Waits for a state, not for a time: the loading line out, the outputs made
            // before it.
            std::string out;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (out.find("loading graph ...\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
                pollfd ready{said[0], POLLIN, 0};
                if (::poll(&ready, 1, 100) <= 0) continue;
                char chunk[256];
                const ssize_t got = ::read(said[0], chunk, sizeof chunk);
                if (got <= 0) break;
                out.append(chunk, static_cast<std::size_t>(got));
            }
            const std::set<std::string> during = files_below(dir_);
            ::kill(pid, signal_number);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            ::close(feed[1]);
            ::close(said[0]);
            EXPECT_NE(out.find("loading graph ...\n"), std::string::npos) << "the run never began loading: " << out;
            EXPECT_EQ(during, std::set<std::string>{}) << "named while computing, signal " << signal_number;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "signal " << signal_number << ", status " << status;
            EXPECT_EQ(files_below(dir_), std::set<std::string>{}) << "signal " << signal_number << sanitizer_log(dir_);
        }
    }
}

}  // namespace
