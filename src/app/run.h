// One run of the program: load the input the options name, compute every eccentricity,
// print the six lines, then write what the options ask for beyond them. Failures leave
// as exceptions for main to report.
#pragma once

#include <cerrno>
#include <string>

#include "options.h"

namespace ecc {

// A result could not be written; carries the system's reason and the file, "" for
// standard output.
struct output_error {
    int error_number;
    std::string file;
    // For the write that just failed; a call that left no reason gets EIO.
    static output_error from_errno(std::string file = "") { return output_error{errno != 0 ? errno : EIO, std::move(file)}; }
};

void run(const options& chosen);

}  // namespace ecc
