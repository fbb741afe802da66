// One run of the program for one data set: load data/NAME, compute every eccentricity,
// print the six lines. Failures leave as exceptions for main to report.
#pragma once

#include <string>

namespace ecc {

// Standard output could not be written; carries the system's reason.
struct output_error {
    int error_number;
};

void test_graph(std::string name);

}  // namespace ecc
