// The one exception type the library throws for anything a user can cause: a file that
// cannot be opened or read, text that is not an edge list, a graph too large for memory.
// The message is finished (path, line, what was expected, what was found) and carries no
// program-name prefix; the driver adds that and picks the exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace ecc {

class input_error : public std::runtime_error {
public:
    explicit input_error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ecc
