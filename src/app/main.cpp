// Program entry: ecc NAME reads data/NAME and prints its eccentricity summary. Every
// failure ends here as one line on standard error, "ecc: " and the message, with exit
// status 1; a missing argument gets the usage and 2. Arguments after the first are
// ignored.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "error.h"
#include "run.h"
#include "version.h"

namespace {

const char* const usage =
    "usage: ecc NAME\n"
    "Reads the edge list data/NAME (relative to the working directory) and prints the\n"
    "radius and diameter of the graph, from the exact eccentricity of every vertex.\n";

// One write, so that the line arrives whole even beside another writer.
int report_failure(const std::string& message) {
    const std::string line = "ecc: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return 1;
}

int report_output_failure(const ecc::output_error& e) {
    return report_failure(std::string("cannot write output: ") + std::strerror(e.error_number));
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
        std::cerr << usage;
        return 2;
    }
    const std::string name = argv[1];
    if (name == "-h" || name == "--help") return print_or_fail(usage);
    if (name == "--version") return print_or_fail(std::string("ecc ") + ECC_VERSION + "\n");
    try {
        ecc::test_graph(name);
    } catch (const ecc::input_error& e) {
        return report_failure(e.what());
    } catch (const ecc::output_error& e) {
        return report_output_failure(e);
    } catch (const std::bad_alloc&) {
        return report_failure("not enough memory");
    } catch (const std::exception& e) {
        return report_failure(e.what());
    }
    return 0;
}
