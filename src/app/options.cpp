// The table of options, their reading from argv, and the --help text made from the same
// table, so that an option and its description cannot drift apart.
#include "options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ecc {

namespace {

struct option_entry {
    const char* long_name;
    const char* short_name;  // nullptr: none
    const char* value;       // what the value is called in the help; nullptr: a flag
    const char* needs;       // the message's end when the value is missing
    const char* help;        // lines joined by '\n'
    void (*apply)(options&, const std::string& value);
    const char* last_counts = nullptr;  // given twice: "writing" (b.tsv); nullptr for a flag
};

method method_named(const std::string& name) {
    if (name == "auto") return method::automatic;
    if (name == "groups") return method::groups;
    if (name == "bounds") return method::bounds;
    throw usage_error("unknown method '" + name + "' (auto, groups, bounds)");
}

options::timing timing_named(const std::string& name) {
    if (name == "cpu" || name == "processor") return options::timing::processor;
    if (name == "wall") return options::timing::wall;
    throw usage_error("unknown clock '" + name + "' (cpu, wall)");
}

unsigned whole_number(const std::string& text, const char* option) {
    unsigned value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc() && stop == end) return value;
    const bool negative = text.size() > 1 && text[0] == '-' &&
                          std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
    throw usage_error(std::string(option) + (negative ? " must not be negative" : " needs a whole number"));
}

const option_entry option_table[] = {
    {"--input", "-i", "PATH", "needs a file name",
     "read PATH itself instead of data/NAME (\"-\": standard\n"
     "input); the first line is then PATH as given",
     [](options& o, const std::string& v) { o.input = v; }, "reading"},
    {"--output", "-o", "FILE", "needs a file name",
     "write every vertex's eccentricity to FILE, as text\n"
     "of tab-separated columns: a header, then one line per\n"
     "vertex id in id order (\"-\": standard output, after\n"
     "the six lines)",
     [](options& o, const std::string& v) { o.output = v; }, "writing"},
    {"--plot", nullptr, "FILE.svg", "needs a file name",
     "draw the distribution of eccentricities as an SVG\n"
     "bar chart (--weighted: a bar per range of distances)",
     [](options& o, const std::string& v) { o.plot = v; }, "writing"},
    {"--relabel", nullptr, nullptr, "",
     "take ids as labels, any of 0 to 2^63 - 1 (SNAP, Twitter\n"
     "or database exports): only the ids named are vertices,\n"
     "and the counts line and --output name them as given",
     [](options& o, const std::string&) { o.relabel = true; }},
    {"--weighted", "-w", nullptr, "",
     "read \"u v w\" lines, w the edge's weight (a decimal,\n"
     "0 or more, held exactly): r, d and --output are\n"
     "distances, the least sums of weights; a DIMACS or\n"
     "MatrixMarket file's lengths or values are the weights.\n"
     "Not with --relabel",
     [](options& o, const std::string&) { o.weighted = true; }},
    {"--extremes", nullptr, nullptr, "",
     "find r and d alone, settling only the vertices that\n"
     "can still change them: the same six lines, sooner;\n"
     "not with --output (but with --vertices) or --plot",
     [](options& o, const std::string&) { o.extremes = true; }},
    {"--center", nullptr, "FILE", "needs a file name",
     "write the vertices whose eccentricity is r to FILE:\n"
     "a header, vertex, then one id a line, ascending\n"
     "(\"-\": standard output, after the six lines); with\n"
     "--extremes found without settling the rest",
     [](options& o, const std::string& v) { o.center = v; }, "writing"},
    {"--periphery", nullptr, "FILE", "needs a file name",
     "the same for the vertices whose eccentricity is d",
     [](options& o, const std::string& v) { o.periphery = v; }, "writing"},
    {"--vertices", nullptr, "FILE", "needs a file name",
     "with --output: only the eccentricities of the ids\n"
     "listed in FILE, in its order (one id a line, '#' or\n"
     "'%' comments; a first line vertex, as --center\n"
     "writes, is skipped; \"-\": standard input); r and d\n"
     "then come from the work of --extremes, so that the\n"
     "run never settles every vertex",
     [](options& o, const std::string& v) { o.vertices = v; }, "reading"},
    {"--largest-component", nullptr, nullptr, "",
     "compute the largest connected component only (ties:\n"
     "the one holding the smallest id): r, d and every\n"
     "result cover it alone, the ids of --vertices must be\n"
     "in it, and one line on standard error gives its\n"
     "counts",
     [](options& o, const std::string&) { o.largest_component = true; }},
    {"--method", nullptr, "NAME", "needs a method (auto, groups, bounds)",
     "how vertices are settled; every method gives the same\n"
     "results, in its own time. auto (the default): the\n"
     "fastest or near it on every graph measured. groups: for\n"
     "small worlds (social, co-authorship graphs); slow on\n"
     "long-distance ones (roads, lattices: minutes where auto\n"
     "takes seconds). bounds: for roads, lattices and trees;\n"
     "slow on small worlds (dblp 156 s, auto 3.1 s)",
     [](options& o, const std::string& v) { o.method = method_named(v); }, "using"},
    {"--threads", "-t", "N", "needs a whole number",
     "threads to compute with (default 1; 0: every core this\n"
     "process may run on, which also caps N); the results\n"
     "never depend on it",
     [](options& o, const std::string& v) { o.threads = whole_number(v, "--threads"); }, "using"},
    {"--time", nullptr, "CLOCK", "needs a clock (cpu, wall)",
     "what the two time lines count: cpu, processor time\n"
     "summed over the threads (the default; also\n"
     "\"processor\"), or wall, wall-clock time",
     [](options& o, const std::string& v) { o.time = timing_named(v); }, "using"},
    {"--help", "-h", nullptr, "", "print this text", [](options& o, const std::string&) { o.what = options::action::help; }},
    {"--version", nullptr, nullptr, "", "print the version",
     [](options& o, const std::string&) { o.what = options::action::version; }},
};

const option_entry* find_option(const std::string& key) {
    for (const option_entry& entry : option_table)
        if (key == entry.long_name || (entry.short_name != nullptr && key == entry.short_name)) return &entry;
    return nullptr;
}

// Edits from a to b: a letter left out, added, changed, or two neighbours swapped.
std::size_t edits_between(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The long options an unknown one was likely meant as: those it begins (--largest), or
// else the nearest within two slips (--ouput, --threds); a single dash before a long
// name (-output) means that name. "" when none is near, else " (did you mean --output?)".
std::string meant_option(const std::string& key) {
    std::vector<std::string> near;
    if (!key.starts_with("--")) {
        if (find_option("-" + key) != nullptr) near.push_back("-" + key);
    } else if (key.size() > 2) {
        for (const option_entry& entry : option_table)
            if (std::string_view(entry.long_name).starts_with(key)) near.push_back(entry.long_name);
        if (near.empty()) {
            // Within two slips, and no more than a third of the letters typed: --fast is no --time.
            const std::size_t allowed = std::min<std::size_t>(2, (key.size() - 2) / 3);
            std::size_t nearest = allowed + 1;
            for (const option_entry& entry : option_table) nearest = std::min(nearest, edits_between(key, entry.long_name));
            if (nearest <= allowed)
                for (const option_entry& entry : option_table)
                    if (edits_between(key, entry.long_name) == nearest) near.push_back(entry.long_name);
        }
    }
    if (near.empty()) return "";
    std::string text = " (did you mean ";
    for (std::size_t i = 0; i < near.size(); ++i)
        text += (i == 0 ? "" : i + 1 == near.size() ? " or " : ", ") + near[i];
    return text + "?)";
}

const char* const summary =
    "Reads the edge list data/NAME (relative to the working directory) and prints the\n"
    "radius and diameter of the graph, from the exact eccentricity of every vertex.\n";

// Where a file is, whatever the spelling: device and inode, links followed. Missing
// for a name that is no file yet.
struct file_identity {
    dev_t device;
    ino_t inode;
    bool operator==(const file_identity&) const = default;
};

std::optional<file_identity> identity_of(const struct stat& info) { return file_identity{info.st_dev, info.st_ino}; }

std::optional<file_identity> identity_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return identity_of(info);
}

// The file the run reads, when it is one that writing a result could replace: a
// regular file (a device or a pipe is not replaced by a rename).
std::optional<file_identity> input_identity(const options& o) {
    struct stat info {};
    const bool found = o.input == "-" ? ::fstat(STDIN_FILENO, &info) == 0 : ::stat(o.input_path().c_str(), &info) == 0;
    if (!found || !S_ISREG(info.st_mode)) return std::nullopt;
    return identity_of(info);
}

// Two output names are one file when they are the same path once made absolute and
// normal (the files need not exist yet), or name one existing file by other paths: a
// link, a hard link, "..".
bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (fs::absolute(a, ignored).lexically_normal() == fs::absolute(b, ignored).lexically_normal()) return true;
    const std::optional<file_identity> first = identity_of(a);
    return first && first == identity_of(b);
}

bool ends_in_svg(const std::string& name) {
    constexpr std::string_view suffix = ".svg";
    if (name.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

// A name that is a result file, not "" (none) or "-" (standard output).
bool names_a_file(const std::string& name) { return !name.empty() && name != "-"; }

// The result files, in the order they are written, with their options.
std::vector<std::pair<const char*, const std::string*>> results_of(const options& o) {
    return {{"--output", &o.output}, {"--plot", &o.plot}, {"--center", &o.center}, {"--periphery", &o.periphery}};
}

// Options that cannot run together: results that need every vertex where not every
// vertex is settled.
void check_combinations(const options& o) {
    const bool listed = !o.vertices.empty();
    if (listed && o.output.empty())
        throw usage_error("--vertices needs --output: it names the vertices whose eccentricities --output writes");
    if (o.extremes && !o.output.empty() && !listed)
        throw usage_error("--extremes finds r and d alone; --output needs every vertex (--vertices FILE names a few)");
    if (o.extremes && !o.plot.empty()) throw usage_error("--extremes finds r and d alone; --plot needs every vertex");
    if (o.weighted && o.relabel) throw usage_error("--weighted does not read ids as labels: not with --relabel");
    if (listed && !o.plot.empty())
        throw usage_error("--vertices settles only the vertices it names; --plot needs every vertex");
    if (o.vertices == "-" && o.input == "-") throw usage_error("--vertices and --input cannot both read standard input");
}

void check(const options& o) {
    if (names_a_file(o.plot) && !ends_in_svg(o.plot))
        throw usage_error("--plot " + o.plot + ": the picture is SVG, so its name must end in .svg (\"-\": standard output)");
    check_combinations(o);
    const auto results = results_of(o);
    for (std::size_t i = 0; i < results.size(); ++i) {
        for (std::size_t j = i + 1; j < results.size(); ++j) {
            const std::string& a = *results[i].second;
            const std::string& b = *results[j].second;
            const std::string both = std::string(results[i].first) + " and " + results[j].first;
            if (a == "-" && b == "-") throw usage_error(both + " cannot both go to standard output");
            if (names_a_file(a) && names_a_file(b) && same_file(a, b)) throw usage_error(both + " name the same file");
        }
    }
    // What the run reads, which no result may replace.
    std::vector<std::pair<file_identity, std::string>> read;
    if (const std::optional<file_identity> input = input_identity(o))
        read.emplace_back(*input, o.input == "-" ? "the file on standard input" : "the input file " + o.input_path());
    if (names_a_file(o.vertices))
        if (const std::optional<file_identity> list = identity_of(o.vertices)) read.emplace_back(*list, "the list " + o.vertices);
    for (const auto& [option, name] : results) {
        if (!names_a_file(*name)) continue;
        const std::optional<file_identity> target = identity_of(*name);
        for (const auto& [identity, what] : read)
            if (target == identity) throw usage_error(std::string(option) + " " + *name + " would replace " + what);
    }
}

// An argument that is an option: it starts with '-', but "-" alone is a name.
bool is_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// "--output=FILE" is the key "--output" and the value "FILE"; "-ofile" is "-o" and "file".
struct option_argument {
    std::string key;
    std::optional<std::string> attached;
};

option_argument split_option(const std::string& arg) {
    if (arg.starts_with("--")) {
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos) return {arg, std::nullopt};
        return {arg.substr(0, equals), arg.substr(equals + 1)};
    }
    if (arg.size() == 2) return {arg, std::nullopt};
    return {arg.substr(0, 2), arg.substr(2)};
}

// Single quotes where a shell would split or expand the name, so that a hint can be
// pasted as it stands.
std::string shell_quoted(const std::string& text) {
    constexpr std::string_view safe_marks = "._-/+,:@%=";
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || safe_marks.find(c) != std::string_view::npos;
    });
    if (plain) return text;
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Of an option given more than once the last counts; the note says so where an earlier
// value differed from it.
void say_what_was_overridden(options& o, const std::vector<std::vector<std::string>>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::vector<std::string>& given = values[i];
        if (given.size() < 2 || std::all_of(given.begin(), given.end(), [&](const std::string& v) { return v == given.back(); }))
            continue;
        const std::string times = given.size() == 2 ? "twice" : std::to_string(given.size()) + " times";
        o.notes.push_back(std::string(option_table[i].long_name) + " given " + times + "; " + option_table[i].last_counts +
                          " " + given.back());
    }
}

bool given(const std::vector<std::vector<std::string>>& values, const char* long_name) {
    return !values[static_cast<std::size_t>(find_option(long_name) - option_table)].empty();
}

// What a lone argument after the name was likely meant for, when the option for it was
// not given: a picture, a number of threads, or a table; never a file that is there and
// no table, such as another edge list, which --output would replace.
std::string meant_for(const std::string& arg, const std::vector<std::vector<std::string>>& values) {
    const auto suggest = [&](const char* option) {
        return given(values, option) ? std::string() : " (did you mean " + std::string(option) + " " + shell_quoted(arg) + "?)";
    };
    if (arg.starts_with("-")) return "";  // standard output, or a name after "--"
    if (ends_in_svg(arg)) return suggest("--plot");
    if (std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; })) return suggest("--threads");
    std::error_code ignored;
    const bool is_there = std::filesystem::exists(arg, ignored) || std::filesystem::exists("data/" + arg, ignored);
    if (is_there && !arg.ends_with(".tsv")) return "";
    return suggest("--output");
}

// Arguments after the name are not read, and with --input neither is the name.
void say_what_was_ignored(options& o, bool named, const std::vector<std::string>& ignored,
                          const std::vector<std::vector<std::string>>& values) {
    if (named && !o.input.empty()) o.notes.push_back("--input " + o.input + " given, so the name '" + o.name + "' is not read");
    if (ignored.empty()) return;
    std::string listed;
    for (std::size_t i = 0; i < ignored.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == ignored.size() ? " and " : ", ") + ("'" + ignored[i] + "'");
    o.notes.push_back("ignoring " + listed + " after the name" + (ignored.size() == 1 ? meant_for(ignored[0], values) : ""));
}

}  // namespace

std::string options::source_name() const { return input == "-" ? "standard input" : input_path(); }

std::string options::data_set_name() const {
    if (input == "-") return "standard input";
    return input.empty() ? name : input;
}

options parse_options(int argc, const char* const* argv) {
    options o;
    bool options_ended = false;
    bool named = false;
    std::vector<std::string> ignored;  // the arguments after the name
    std::vector<std::vector<std::string>> values(std::size(option_table));  // as given, per option
    for (int at = 1; at < argc; ++at) {
        const std::string arg = argv[at];
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        if (options_ended || !is_option(arg)) {
            if (named)
                ignored.push_back(arg);
            else
                o.name = arg;
            named = true;
            continue;
        }
        const option_argument given = split_option(arg);
        const bool short_form = !arg.starts_with("--");
        // A long name after one dash (-output) is a slip, not -o with "utput".
        const std::string typed = short_form ? arg.substr(0, arg.find('=')) : given.key;
        const std::string meant = meant_option(typed);
        const option_entry* entry = short_form && !meant.empty() ? nullptr : find_option(given.key);
        // A short flag with more letters after it ("-hx") is no option of the table.
        if (entry == nullptr || (short_form && entry->value == nullptr && given.attached))
            throw usage_error("unknown option '" + (short_form ? typed : given.key) + "'" + meant);
        std::string value;
        if (entry->value == nullptr) {
            if (given.attached) throw usage_error(std::string(entry->long_name) + " takes no value");
        } else if (given.attached) {
            value = *given.attached;
        } else if (at + 1 < argc) {
            value = argv[++at];
        }
        if (entry->value != nullptr && value.empty()) throw usage_error(std::string(entry->long_name) + " " + entry->needs);
        entry->apply(o, value);
        if (o.what != options::action::run) return o;
        if (entry->value != nullptr) values[static_cast<std::size_t>(entry - option_table)].push_back(value);
    }
    if (!named && o.input.empty()) throw usage_error("no data set name after the options (see ecc --help)");
    check(o);
    say_what_was_overridden(o, values);
    say_what_was_ignored(o, named, ignored, values);
    return o;
}

std::string help_text() {
    constexpr std::size_t help_column = 25;
    std::string text = std::string("usage: ecc [OPTIONS] NAME\n") + summary +
                       "\nOptions may come before or after NAME; \"--\" ends them. Other arguments after\n"
                       "NAME are ignored, and of an option given twice the last counts, each with a note\n"
                       "on standard error.\n";
    for (const option_entry& entry : option_table) {
        std::string head = entry.short_name != nullptr ? std::string("  ") + entry.short_name + ", " : "      ";
        head += entry.long_name;
        if (entry.value != nullptr) head += std::string(" ") + entry.value;
        text += head;
        // A head too long for its column gets a line of its own.
        if (head.size() + 1 > help_column)
            text += "\n" + std::string(help_column, ' ');
        else
            text += std::string(help_column - head.size(), ' ');
        for (const char* c = entry.help; *c != '\0'; ++c) {
            text += *c;
            if (*c == '\n') text += std::string(help_column, ' ');
        }
        text += '\n';
    }
    text +=
        "\nStandard output is six lines, whatever the options (times in processor seconds,\n"
        "or wall-clock seconds with --time wall):\n"
        "  data/NAME (or PATH)\n"
        "  loading graph ...\n"
        "  The number of vertices is N and the number of edges is M\n"
        "  loading graph time = SECONDS sec\n"
        "  r = RADIUS, d = DIAMETER\n"
        "  The time to calculate the ecc is SECONDS sec\n"
        "Every failure is one line on standard error and exit status 1 (2 for a\n"
        "command line that cannot run).\n"
        "\nExample:\n"
        "  ecc --output ecc.tsv --plot ecc.svg facebook_combined.txt\n"
        "  ecc --extremes --center center.txt facebook_combined.txt\n";
    return text;
}

std::string short_usage() {
    return std::string("usage: ecc [OPTIONS] NAME\n") + summary + "ecc --help lists the options.\n";
}

std::string cap_threads(options& chosen, unsigned cores) {
    if (chosen.threads <= cores) return "";
    const std::string asked = std::to_string(chosen.threads);
    chosen.threads = cores;
    const std::string cores_text = std::to_string(cores) + (cores == 1 ? " core" : " cores");
    return "--threads " + asked + ": this process may run on " + cores_text + "; using " + std::to_string(cores);
}

std::string input_hint(const options& chosen) {
    if (!chosen.input.empty()) return "";
    namespace fs = std::filesystem;
    std::error_code error;
    // Only for a data/NAME that is plainly not there: not for one that cannot be read.
    if (fs::symlink_status(chosen.input_path(), error).type() != fs::file_type::not_found) return "";
    const fs::file_status here = fs::status(chosen.name, error);
    if (!fs::exists(here) || fs::is_directory(here)) return "";
    const std::string name = shell_quoted(chosen.name);
    return " (to read " + name + " itself, use --input " + name + ")";
}

}  // namespace ecc
