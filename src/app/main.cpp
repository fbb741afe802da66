// Program entry: ecc NAME reads data/NAME and prints its eccentricity summary. Every
// failure ends here as one line on standard error and a non-zero exit status.
#include <cstdio>
#include <cstring>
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

int report_failure(const std::string& message) {
    std::cerr << "ecc: " << message << std::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    if (argc < 2) {
        std::cerr << usage;
        return 2;
    }
    const std::string name = argv[1];
    if (name == "-h" || name == "--help") {
        std::cout << usage;
        return 0;
    }
    if (name == "--version") {
        std::cout << "ecc " << ECC_VERSION << '\n';
        return 0;
    }
    try {
        ecc::test_graph(name);
    } catch (const ecc::input_error& e) {
        return report_failure(e.what());
    } catch (const ecc::output_error& e) {
        return report_failure(std::string("cannot write output: ") + std::strerror(e.error_number));
    } catch (const std::bad_alloc&) {
        return report_failure("not enough memory");
    }
    return 0;
}
