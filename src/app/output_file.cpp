// Output files: see output_file.h. The temporary file is beside its target, hidden as
// ".NAME.XXXXXX" once named, so that the rename stays within one file system and never
// copies.
#include "output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <random>
#include <tuple>
#include <utility>

#include "run.h"

namespace ecc {

namespace {

// Temporary files to remove when a signal ends the program. The handler may only call
// async-signal-safe functions, so the paths live in fixed storage, written before
// their slot is marked in use.
constexpr int cleanup_slots = 4;  // one for each result file a run may write
char cleanup_paths[cleanup_slots][PATH_MAX];
volatile sig_atomic_t cleanup_in_use[cleanup_slots];
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void remove_temporaries_and_die(int signal_number) {
    for (int slot = 0; slot < cleanup_slots; ++slot)
        if (cleanup_in_use[slot] != 0) ::unlink(cleanup_paths[slot]);
    // The handler was reset on entry: the signal now ends the program as it would have.
    ::raise(signal_number);
}

void install_cleanup_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int signal_number : cleanup_signals) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_temporaries_and_die;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal_number, &action, nullptr);
    }
}

int register_for_cleanup(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int slot = 0; slot < cleanup_slots; ++slot) {
        if (cleanup_in_use[slot] != 0) continue;
        std::memcpy(cleanup_paths[slot], path.c_str(), path.size() + 1);
        install_cleanup_handlers();
        cleanup_in_use[slot] = 1;
        return slot;
    }
    return -1;
}

void unregister(int slot) {
    if (slot >= 0) cleanup_in_use[slot] = 0;
}

// Holds the cleanup signals off this thread while a temporary file is named and
// registered: one that came in between ended the program with the file left behind (seen
// once in CI, of the three signals the end-to-end test sends). Held, it waits until the
// file can be removed with the others. Other threads (the engine's, MPI's) may take a
// signal meanwhile, so the name is registered before the file is made: a handler that
// comes first removes nothing.
class cleanup_signals_held {
public:
    cleanup_signals_held() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal_number : cleanup_signals) sigaddset(&held, signal_number);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~cleanup_signals_held() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    cleanup_signals_held(const cleanup_signals_held&) = delete;
    cleanup_signals_held& operator=(const cleanup_signals_held&) = delete;

private:
    sigset_t previous_{};
};

[[noreturn]] void fail(const std::string& path, int error_number) {
    throw output_error{error_number != 0 ? error_number : EIO, path};
}

// The mode a newly created file gets: what open(..., 0666) would give under the umask.
unsigned default_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

std::string directory_of(const std::filesystem::path& target) {
    const std::filesystem::path directory = target.parent_path();
    return (directory.empty() ? std::filesystem::path(".") : directory).string();
}

constexpr std::size_t suffix_length = 6;  // the XXXXXX

std::string temporary_pattern(const std::filesystem::path& target) {
    constexpr std::size_t longest_kept_name = 200;  // room for the dot and suffix in NAME_MAX
    std::string name = target.filename().string();
    if (name.size() > longest_kept_name) name.resize(longest_kept_name);
    return directory_of(target) + "/." + name + "." + std::string(suffix_length, 'X');
}

// Gives pattern's suffix a fresh random value and has make create the file of that name
// (false with errno set on failure), registered for removal before it exists; again with
// another name while the name is taken. Returns the name and the slot.
template <typename Make>
std::pair<std::string, int> make_named(const std::string& pattern, const std::string& path, Make&& make) {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand pick(seed() ^ static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string name = pattern;
        for (std::size_t i = name.size() - suffix_length; i < name.size(); ++i) name[i] = letters[letter(pick)];
        const cleanup_signals_held held;
        const int slot = register_for_cleanup(name);
        if (make(name)) return {name, slot};
        const int error = errno;
        unregister(slot);
        if (error != EEXIST) fail(path, error);
    }
    fail(path, EEXIST);
}

}  // namespace

output_file::output_file(std::string path) : path_(std::move(path)), mode_(default_mode()) {
    std::filesystem::path target = path_;
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) fail(path_, EISDIR);
        if (!S_ISREG(info.st_mode)) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd_ < 0) fail(path_, errno);
            return;
        }
        mode_ = info.st_mode & 07777;
        // Through a link, the file linked to is the one replaced, and the link stays.
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::canonical(target, error);
        if (!error) target = resolved;
    }
    pattern_ = temporary_pattern(target);
    target_ = target.string();
    fd_ = ::open(directory_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        unnamed_ = true;
        return;
    }
    // No unnamed files here (or a refusal, which the named file then reports): one made
    // and removed says whether the directory takes a new file.
    auto [probe, slot] = make_named(pattern_, path_, [](const std::string& name) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    });
    ::unlink(probe.c_str());
    unregister(slot);
}

int output_file::descriptor() {
    if (fd_ < 0 && !committed_ && !pattern_.empty()) {
        int fd = -1;
        std::tie(temporary_, cleanup_slot_) = make_named(pattern_, path_, [&fd](const std::string& name) {
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return fd >= 0;
        });
        fd_ = fd;
    }
    return fd_;
}

void output_file::link_name() {
    const std::string held_open = "/proc/self/fd/" + std::to_string(fd_);
    std::tie(temporary_, cleanup_slot_) = make_named(pattern_, path_, [&held_open](const std::string& name) {
        return ::linkat(AT_FDCWD, held_open.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
}

output_file::~output_file() {
    if (!committed_) discard();
}

void output_file::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    unregister(cleanup_slot_);
    cleanup_slot_ = -1;
}

void output_file::commit() {
    if (pattern_.empty()) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) fail(path_, errno);
        committed_ = true;
        return;
    }
    if (descriptor() < 0) fail(path_, EBADF);
    if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) fail(path_, errno);
    if (unnamed_) link_name();
    const int fd = fd_;
    fd_ = -1;
    // Some file systems report a failed write only here.
    if (::close(fd) != 0) fail(path_, errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(path_, errno);
    committed_ = true;
    unregister(cleanup_slot_);
    cleanup_slot_ = -1;
}

buffered_writer::buffered_writer(int fd, std::string name)
    : fd_(fd), name_(std::move(name)), buffer_(std::size_t{1} << 20) {}

void buffered_writer::put(std::string_view text) {
    while (!text.empty()) {
        if (used_ == buffer_.size()) flush();
        const std::size_t n = std::min(text.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void buffered_writer::put_number(std::int64_t value) {
    constexpr std::size_t widest = 20;
    if (buffer_.size() - used_ < widest) flush();
    char* const at = buffer_.data() + used_;
    used_ = static_cast<std::size_t>(std::to_chars(at, at + widest, value).ptr - buffer_.data());
}

void buffered_writer::flush() {
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t wrote = ::write(fd_, buffer_.data() + done, used_ - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            fail(name_, errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
    used_ = 0;
}

}  // namespace ecc
