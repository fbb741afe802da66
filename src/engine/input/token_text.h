// How the parsers show a token from the text in a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace ecc {

// The token cut when long (40 bytes and "..."), bytes that do not print (and the
// backslash) written as \xNN.
std::string printable(std::string_view token);

}  // namespace ecc
