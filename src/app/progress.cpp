// Progress display: see progress.h. Every line is one write ending in "erase to the end
// of the screen", so a shorter text never leaves the tail of a longer one behind, nor
// the rows of a line that a narrower terminal wrapped. A write that fails (the terminal
// went away) turns the display off for the rest of the run instead of failing it: the
// display is a courtesy, the results are on standard output.
#include "progress.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <limits>
#include <utility>

namespace ecc {

namespace {

// From the start of the line, where every line leaves the cursor (progress.h says why).
constexpr const char* erase_line = "\r\x1b[J";

// The text's bytes on the terminal: it replaces whatever the line showed before.
std::string line_bytes(const std::string& text) { return "\r" + text + "\x1b[J\r"; }

// Characters of a line on a terminal this wide: one short of the width, so that the
// line never fills the last column, past which a terminal wraps, and never more than
// max_width.
std::size_t line_width(std::size_t columns) {
    return std::clamp<std::size_t>(columns, 2, progress_display::max_width + 1) - 1;
}

// done / total in units of 1 / scale, rounded down; exact for any counts that fit.
std::uint64_t share(std::uint64_t done, std::uint64_t total, std::uint64_t scale) {
    if (total == 0 || done >= total) return scale;
    if (done <= std::numeric_limits<std::uint64_t>::max() / scale) return done * scale / total;
    return done / (total / scale);  // here total > done > max / scale >= scale
}

// Whole percent, rounded down: "100%" only when done.
std::string whole_percent(std::uint64_t done, std::uint64_t total) {
    return std::to_string(share(done, total, 100)) + "%";
}

// Percent to a tenth, rounded down: "100.0%" only when done.
std::string tenth_percent(std::uint64_t done, std::uint64_t total) {
    const std::uint64_t permille = share(done, total, 1000);
    return std::to_string(permille / 10) + "." + std::to_string(permille % 10) + "%";
}

// "812 B", "4.2 kB", "1.2 GB": decimal units, one decimal, rounded down.
std::string byte_size(std::uint64_t bytes) {
    static constexpr const char* units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return std::to_string(bytes) + " B";
    std::uint64_t unit = 1000;
    std::size_t index = 0;
    while (bytes / unit >= 1000 && index + 1 < std::size(units)) {
        unit *= 1000;
        ++index;
    }
    const std::uint64_t tenths = bytes / (unit / 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[index];
}

std::string two_digits(std::int64_t value) {
    std::string digits = std::to_string(value);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return digits;
}

// "7s", "2m05s", "1h02m": short enough to leave room for the counts.
std::string elapsed_time(std::chrono::nanoseconds elapsed) {
    const std::int64_t seconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    if (seconds < 60) return std::to_string(seconds) + "s";
    if (seconds < 3600) return std::to_string(seconds / 60) + "m" + two_digits(seconds % 60) + "s";
    return std::to_string(seconds / 3600) + "h" + two_digits(seconds / 60 % 60) + "m";
}

// A signal that ends the program, an interrupt from the keyboard most often, would leave
// the line standing with the cursor at its start, under the "^C" the terminal echoes.
// So once a line has been drawn on standard error these signals erase the line, if one
// shows, and then do what they did before: end the program, or run the handler that
// was there (the one removing unfinished output files), which ends it.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction before_erasing[std::size(ending_signals)];
volatile sig_atomic_t line_on_stderr = 0;

void erase_then_go_on(int signal_number) {
    if (line_on_stderr != 0) {
        line_on_stderr = 0;
        const ssize_t written = ::write(STDERR_FILENO, erase_line, std::char_traits<char>::length(erase_line));
        (void)written;  // nothing more to be done about it here
    }
    for (std::size_t i = 0; i < std::size(ending_signals); ++i)
        if (ending_signals[i] == signal_number) ::sigaction(signal_number, &before_erasing[i], nullptr);
    ::raise(signal_number);
}

void erase_on_ending_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        struct sigaction current {};
        if (::sigaction(ending_signals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        before_erasing[i] = current;
        struct sigaction action {};
        action.sa_handler = erase_then_go_on;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;  // so that the raise above is delivered at once
        sigemptyset(&action.sa_mask);
        ::sigaction(ending_signals[i], &action, nullptr);
    }
}

// The width of the terminal on standard error now, 80 when it does not say.
std::size_t stderr_columns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

progress_display::progress_display()
    : progress_display(std::cerr, ::isatty(STDERR_FILENO) == 1, steady_now, stderr_columns) {
    on_stderr_ = true;
}

progress_display::progress_display(std::ostream& out, bool is_terminal, clock now, columns width)
    : out_(out),
      active_(is_terminal),
      now_(std::move(now)),
      width_(std::move(width)),
      line_buffer_(*this),
      line_stream_(&line_buffer_) {
    const time_point start = now_();
    last_check_ = start;
    stage_start_ = start;
    last_draw_ = start;
}

progress_display::~progress_display() {
    try {
        clear();
    } catch (...) {
        // a destructor must not throw, least of all for a courtesy line
    }
}

void progress_display::clear() {
    if (!shown_) return;
    shown_ = false;
    shown_text_.clear();
    if (on_stderr_) line_on_stderr = 0;
    write(erase_line);
}

std::ostream& progress_display::line_stream(std::ostream& out) {
    if (!active_) return out;
    line_buffer_.retarget(out);
    line_stream_.clear();
    line_stream_.flags(out.flags());
    line_stream_.precision(out.precision());
    line_stream_.imbue(out.getloc());
    return line_stream_;
}

progress_callback progress_display::listener() {
    if (!active_) return {};
    stage_start_ = now_();
    countdown_ = 1;
    return [this](const progress& e) { on_event(e); };
}

std::string progress_display::describe(const progress& e, std::chrono::nanoseconds elapsed) {
    std::string text;
    switch (e.what) {
        case progress::stage::loading:
            // A pipe has no size to take a share of.
            text = e.total == 0 ? "loading graph: " + byte_size(e.done) + " read"
                                : "loading graph: " + whole_percent(e.done, e.total) + " of " + byte_size(e.total);
            break;
        case progress::stage::landmarks:
            text = "landmark searches: " + std::to_string(e.done) + " of " + std::to_string(e.total);
            break;
        case progress::stage::settling:
            text = "settling vertices: " + tenth_percent(e.done, e.total) + " of " + std::to_string(e.total) + ", " +
                   (e.groups > 0 ? "group " + std::to_string(e.group + 1) + "/" + std::to_string(e.groups) + ", " : "") +
                   std::to_string(e.searches) + " searches";
            break;
        case progress::stage::extremes:
            text = "radius " + std::to_string(e.radius_lower) + "-" + std::to_string(e.radius_upper) + ", diameter " +
                   std::to_string(e.diameter_lower) + "-" + std::to_string(e.diameter_upper) + ": " +
                   tenth_percent(e.done, e.total) + " of " + std::to_string(e.total) + " decided, " +
                   std::to_string(e.searches) + " searches";
            break;
    }
    text += ", " + elapsed_time(elapsed);
    if (text.size() > max_width) text.resize(max_width);
    return text;
}

void progress_display::check(const progress& e) {
    const time_point now = now_();
    if (e.what != phase_ || e.group != group_) {
        phase_ = e.what;
        group_ = e.group;
        stride_ = 1;
    } else {
        adapt_stride(now - last_check_);
    }
    last_check_ = now;
    countdown_ = stride_;

    if (!active_ || now - last_draw_ < redraw_interval) return;
    std::string text = describe(e, now - stage_start_);
    text.resize(std::min(text.size(), line_width(width_())));
    if (shown_ && text == shown_text_) return;
    if (on_stderr_) erase_on_ending_signals();
    // Marked before it is written, so that a signal arriving just after the write still
    // erases it: erasing a line that was not drawn after all harms nothing.
    if (on_stderr_) line_on_stderr = 1;
    write(line_bytes(text));
    if (!active_) {
        if (on_stderr_) line_on_stderr = 0;
        return;
    }
    shown_ = true;
    shown_text_ = std::move(text);
    last_draw_ = now;
}

// Aims at one clock reading per check interval: doubles while the calls come faster,
// shrinks in proportion at once when they come slower.
void progress_display::adapt_stride(std::chrono::nanoseconds since_last_check) {
    if (since_last_check <= check_interval / 2) {
        stride_ = std::min(stride_ * 2, max_stride);
    } else if (since_last_check > check_interval * 2) {
        const auto wanted = std::chrono::nanoseconds(check_interval).count();
        const auto scaled = static_cast<std::uint64_t>(stride_) * static_cast<std::uint64_t>(wanted) /
                            static_cast<std::uint64_t>(since_last_check.count());
        stride_ = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, scaled));
    }
}

void progress_display::write(const std::string& bytes) {
    if (out_) {
        out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out_.flush();
        if (out_) return;
        out_.clear();
    }
    active_ = false;
    shown_ = false;
    if (on_stderr_) line_on_stderr = 0;
}

progress_display::erasing_buffer::int_type progress_display::erasing_buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (target_ == nullptr) return traits_type::eof();
    display_.clear();
    target_->put(traits_type::to_char_type(c));
    return *target_ ? c : traits_type::eof();
}

std::streamsize progress_display::erasing_buffer::xsputn(const char* s, std::streamsize n) {
    if (target_ == nullptr) return 0;
    display_.clear();
    target_->write(s, n);
    return *target_ ? n : 0;
}

int progress_display::erasing_buffer::sync() {
    if (target_ == nullptr) return 0;
    target_->flush();
    return *target_ ? 0 : -1;
}

}  // namespace ecc
