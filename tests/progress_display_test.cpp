// The progress display on a string stream with a hand-driven clock: what is drawn, when
// it is redrawn, how it is erased, and that nothing at all happens off a terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "progress.h"

namespace ecc {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using phase = progress::stage;

// Back to the start of the row, then clear to the end of the screen. The tests compare whole
// streams, so this must match byte for byte what the display writes when it takes a line away.
const std::string erase = "\r\x1b[J";

// The cursor is left at the line's start, so that erasing reaches every row of it.
std::string drawn(const std::string& text) { return "\r" + text + "\x1b[J\r"; }

// The last three zeros are the group, the group count and the searches, which the loading and
// landmark texts do not print.
progress loading(std::uint64_t done, std::uint64_t total) { return {phase::loading, done, total, 0, 0, 0}; }
progress landmarks(std::uint64_t done, std::uint64_t total) { return {phase::landmarks, done, total, 0, 0, 0}; }
// The group is counted from zero, so group 0 of 10 is described as "group 1/10"; with groups at 0
// the text leaves the group out.
progress settling(std::uint64_t done, std::uint64_t total, int group, int groups, std::int64_t searches) {
    return {phase::settling, done, total, group, groups, searches};
}

// The six positional values end with the searches, so the four bounds are assigned by name
// afterwards. All are ints, and swapping two arguments would compile.
progress extremes(std::uint64_t done, std::uint64_t total, std::int64_t searches, int r_low, int r_high, int d_low,
                  int d_high) {
    progress e{phase::extremes, done, total, 0, 0, searches};
    e.radius_lower = r_low;
    e.radius_upper = r_high;
    e.diameter_lower = d_low;
    e.diameter_upper = d_high;
    return e;
}

std::size_t count_of(const std::string& haystack, const std::string& needle) {
    std::size_t count = 0;
    // The search resumes one character after each hit. "\x1b[J" cannot overlap itself and a drawn
    // line holds it once, so counting it counts drawn lines; an erase would count as well.
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
    return count;
}

// Takes nothing: every write fails, as on a terminal that went away.
class failing_buffer : public std::streambuf {
public:
    // Raised by both overrides, so an attempt shows up whether the stream sends one character or a
    // block.
    int attempts = 0;

protected:
    // Returning eof tells the stream that the character was refused, which puts it in a failed
    // state.
    int_type overflow(int_type) override {
        ++attempts;
        return traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize) override {
        ++attempts;
        return 0;
    }
};

// A display on a terminal at clock time zero; the listener is taken at once, so
// elapsed times count from zero too.
class progress_display_on_terminal : public ::testing::Test {
protected:
    // The order of these members matters: the display's clock reads now and clock_reads, and the
    // display writes to out even while being destroyed, so all three are declared before it and
    // outlive it. The listener comes from the display and so follows it.
    progress_display::time_point now{};
    int clock_reads = 0;
    std::ostringstream out;
    progress_display display{out, true, [this] {
                                 ++clock_reads;
                                 return now;
                             }};
    progress_callback listen = display.listener();

    // Sets an absolute time rather than advancing the clock; a test must pass growing values
    // itself.
    void at(milliseconds t) { now = progress_display::time_point(t); }
};

// The event at 150 ms is held back and then superseded: at 210 ms the line gives 1.2 of 2.4 MB,
// which is 50%, not the 41% of the earlier event. Elapsed time is cut to whole seconds, hence
// "0s".
TEST_F(progress_display_on_terminal, first_line_waits_one_interval_then_shows_the_latest_event) {
    at(milliseconds(150));
    listen(loading(1'000'000, 2'400'000));
    EXPECT_EQ(out.str(), "") << "a run shorter than the interval must never flash a line";
    at(milliseconds(210));
    listen(loading(1'200'000, 2'400'000));
    EXPECT_EQ(out.str(), drawn("loading graph: 50% of 2.4 MB, 0s"));
}

TEST_F(progress_display_on_terminal, redraws_at_most_once_an_interval_and_only_when_the_text_changes) {
    // a new count every 50 ms for a second: a line at 200, 400, 600, 800 and 1000 ms
    for (int t = 50; t <= 1000; t += 50) {
        at(milliseconds(t));
        listen(landmarks(static_cast<std::uint64_t>(t), 10000));
    }
    // Twenty events arrive, each with a new count, yet only those at multiples of 200 ms draw.
    EXPECT_EQ(count_of(out.str(), "\x1b[J"), 5u) << out.str();
    EXPECT_TRUE(out.str().ends_with(drawn("landmark searches: 1000 of 10000, 1s")));

    // the same count for the next second: the text stays "1s" until 2000 ms
    const std::size_t before = out.str().size();
    // These 19 events end at 1950 ms. Several intervals pass, but the count and the "1s" stay the
    // same, so not a byte may be written.
    for (int t = 1050; t < 2000; t += 50) {
        at(milliseconds(t));
        listen(landmarks(1000, 10000));
    }
    EXPECT_EQ(out.str().size(), before) << "redrawn without a change: " << out.str().substr(before);
    at(milliseconds(2000));
    // Only the elapsed time has changed, from 1s to 2s, and that alone is enough for a new line.
    listen(landmarks(1000, 10000));
    EXPECT_EQ(out.str().substr(before), drawn("landmark searches: 1000 of 10000, 2s"));
}

TEST_F(progress_display_on_terminal, elapsed_time_counts_from_the_latest_listener) {
    // The second listener is taken at 5 s and its event comes at 7 s, so the line must say 2s;
    // counting from the fixture's own listener would give 7s.
    at(seconds(5));
    progress_callback computing = display.listener();
    at(seconds(7));
    computing(settling(10, 100, 0, 10, 3));
    EXPECT_EQ(out.str(), drawn("settling vertices: 10.0% of 100, group 1/10, 3 searches, 2s"));
}

TEST_F(progress_display_on_terminal, fast_calls_read_the_clock_rarely_yet_a_new_phase_or_group_shows_at_once) {
    const int reads_before = clock_reads;
    // The clock stands still while the search count changes on every call. Fewer than 200 reads in
    // 100,000 calls means more than 500 calls to a read on average.
    for (int i = 0; i < 100'000; ++i) listen(settling(5, 100, 0, 10, i));
    EXPECT_LT(clock_reads - reads_before, 200) << "the clock must not be read on every call";

    at(milliseconds(300));
    // A single call after the long quick run, when many calls may pass between clock reads. The
    // change from group 0 to group 1 has to force a read, or this event would be skipped and
    // nothing drawn.
    listen(settling(50, 100, 1, 10, 100'000));
    EXPECT_EQ(out.str(), drawn("settling vertices: 50.0% of 100, group 2/10, 100000 searches, 0s"));
}

TEST_F(progress_display_on_terminal, calls_turning_slow_get_the_clock_read_on_each_again) {
    // With the clock at rest these calls look infinitely fast, which stretches the gap between
    // clock reads before the slow part starts.
    for (int i = 0; i < 100'000; ++i) listen(landmarks(1, 10));
    // now a call every 100 ms: after at most one long stride, every call looks at the clock
    int t = 0;
    // Runs max_stride + 1 calls, enough to use up the longest gap left from the fast calls and
    // reach a read that notices the new pace.
    for (std::uint32_t i = 0; i <= progress_display::max_stride; ++i) {
        at(milliseconds(t += 100));
        listen(landmarks(2, 10));
    }
    const int reads_before = clock_reads;
    for (int i = 0; i < 10; ++i) {
        at(milliseconds(t += 100));
        listen(landmarks(2, 10));
    }
    // An exact count: a skipped read and a second read within one call would both fail.
    EXPECT_EQ(clock_reads - reads_before, 10);
}

TEST_F(progress_display_on_terminal, clear_erases_once_and_the_line_comes_back_on_the_next_event) {
    display.clear();
    EXPECT_EQ(out.str(), "") << "nothing shown, nothing to erase";

    at(milliseconds(200));
    listen(landmarks(3, 10));
    const std::string line = drawn("landmark searches: 3 of 10, 0s");
    display.clear();
    // The line is already gone, so a second clear must add nothing.
    display.clear();
    EXPECT_EQ(out.str(), line + erase);

    at(milliseconds(400));
    // At 400 ms the text is still "3 of 10, 0s", identical to the erased one. The check for
    // unchanged text must therefore not hold against a line that was cleared.
    listen(landmarks(3, 10));
    EXPECT_EQ(out.str(), line + erase + line) << "the same text must be drawn again once erased";
}

TEST_F(progress_display_on_terminal, line_stream_erases_the_line_before_the_first_write_only) {
    at(milliseconds(200));
    listen(loading(100, 100));
    std::ostream& line = display.line_stream(out);
    // Several separate insertions reach the stream, but the erase may come only ahead of the
    // first; repeated later, it would wipe out part of the result line.
    line << "The number of vertices is " << 5 << '\n' << std::flush;
    EXPECT_EQ(out.str(), drawn("loading graph: 100% of 100 B, 0s") + erase + "The number of vertices is 5\n");
    EXPECT_TRUE(line.good());
    EXPECT_TRUE(out.good());
}

// The target here is not the stream the display draws on. Results go through the returned stream
// while the caller holds only the target, so a failed write has to be visible on both.
TEST_F(progress_display_on_terminal, line_stream_failure_shows_on_both_streams) {
    failing_buffer broken;
    std::ostream target(&broken);
    std::ostream& line = display.line_stream(target);
    line << "The number of vertices is " << 5 << '\n' << std::flush;
    EXPECT_TRUE(line.bad());
    EXPECT_TRUE(target.bad()) << "the caller checks the stream it passed in";
}

TEST(progress_display, destruction_erases_a_shown_line_and_nothing_else) {
    progress_display::time_point now{};
    std::ostringstream out;
    {
        progress_display display(out, true, [&now] { return now; });
        auto listen = display.listener();
        now += milliseconds(200);
        listen(landmarks(1, 10));
    }
    // Read after the inner scope has closed, so that the destructor's erase is included.
    EXPECT_EQ(out.str(), drawn("landmark searches: 1 of 10, 0s") + erase);

    std::ostringstream untouched;
    { progress_display display(untouched, true, [&now] { return now; }); }
    EXPECT_EQ(untouched.str(), "");
}

TEST(progress_display, each_line_is_cut_one_column_short_of_the_width_the_terminal_has_then) {
    progress_display::time_point now{};
    // Captured by reference, so the test can change the width between lines. Width 20 leaves 19
    // characters, exactly "landmark searches: " with its trailing blank.
    std::size_t columns = 20;
    int asked = 0;
    std::ostringstream out;
    progress_display display(out, true, [&now] { return now; }, [&] {
        ++asked;
        return columns;
    });
    auto listen = display.listener();
    now += milliseconds(100);
    listen(loading(1, 10));
    EXPECT_EQ(asked, 0) << "the width is asked only when a line is due";
    now += milliseconds(100);
    listen(landmarks(3, 10));
    EXPECT_EQ(out.str(), drawn("landmark searches: ")) << "a wrapped line could not be rewritten in place";

    // narrower, wider, then narrow down to one column: every line follows at once
    std::string expected = out.str();
    // Width 12 leaves 11 characters and 200 leaves the text whole. Width 1 would leave none, yet
    // one character is still drawn. The uncut text is the same each time, as elapsed time stays
    // below a second, so it is the cut that makes each line differ and be redrawn.
    for (const auto& [width, text] : {std::pair<std::size_t, std::string>{12, "landmark se"},
                                      {200, "landmark searches: 3 of 10, 0s"},
                                      {1, "l"}}) {
        columns = width;
        now += milliseconds(200);
        listen(landmarks(3, 10));
        expected += drawn(text);
        EXPECT_EQ(out.str(), expected) << "at " << width << " columns";
    }
    // One question for the first line and one for each of the three widths; the event at 100 ms
    // asked nothing.
    EXPECT_EQ(asked, 4);
}

TEST(progress_display, off_a_terminal_it_does_nothing) {
    progress_display::time_point now{};
    std::ostringstream out;
    {
        progress_display display(out, false, [&now] { return now; });
        // An empty std::function throws when called, so whoever receives the listener has to test
        // it first.
        EXPECT_FALSE(display.listener()) << "an empty listener is never called by the engine";
        std::ostream& line = display.line_stream(out);
        // The very same stream comes back, not a wrapper, so output off a terminal passes through
        // untouched.
        EXPECT_EQ(&line, &out);
        line << "counts\n";
        display.clear();
    }
    EXPECT_EQ(out.str(), "counts\n");
}

TEST(progress_display, a_failing_terminal_turns_the_display_off_without_failing_the_run) {
    progress_display::time_point now{};
    failing_buffer broken;
    std::ostream out(&broken);
    progress_display display(out, true, [&now] { return now; });
    auto listen = display.listener();
    for (int step = 1; step <= 5; ++step) {
        // Each step is longer than the interval and brings a new count, so every event would be
        // due a line if the display were still on.
        now += milliseconds(300);
        ASSERT_NO_THROW(listen(landmarks(static_cast<std::uint64_t>(step), 10)));
    }
    EXPECT_EQ(broken.attempts, 1) << "one failed line, then no more tries";
    // The failed write sets error bits on the caller's stream; they must be gone again, or later
    // messages on it would be dropped silently.
    EXPECT_TRUE(out.good()) << "the stream is left as it was for whoever writes next";
    display.clear();
    EXPECT_EQ(broken.attempts, 1);
}

// The name becomes the suffix of the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct describe_case {
    const char* name;
    progress event;
    seconds elapsed;
    const char* text;
};

class describe_test : public ::testing::TestWithParam<describe_case> {};

TEST_P(describe_test, says_the_phase_and_how_far) {
    const describe_case& c = GetParam();
    EXPECT_EQ(progress_display::describe(c.event, c.elapsed), c.text);
}

// Percentages are cut, not rounded: 999 of 1000 loaded gives 99%, while vertices keep one decimal
// and give 99.9%. A loading total of 0 means the size is unknown, so the bytes read are shown
// instead. Units step by 1000. From an hour on the seconds are dropped: 3725 s is 1h02m05s and
// prints as 1h02m.
INSTANTIATE_TEST_SUITE_P(
    progress_display, describe_test,
    ::testing::Values(
        describe_case{"bytes", loading(500, 812), seconds(0), "loading graph: 61% of 812 B, 0s"},
        describe_case{"bytes_of_a_pipe", loading(4'200'000, 0), seconds(3), "loading graph: 4.2 MB read, 3s"},
        describe_case{"percent_rounds_down", loading(999, 1000), seconds(59), "loading graph: 99% of 1.0 kB, 59s"},
        describe_case{"gigabytes", loading(3'000'000'000, 12'345'678'901), seconds(60),
                      "loading graph: 24% of 12.3 GB, 1m00s"},
        describe_case{"landmarks", landmarks(3, 10), seconds(125), "landmark searches: 3 of 10, 2m05s"},
        describe_case{"group_counts_from_one", settling(999, 1000, 0, 10, 42), seconds(3725),
                      "settling vertices: 99.9% of 1000, group 1/10, 42 searches, 1h02m"},
        describe_case{"done", settling(4847571, 4847571, 9, 10, 1234567), seconds(7),
                      "settling vertices: 100.0% of 4847571, group 10/10, 1234567 searches, 7s"},
        describe_case{"outside_the_groups", settling(250, 1000, 0, 0, 17), seconds(1),
                      "settling vertices: 25.0% of 1000, 17 searches, 1s"},
        describe_case{"extremes_with_their_ranges", extremes(87390, 89993, 5, 300, 310, 598, 612), seconds(1),
                      "radius 300-310, diameter 598-612: 97.1% of 89993 decided, 5 searches, 1s"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(progress_display, the_longest_lines_fit_an_80_column_terminal) {
    const auto most = std::numeric_limits<std::uint64_t>::max();
    const auto vertices = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    for (const progress& e : {loading(most - 1, most), landmarks(most, most),
                                    settling(vertices - 1, vertices, 9, 10, std::numeric_limits<std::int64_t>::max()),
                                    extremes(vertices - 1, vertices, std::numeric_limits<std::int64_t>::max(), 0,
                                             std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max())}) {
        // Written in full, the settling case would take 81 characters before its elapsed time, so
        // it can only fit if the text is shortened.
        const std::string text = progress_display::describe(e, std::chrono::hours(100000));
        EXPECT_LE(text.size(), progress_display::max_width) << text;
    }
    // a big run still shows every field
    const std::string big = progress_display::describe(settling(50'000'000, 100'000'000, 9, 10, 1'234'567'890),
                                                       std::chrono::hours(12) + std::chrono::minutes(34));
    // This text is 79 characters long, so an ordinary large run must come through with nothing
    // shortened.
    EXPECT_EQ(big, "settling vertices: 50.0% of 100000000, group 10/10, 1234567890 searches, 12h34m");
    EXPECT_EQ(progress_display::describe(extremes(50'000'000, 100'000'000, 1'234'567, 4, 5, 7, 9),
                                         std::chrono::hours(12) + std::chrono::minutes(34)),
              "radius 4-5, diameter 7-9: 50.0% of 100000000 decided, 1234567 searches, 12h34m");
}

}  // namespace
}  // namespace ecc
