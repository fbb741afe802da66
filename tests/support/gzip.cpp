// One gzip member through zlib's deflate with the gzip wrapper.
#include "gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace ecc::testing {

std::string gzipped(const std::string& text) {
    z_stream z{};
    // Adding 16 to the full 15-bit window is what selects the gzip header and trailer.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Sized from the initialised stream's own bound, so that the single Z_FINISH call below has
    // room for the whole member.
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    // Cuts off the unused end of the bound.
    out.resize(z.total_out);
    return out;
}

}  // namespace ecc::testing
