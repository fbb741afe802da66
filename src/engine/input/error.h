// The exceptions the engine throws for anything a user can cause are the library's own
// (input_error, memory_error, cancelled), defined once beside the public header.
#pragma once

#include <ecc/error.h>
