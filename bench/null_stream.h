// A stream buffer that swallows everything, for the loader's counts line, without
// putting the stream in a failed state as a null rdbuf would.
#pragma once

#include <streambuf>

namespace ecc_bench {

class null_buffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

}  // namespace ecc_bench
