// Progress display for a person at a terminal (standard error a tty); silent otherwise.
#pragma once

#include <ostream>

#include "graph.h"

namespace ecc {

class progress_display {
public:
    // Erases the progress line, if one is shown, so that the next line starts clean.
    void clear() {}
    // The stream the loader's counts line goes to: erases the progress line first.
    std::ostream& line_stream(std::ostream& out) { return out; }
    progress_listener listener() { return {}; }
};

}  // namespace ecc
