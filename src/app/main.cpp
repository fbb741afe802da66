// Program entry: reads the command line (options.h), runs, and turns every failure into
// one line on standard error, "ecc: " and the message: exit status 2 for a command line
// that cannot run (no argument at all gets the short usage instead), 1 for the rest.
// Notes on how the command line was taken (arguments ignored or overridden, threads
// capped) go to standard error the same way, before the run.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include <ecc/error.h>
#include "options.h"
#include "run.h"
#include "version.h"

namespace {

// One write, so that the line arrives whole even beside another writer.
void write_line(const std::string& message) {
    const std::string line = "ecc: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int report_failure(const std::string& message, int status = 1) {
    write_line(message);
    return status;
}

int report_output_failure(const ecc::output_error& e) {
    const std::string what = e.file.empty() ? "standard output" : e.file;
    return report_failure("cannot write " + what + ": " + std::strerror(e.error_number));
}

// For --help and --version: standard output is all they have to give.
int print_or_fail(const std::string& text) {
    std::cout << text;
    if (!std::cout) return report_output_failure(ecc::output_error::from_errno());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Unbuffered: lines written before a failure are out when its message follows.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    if (argc < 2) {
        std::cerr << ecc::short_usage();
        return 2;
    }
    ecc::options chosen;
    try {
        chosen = ecc::parse_options(argc, argv);
    } catch (const ecc::usage_error& e) {
        return report_failure(e.what(), 2);
    }
    if (chosen.what == ecc::options::action::help) return print_or_fail(ecc::help_text());
    if (chosen.what == ecc::options::action::version) return print_or_fail(std::string("ecc ") + ECC_VERSION + "\n");
    for (const std::string& note : chosen.notes) write_line(note);
    if (const std::string note = ecc::cap_threads(chosen, ecc::available_cores()); !note.empty()) write_line(note);
    try {
        ecc::run(chosen);
    } catch (const ecc::input_error& e) {
        return report_failure(e.what() + ecc::input_hint(chosen));
    } catch (const ecc::output_error& e) {
        return report_output_failure(e);
    } catch (const std::bad_alloc&) {
        return report_failure("not enough memory");
    } catch (const std::exception& e) {
        return report_failure(e.what());
    }
    return 0;
}
