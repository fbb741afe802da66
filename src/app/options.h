// The command line, ecc [OPTIONS] NAME: read from argv in one place, against the one
// table of options in options.cpp (which also makes the --help text), checked there,
// and handed to the run as this struct. Options come before the name and "--" ends
// them; the first argument that is no known option is the name, and every argument
// after the name is ignored. A command line that cannot run throws usage_error.
#pragma once

#include <stdexcept>
#include <string>

#include <ecc/ecc.h>

namespace ecc {

struct options {
    enum class action { run, help, version };
    action what = action::run;
    std::string name;    // the data set under data/; with --input, "" or ignored
    std::string input;   // --input as given, "" when absent; "-" is standard input
    std::string output;  // --output as given, "" when absent; "-" is standard output
    std::string plot;    // --plot, likewise
    bool largest_component = false;
    ecc::method method = ecc::method::automatic;
    unsigned threads = 1;  // 0: every core this process may run on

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

}  // namespace ecc
