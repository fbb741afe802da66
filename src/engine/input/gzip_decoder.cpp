// gzip through zlib's inflate, told to expect the gzip wrapper (and its check of length
// and CRC). After a member's end, the next byte must begin another member: anything else
// after the data is refused rather than ignored, since it may be a second file that
// would otherwise be lost without a word.
#include "input/gzip_decoder.h"

#include <zlib.h>

#include <new>

#include "input/error.h"

namespace ecc {

namespace {

constexpr std::size_t text_piece = std::size_t{256} << 10;
constexpr int gzip_window_bits = 15 + 16;  // the largest window, gzip wrapper only
constexpr unsigned char gzip_magic[] = {0x1f, 0x8b};

}  // namespace

bool starts_like_gzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == gzip_magic[0] &&
           static_cast<unsigned char>(bytes[1]) == gzip_magic[1];
}

gzip_decoder::gzip_decoder(std::string source_name, text_sink take_text)
    : source_name_(std::move(source_name)), take_text_(std::move(take_text)), stream_(new z_stream_s{}),
      text_(text_piece) {
    const int status = inflateInit2(stream_.get(), gzip_window_bits);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    if (status != Z_OK) fail(stream_->msg != nullptr ? stream_->msg : "zlib cannot start");
}

gzip_decoder::~gzip_decoder() { inflateEnd(stream_.get()); }

void gzip_decoder::fail(const std::string& why) const {
    throw input_error(source_name_ + " is not a valid gzip file: " + why);
}

void gzip_decoder::feed(std::string_view compressed) {
    // zlib counts its input in 32 bits.
    constexpr std::size_t most_at_once = std::size_t{1} << 30;
    while (compressed.size() > most_at_once) {
        feed_part(compressed.substr(0, most_at_once));
        compressed.remove_prefix(most_at_once);
    }
    feed_part(compressed);
}

void gzip_decoder::feed_part(std::string_view compressed) {
    z_stream_s& z = *stream_;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    for (;;) {
        if (member_ended_) {
            if (z.avail_in == 0) return;
            if (*z.next_in != gzip_magic[0]) fail("unexpected data after the end of the compressed stream");
            inflateReset(&z);
            member_ended_ = false;
        }
        z.next_out = reinterpret_cast<Bytef*>(text_.data());
        z.avail_out = static_cast<uInt>(text_.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = text_.size() - z.avail_out;
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        // The text before damage is parsed first, so that its own errors come first
        // however the compressed bytes were cut: from a pipe, reads come in any sizes.
        if (produced != 0) take_text_(std::string_view(text_.data(), produced));
        if (status == Z_NEED_DICT) fail("it needs a preset dictionary");
        // Z_BUF_ERROR is no progress: with input and room left, the data is at fault.
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && z.avail_in == 0))
            fail(z.msg != nullptr ? z.msg : "corrupt data");
        if (status == Z_STREAM_END) {
            member_ended_ = true;
            continue;
        }
        // A full piece may leave more text inside zlib even when no input is left.
        if (z.avail_in == 0 && z.avail_out != 0) return;
    }
}

void gzip_decoder::finish() {
    if (!member_ended_) throw input_error(source_name_ + " is a gzip file cut short");
}

}  // namespace ecc
