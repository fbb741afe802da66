// ecc_library_cancel FILE [THREADS [METHOD]]: how soon a stop ends compute(). First one
// run to the end, telling the longest wait between two progress calls (where a stop is
// seen: the latency cannot exceed it by much) and the time after the last; then a stop
// requested from another thread after 5, 50 and 300 ms and after half the run, each
// line giving the wall seconds from the request to compute()'s return and whether it
// ended by cancelled (a run shorter than the delay just finishes).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <stop_token>
#include <string>
#include <thread>

#include <ecc/ecc.h>

#include "library_args.h"

namespace {

using steady = std::chrono::steady_clock;

double seconds(steady::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ecc_library_cancel FILE [THREADS [auto|groups|bounds]]\n");
        return 2;
    }
    try {
        std::string method;
        const ecc::compute_options options = ecc_bench::options_from_args(argc, argv, method);
        const ecc::input_graph graph = ecc::input_graph::read(argv[1]);
        std::printf("%s, %u threads, %s\n", argv[1], options.threads, method.c_str());

        ecc::compute_options watched = options;
        steady::time_point last = steady::now();
        const steady::time_point start = last;
        steady::duration longest{};
        long calls = 0;
        watched.on_progress = [&](const ecc::progress&) {
            const steady::time_point now = steady::now();
            longest = std::max(longest, now - last);
            last = now;
            ++calls;
        };
        (void)ecc::compute(graph, watched);
        const steady::time_point end = steady::now();
        std::printf("whole run %.3f s, %ld progress calls, longest wait between two %.4f s, after the last %.4f s\n",
                    seconds(end - start), calls, seconds(longest), seconds(end - last));

        const auto half = std::chrono::duration_cast<std::chrono::milliseconds>((end - start) / 2);
        for (const std::chrono::milliseconds delay :
             {std::chrono::milliseconds(5), std::chrono::milliseconds(50), std::chrono::milliseconds(300), half}) {
            std::stop_source stop;
            ecc::compute_options stoppable = options;
            stoppable.stop = stop.get_token();
            steady::time_point asked;
            std::thread stopper([&] {
                std::this_thread::sleep_for(delay);
                asked = steady::now();
                stop.request_stop();
            });
            bool cancelled = false;
            try {
                (void)ecc::compute(graph, stoppable);
            } catch (const ecc::cancelled&) {
                cancelled = true;
            }
            const steady::time_point returned = steady::now();
            stopper.join();
            if (cancelled)
                std::printf("stop after %lld ms: cancelled, %.4f s after the request\n", static_cast<long long>(delay.count()),
                            seconds(returned - asked));
            else
                std::printf("stop after %lld ms: finished first\n", static_cast<long long>(delay.count()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ecc_library_cancel: %s\n", e.what());
        return 1;
    }
    return 0;
}
