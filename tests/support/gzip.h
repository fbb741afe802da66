// gzip data made in the tests themselves, so that no compressed fixture has to be trusted.
#pragma once

#include <string>

namespace ecc::testing {

// text as one gzip member, at zlib's default level.
std::string gzipped(const std::string& text);

}  // namespace ecc::testing
