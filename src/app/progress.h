// Progress display for a person at a terminal: one line on standard error, rewritten in
// place at most five times a second, saying which phase the run is in and how far it
// got; erased before every result line, and at the end. The first line waits one redraw
// interval, so a short run shows none. When standard error is not a terminal the display
// does nothing at all: listener() is empty, so the engine does not even call it, and
// line_stream() is the stream given.
//
// The terminal's width is asked at every redraw, and the line is cut one column short
// of it, so it never wraps as drawn. A terminal made narrower between two redraws may
// still wrap the line already shown over several rows, and "\r" reaches only the start
// of the row the cursor is on. So the cursor is left at the start of the line, not at
// its end: a terminal that rewraps keeps the cursor on the same character, the line's
// first, and one that does not keeps it on the same row, so either way "\r" and "erase
// to the end of the screen" remove every row of the line and nothing above it. A line
// is "\r" + text + "\x1b[J\r"; the erase is "\r\x1b[J". SIGINT, SIGTERM and SIGHUP
// erase the line too before they end the program.
//
// Cost: the listener is called after every search. Its usual path is two comparisons
// and a decrement; the clock is read only once every `stride` calls, the stride adapting
// so that the clock is read about every 10 ms, and starting over at 1 whenever the phase
// or the group changes (the pace of calls changes with them). The width is asked only
// when a line is due, an ioctl five times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

#include <ecc/ecc.h>

namespace ecc {

class progress_display {
public:
    using time_point = std::chrono::steady_clock::time_point;
    using clock = std::function<time_point()>;
    using columns = std::function<std::size_t()>;  // the terminal's width now

    static constexpr std::chrono::milliseconds redraw_interval{200};
    static constexpr std::chrono::milliseconds check_interval{10};
    static constexpr std::uint32_t max_stride = 1024;
    static constexpr std::size_t max_width = 79;  // an 80-column terminal never wraps it

    // Draws on standard error when it is a terminal, cut to the terminal's width.
    progress_display();
    // Draws on out when is_terminal; now is the monotonic clock throttling and elapsed
    // times are read from; each line is cut to width() - 1 characters (and max_width),
    // width asked anew for every line, so that a narrow terminal never wraps it.
    progress_display(std::ostream& out, bool is_terminal, clock now = steady_now, columns width = eighty_columns);
    ~progress_display();

    // The listener and the line stream refer to this object.
    progress_display(const progress_display&) = delete;
    progress_display& operator=(const progress_display&) = delete;

    // Erases the progress line, if one is shown, so that the next line starts clean.
    void clear();
    // A stream whose every write first erases the progress line and then goes to out.
    // A failed write to out leaves out failed too, and sets badbit on the returned
    // stream. Valid until the next call or the end of this object.
    std::ostream& line_stream(std::ostream& out);
    // The listener for a stage of work that starts now: the line shows the time since
    // this call. Empty when nothing is drawn.
    progress_callback listener();

    // The text shown for e, elapsed into the stage: what is being done and how far, at
    // most max_width characters.
    static std::string describe(const progress& e, std::chrono::nanoseconds elapsed);

    static time_point steady_now() { return std::chrono::steady_clock::now(); }
    static std::size_t eighty_columns() { return 80; }

private:
    // Forwards every write to the target stream, erasing the progress line first.
    class erasing_buffer : public std::streambuf {
    public:
        explicit erasing_buffer(progress_display& display) : display_(display) {}
        void retarget(std::ostream& target) { target_ = &target; }

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;

    private:
        progress_display& display_;
        std::ostream* target_ = nullptr;
    };

    void on_event(const progress& e) {
        if (e.what == phase_ && e.group == group_ && --countdown_ != 0) return;
        check(e);
    }
    void check(const progress& e);
    void adapt_stride(std::chrono::nanoseconds since_last_check);
    void write(const std::string& bytes);

    std::ostream& out_;
    bool on_stderr_ = false;  // the process's standard error, erased on the signals that end it
    bool active_;
    clock now_;
    columns width_;
    erasing_buffer line_buffer_;
    std::ostream line_stream_;

    // what the last clock reading was taken for
    progress::stage phase_ = progress::stage::loading;
    int group_ = 0;
    std::uint32_t countdown_ = 1;
    std::uint32_t stride_ = 1;
    time_point last_check_;

    time_point stage_start_;
    time_point last_draw_;  // the first line waits a redraw interval: short runs never flash
    bool shown_ = false;
    std::string shown_text_;
};

}  // namespace ecc
