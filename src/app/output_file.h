// Where the run's results beyond the six lines go: files written whole or not at all,
// and a buffered writer for them and for standard output.
//
// An output_file is a temporary file beside its target, made when the object is made
// (so that a target that cannot be written fails the run before hours of work, not
// after) and renamed over the target by commit(). Until the results are written it has no
// name: an unnamed file in the target's directory (O_TMPFILE), given a hidden name only
// for the moment between its linking and the rename, so that even a SIGKILL, which no
// handler sees, leaves nothing behind. Where the file system makes no unnamed files, a
// named one is made and removed at once, to find the refusal early, and made again when
// the results are written. A named temporary is removed by the destructor on every other
// way out: an exception, and also a signal that ends the program (SIGINT, SIGTERM,
// SIGHUP, SIGPIPE). A target that exists and is no regular file (a device such as
// /dev/full, a named pipe) is written directly, as there is nothing to rename over.
// The file is not synced to disk: it is whole against the program's failures, not
// against a machine's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ecc {

class output_file {
public:
    // Throws output_error naming path when its directory refuses a new file, or when
    // path is a directory.
    explicit output_file(std::string path);
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Where the results go; the named temporary, where one is needed, is made here.
    // Throws output_error.
    int descriptor();
    const std::string& path() const { return path_; }
    // Closes the file and puts it in place; throws output_error when that fails.
    void commit();

private:
    void discard();
    // Gives the unnamed file the hidden name the rename takes it from.
    void link_name();

    std::string path_;
    std::string target_;     // what the rename replaces: path, or the file it links to
    std::string pattern_;    // ".NAME.XXXXXX" beside the target; "" when written directly
    std::string temporary_;  // the temporary's name once it has one
    bool unnamed_ = false;   // fd_ is an O_TMPFILE file
    int fd_ = -1;
    unsigned mode_ = 0;  // the permissions the target gets
    int cleanup_slot_ = -1;
    bool committed_ = false;
};

// Text gathered in a large buffer and written to a descriptor in big writes; numbers
// are formatted with std::to_chars. name is the file a failure is reported for, "" for
// standard output. Throws output_error.
class buffered_writer {
public:
    buffered_writer(int fd, std::string name);
    ~buffered_writer() = default;
    buffered_writer(const buffered_writer&) = delete;
    buffered_writer& operator=(const buffered_writer&) = delete;

    void put(std::string_view text);
    void put(char c) {
        if (used_ == buffer_.size()) flush();
        buffer_[used_++] = c;
    }
    void put_number(std::int64_t value);
    // Writes out what is gathered; call it before the descriptor is closed.
    void flush();

private:
    int fd_;
    std::string name_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace ecc
