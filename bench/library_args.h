// The arguments the library benchmarks share: FILE [THREADS [auto|groups|bounds]].
#pragma once

#include <string>

#include <ecc/ecc.h>

namespace ecc_bench {

// options.threads and options.method from argv[2] and argv[3]; method_name gets the
// method's name as given (auto when absent).
inline ecc::compute_options options_from_args(int argc, char** argv, std::string& method_name) {
    ecc::compute_options options;
    options.threads = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : 1;
    method_name = argc > 3 ? argv[3] : "auto";
    options.method = method_name == "groups" ? ecc::method::groups
                     : method_name == "bounds" ? ecc::method::bounds
                                               : ecc::method::automatic;
    return options;
}

}  // namespace ecc_bench
