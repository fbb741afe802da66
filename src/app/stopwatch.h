// The clock behind the two time lines, started when made: processor time by default
// (C's clock, every thread's time summed, in its ticks of a microsecond), or the
// wall clock (a steady one, which a change of the system's time does not move) for
// --time wall. Either way the lines give seconds.
#pragma once

#include <chrono>
#include <ctime>

#include "options.h"

namespace ecc {

class stopwatch {
public:
    explicit stopwatch(options::timing kind) : kind_(kind) {
        if (kind_ == options::timing::processor)
            processor_start_ = std::clock();
        else
            wall_start_ = std::chrono::steady_clock::now();
    }

    // Since the stopwatch was made.
    double seconds() const {
        if (kind_ == options::timing::processor) return static_cast<double>(std::clock() - processor_start_) / 1000000.0;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
    }

private:
    options::timing kind_;
    std::clock_t processor_start_ = 0;
    std::chrono::steady_clock::time_point wall_start_{};
};

}  // namespace ecc
