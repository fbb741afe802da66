// The command line, ecc [OPTIONS] NAME: read from argv in one place, against the one
// table of options in options.cpp (which also makes the --help text), checked there,
// and handed to the run as this struct. Options may stand before or after the name;
// "--" ends them. An argument that starts with '-' (but "-" alone) is an option, and
// one the table does not know is an error that names the option it is close to. The
// first other argument is the name, and any later one is ignored; of an option given
// more than once, the last counts. What is ignored or overridden is kept as a note for
// the user, since an argument that vanishes without a word (a forgotten -o) looks like
// a run that did what was asked. A command line that cannot run throws usage_error, and
// so does one whose result files (--output, --plot, --center, --periphery) would
// replace the input file or the --vertices list: that is checked here, by the files'
// identity, before anything is read or written.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <ecc/ecc.h>

namespace ecc {

struct options {
    enum class action { run, help, version };
    action what = action::run;
    std::string name;    // the data set under data/; with --input, "" or ignored
    std::string input;   // --input as given, "" when absent; "-" is standard input
    std::string output;  // --output as given, "" when absent; "-" is standard output
    std::string plot;    // --plot, likewise
    bool extremes = false;  // r and d alone: only what the six lines need is settled
    std::string center;     // --center, as --output: the ids whose eccentricity is r
    std::string periphery;  // --periphery, likewise: those whose eccentricity is d
    std::string vertices;   // --vertices as given, "" when absent: the ids --output is for
    bool largest_component = false;
    bool relabel = false;  // ids are labels: only those named are vertices
    bool weighted = false;  // "u v w" lines: eccentricities by distance
    ecc::method method = ecc::method::automatic;
    unsigned threads = 1;  // 0: every core this process may run on
    enum class timing { processor, wall };
    timing time = timing::processor;  // what the two time lines measure
    // How the command line was taken, where that may not be what was meant: finished
    // messages ("--output given twice; writing b.tsv"), said before the run.
    std::vector<std::string> notes;

    // The first output line: the file read, as given.
    std::string input_path() const { return input.empty() ? "data/" + name : input; }
    // How messages name the input, and the plot its data set.
    std::string source_name() const;
    std::string data_set_name() const;
};

// The message is finished ("--output needs a file name"); main adds "ecc: ", exit 2.
class usage_error : public std::runtime_error {
public:
    explicit usage_error(const std::string& message) : std::runtime_error(message) {}
};

// Reads argv[1 .. argc); argv[0] is the program.
options parse_options(int argc, const char* const* argv);

// The --help text: usage, every option of the table, the six lines, an example.
std::string help_text();
// The few lines shown when no argument is given.
std::string short_usage();

// More threads than cores only wait for one another, and each takes working arrays
// of its own: threads above cores become cores. Returns the note that says so
// ("--threads 64: this process may run on 15 cores; using 15"), "" when nothing changed.
std::string cap_threads(options& chosen, unsigned cores);

// For a failure to read data/NAME when that is missing and NAME is a file here: how to
// read NAME itself (" (to read g.txt itself, use --input g.txt)"); "" otherwise.
std::string input_hint(const options& chosen);

}  // namespace ecc
