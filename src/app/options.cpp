// The table of options, their reading from argv, and the --help text made from the same
// table, so that an option and its description cannot drift apart.
#include "options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>

namespace ecc {

namespace {

struct option_entry {
    const char* long_name;
    const char* short_name;  // nullptr: none
    const char* value;       // what the value is called in the help; nullptr: a flag
    const char* needs;       // the message's end when the value is missing
    const char* help;        // lines joined by '\n'
    void (*apply)(options&, const std::string& value);
};

method method_named(const std::string& name) {
    if (name == "auto") return method::automatic;
    if (name == "groups") return method::groups;
    if (name == "bounds") return method::bounds;
    throw usage_error("unknown method '" + name + "' (auto, groups, bounds)");
}

unsigned whole_number(const std::string& text, const char* option) {
    unsigned value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) throw usage_error(std::string(option) + " needs a whole number");
    return value;
}

const option_entry option_table[] = {
    {"--input", "-i", "PATH", "needs a file name",
     "read PATH itself instead of data/NAME (\"-\": standard\n"
     "input); the first line is then PATH as given",
     [](options& o, const std::string& v) { o.input = v; }},
    {"--output", "-o", "FILE", "needs a file name",
     "write every vertex's eccentricity to FILE, as text\n"
     "of tab-separated columns: a header, then one line per\n"
     "vertex id in id order (\"-\": standard output, after\n"
     "the six lines)",
     [](options& o, const std::string& v) { o.output = v; }},
    {"--plot", nullptr, "FILE.svg", "needs a file name",
     "draw the distribution of eccentricities as an SVG\n"
     "bar chart",
     [](options& o, const std::string& v) { o.plot = v; }},
    {"--largest-component", nullptr, nullptr, "",
     "compute the largest connected component only (ties:\n"
     "the one holding the smallest id): r, d, --output and\n"
     "--plot cover it alone, and one line on standard error\n"
     "gives its counts",
     [](options& o, const std::string&) { o.largest_component = true; }},
    {"--method", nullptr, "NAME", "needs a method (auto, groups, bounds)",
     "how vertices are settled: auto (the default), groups or\n"
     "bounds; every method gives the same results",
     [](options& o, const std::string& v) { o.method = method_named(v); }},
    {"--threads", "-t", "N", "needs a whole number",
     "threads to compute with (default 1; 0: every core this\n"
     "process may run on); the results never depend on it",
     [](options& o, const std::string& v) { o.threads = whole_number(v, "--threads"); }},
    {"--help", "-h", nullptr, "", "print this text", [](options& o, const std::string&) { o.what = options::action::help; }},
    {"--version", nullptr, nullptr, "", "print the version",
     [](options& o, const std::string&) { o.what = options::action::version; }},
};

const option_entry* find_option(const std::string& key) {
    for (const option_entry& entry : option_table)
        if (key == entry.long_name || (entry.short_name != nullptr && key == entry.short_name)) return &entry;
    return nullptr;
}

const char* const summary =
    "Reads the edge list data/NAME (relative to the working directory) and prints the\n"
    "radius and diameter of the graph, from the exact eccentricity of every vertex.\n";

// Two output names are one file when they are the same path once made absolute and
// normal; links are not followed, since the files need not exist yet.
bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    return fs::absolute(a, ignored).lexically_normal() == fs::absolute(b, ignored).lexically_normal();
}

void check(const options& o) {
    if (!o.output.empty() && o.output == o.plot && o.output == "-")
        throw usage_error("--output and --plot cannot both go to standard output");
    if (!o.output.empty() && !o.plot.empty() && o.output != "-" && o.plot != "-" && same_file(o.output, o.plot))
        throw usage_error("--output and --plot name the same file");
}

}  // namespace

std::string options::source_name() const { return input == "-" ? "standard input" : input_path(); }

std::string options::data_set_name() const {
    if (input == "-") return "standard input";
    return input.empty() ? name : input;
}

options parse_options(int argc, const char* const* argv) {
    options o;
    int at = 1;
    for (; at < argc; ++at) {
        const std::string arg = argv[at];
        if (arg == "--") {
            ++at;
            break;
        }
        std::string key = arg;
        std::optional<std::string> attached;  // --output=FILE
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            key = arg.substr(0, equals);
            attached = arg.substr(equals + 1);
        }
        const option_entry* entry = find_option(key);
        if (entry == nullptr) break;  // the data set name
        std::string value;
        if (entry->value == nullptr) {
            if (attached) throw usage_error(std::string(entry->long_name) + " takes no value");
        } else if (attached) {
            value = *attached;
        } else if (at + 1 < argc) {
            value = argv[++at];
        }
        if (entry->value != nullptr && value.empty()) throw usage_error(std::string(entry->long_name) + " " + entry->needs);
        entry->apply(o, value);
        if (o.what != options::action::run) return o;
    }
    if (at < argc)
        o.name = argv[at];
    else if (o.input.empty())
        throw usage_error("no data set name after the options (see ecc --help)");
    check(o);
    return o;
}

std::string help_text() {
    constexpr std::size_t help_column = 25;
    std::string text = std::string("usage: ecc [OPTIONS] NAME\n") + summary +
                       "\nOptions come before NAME; \"--\" ends them, and arguments after NAME are ignored.\n";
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
        "\nStandard output is six lines, whatever the options (times in processor seconds):\n"
        "  data/NAME (or PATH)\n"
        "  loading graph ...\n"
        "  The number of vertices is N and the number of edges is M\n"
        "  loading graph time = SECONDS sec\n"
        "  r = RADIUS, d = DIAMETER\n"
        "  The time to calculate the ecc is SECONDS sec\n"
        "Every failure is one line on standard error and exit status 1 (2 for a\n"
        "command line that cannot run).\n"
        "\nExample:\n"
        "  ecc --output ecc.tsv --plot ecc.svg facebook_combined.txt\n";
    return text;
}

std::string short_usage() {
    return std::string("usage: ecc [OPTIONS] NAME\n") + summary + "ecc --help lists the options.\n";
}

}  // namespace ecc
