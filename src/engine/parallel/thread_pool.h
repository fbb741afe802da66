// A fixed set of worker threads for fork-join rounds: run(count, task) calls task(i,
// worker) once for every i below count, spread over the workers and the calling thread
// (worker 0), and returns when every call has returned. Which worker runs which i
// depends on timing, so a task must write only what belongs to its i (or to its worker's
// own scratch space): then the results of a round never depend on timing or on the
// number of threads. With one thread no worker is started and run is a plain loop.
//
// Rounds may be a few microseconds apart (the levels of one search); while the caller
// keeps the pool warm, a worker between rounds first spins for a short while and only
// then sleeps, since waking a sleeping thread costs tens of microseconds, more than such
// a round's share of work. Otherwise it sleeps at once and takes no processor time; so
// it does, warm or not, in a pool of more threads than the processors it may run on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ecc {

class thread_pool {
public:
    using task = std::function<void(std::size_t index, unsigned worker)>;

    explicit thread_pool(unsigned threads);
    ~thread_pool();
    thread_pool(const thread_pool&) = delete;
    thread_pool& operator=(const thread_pool&) = delete;

    unsigned size() const { return static_cast<unsigned>(workers_.size()) + 1; }
    // Rethrows the first exception a task threw, once the round is over.
    void run(std::size_t count, const task& work);
    // While warm, workers spin between rounds before they sleep.
    void keep_warm(bool warm) { warm_.store(warm, std::memory_order_relaxed); }

private:
    void serve(unsigned worker);
    void stop_workers();
    void take_tasks(unsigned worker);
    // Waits for a round after the one seen; false when the pool is stopping.
    bool await_round(std::uint64_t& seen);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable finished_;
    std::atomic<std::uint64_t> round_{0};  // bumped for every round, under mutex_
    std::atomic<std::size_t> busy_{0};     // workers still in the current round
    std::atomic<bool> stopping_{false};
    std::atomic<bool> warm_{false};
    bool may_spin_ = true;
    const task* work_ = nullptr;  // the current round's task and size, published by round_
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::exception_ptr failure_;  // under mutex_
};

}  // namespace ecc
