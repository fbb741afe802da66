// Progress display for a person at a terminal: one line on standard error, rewritten in
// place ("\r" + text + "\x1b[K") at most five times a second, saying which phase the run
// is in and how far it got; erased ("\r\x1b[K") before every result line, and at the
// end. The first line waits one redraw interval, so a short run shows none. When
// standard error is not a terminal the display does nothing at all: listener() is
// empty, so the engine does not even call it, and line_stream() is the stream given.
//
// Cost: the listener is called after every search. Its usual path is two comparisons
// and a decrement; the clock is read only once every `stride` calls, the stride adapting
// so that the clock is read about every 10 ms, and starting over at 1 whenever the phase
// or the group changes (the pace of calls changes with them).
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

    static constexpr std::chrono::milliseconds redraw_interval{200};
    static constexpr std::chrono::milliseconds check_interval{10};
    static constexpr std::uint32_t max_stride = 1024;
    static constexpr std::size_t max_width = 79;  // an 80-column terminal never wraps it

    // Draws on standard error when it is a terminal, cut to the terminal's width.
    progress_display();
    // Draws on out when is_terminal; now is the monotonic clock throttling and elapsed
    // times are read from; lines are cut to columns - 1 characters (and max_width), so
    // that a narrow terminal never wraps them.
    progress_display(std::ostream& out, bool is_terminal, clock now = steady_now, std::size_t columns = 80);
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
    bool active_;
    clock now_;
    std::size_t width_;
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
