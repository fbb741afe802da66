// One run of the program for one data set: load data/NAME, compute every eccentricity,
// print the six lines. Failures leave as exceptions for main to report.
#pragma once

#include <cerrno>
#include <string>

namespace ecc {

// Standard output could not be written; carries the system's reason.
struct output_error {
    int error_number;
    // For the write that just failed; a stream that left no reason gets EIO.
    static output_error from_errno() { return output_error{errno != 0 ? errno : EIO}; }
};

void test_graph(std::string name);

}  // namespace ecc
