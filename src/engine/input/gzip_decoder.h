// Decompressing gzip data as it comes, in pieces split anywhere, with zlib: the text is
// handed on in pieces of at most 256 KiB, so memory stays bounded whatever the ratio.
// Members written one after another (cat a.gz b.gz, pigz, bgzip) read as one text.
// Throws input_error, naming the file: data that is not gzip, or that ends inside a member.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct z_stream_s;

namespace ecc {

// Whether bytes begin the way gzip data does (its two magic bytes); a text cannot.
bool starts_like_gzip(std::string_view bytes);

class gzip_decoder {
public:
    using text_sink = std::function<void(std::string_view text)>;

    gzip_decoder(std::string source_name, text_sink take_text);
    ~gzip_decoder();
    gzip_decoder(const gzip_decoder&) = delete;
    gzip_decoder& operator=(const gzip_decoder&) = delete;

    void feed(std::string_view compressed);
    // The data has ended: it must end where a member does.
    void finish();

private:
    void feed_part(std::string_view compressed);
    [[noreturn]] void fail(const std::string& why) const;

    std::string source_name_;
    text_sink take_text_;
    std::unique_ptr<z_stream_s> stream_;
    std::vector<char> text_;
    bool member_ended_ = false;  // the last member read is whole, and no other has begun
};

}  // namespace ecc
