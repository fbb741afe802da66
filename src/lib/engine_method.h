// The public method named as the engine names it: for the library and for the
// distributed program, which drives the engine itself.
#pragma once

#include <ecc/ecc.h>

#include "graph/graph.h"

namespace ecc {

inline ecc_method engine_method(method m) {
    switch (m) {
        case method::groups: return ecc_method::groups;
        case method::bounds: return ecc_method::bounds;
        case method::automatic: break;
    }
    return ecc_method::automatic;
}

}  // namespace ecc
