// Long work run so that Python stays responsive: the work goes to a thread of its own
// while the calling thread, with the interpreter's lock released, waits for it. Every
// 50 ms the waiting thread takes the lock back and lets Python run its signal handlers;
// when one raises (Ctrl-C: KeyboardInterrupt), the work is asked to stop through its
// stop token, the wait goes on until the work has ended, and the handler's exception is
// raised. So no call returns while its thread runs, nothing the work holds outlives the
// call, and the work never touches a Python object.
//
// Must be called with the interpreter's lock held. Signal handlers run only on Python's
// main thread; called from another thread, the work simply runs to its end.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

namespace ecc::python {

inline constexpr std::chrono::milliseconds signal_check_interval{50};

template <typename Work>
auto run_interruptible(Work&& work) -> decltype(work(std::stop_token{})) {
    using value_type = decltype(work(std::stop_token{}));
    std::stop_source stop;
    std::optional<value_type> value;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool interrupted = false;
    {
        pybind11::gil_scoped_release unlocked;
        std::thread worker([&] {
            try {
                value.emplace(work(stop.get_token()));
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            finished.notify_one();
        });
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished.wait_for(lock, signal_check_interval, [&] { return done; })) {
            lock.unlock();
            {
                pybind11::gil_scoped_acquire locked;
                // On failure the handler's exception stays set on this thread until it
                // is raised below.
                interrupted = PyErr_CheckSignals() != 0;
            }
            lock.lock();
            if (interrupted) {
                stop.request_stop();
                finished.wait(lock, [&] { return done; });
                break;
            }
        }
        lock.unlock();
        worker.join();
    }
    if (interrupted) throw pybind11::error_already_set();
    if (failure) std::rethrow_exception(failure);
    return std::move(*value);
}

}  // namespace ecc::python
