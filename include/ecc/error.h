// The exceptions of the ecc library, shared by the engine and the public interface.
//
// Every message is finished and one line: what is wrong and where ("data/x.txt:3:
// expected a vertex id, found 'x'"), with no program-name prefix; the ecc program prints
// it after "ecc: " and picks the exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace ecc {

// Anything a user can cause: a file that cannot be opened or read, text that is not an
// edge list, a negative id or one too large, arrays of ends of different lengths, a
// vertex count below an id.
class input_error : public std::runtime_error {
public:
    explicit input_error(const std::string& message) : std::runtime_error(message) {}
};

// The graph, or the working arrays of its computation, would not fit in the memory the
// process may still take: refused before any of it is taken.
class memory_error : public input_error {
public:
    explicit memory_error(const std::string& message) : input_error(message) {}
};

// A computation stopped because a stop was requested; what it took is given back.
class cancelled : public std::runtime_error {
public:
    cancelled() : std::runtime_error("the computation was cancelled") {}
};

}  // namespace ecc
