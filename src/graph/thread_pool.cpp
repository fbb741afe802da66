/*
 * Runs a batch of indexed tasks on the calling thread and a fixed set of workers. Each round
 * publishes its work under the mutex, the threads claim indices from a shared counter, and the
 * caller returns once every worker has checked in.
 */
#include "thread_pool.h"

namespace ecc {

thread_pool::thread_pool(unsigned threads) {
    // Number 0 is left for the thread that calls run, so threads = 4 starts workers 1 to 3.
    for (unsigned w = 1; w < threads; ++w) workers_.emplace_back([this, w] { serve(w); });
}

thread_pool::~thread_pool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void thread_pool::take_tasks(unsigned worker) {
    for (std::size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) {
        try {
            (*work_)(i, worker);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Only the first exception is kept; the remaining indices still run.
            if (!failure_) failure_ = std::current_exception();
        }
    }
}

void thread_pool::serve(unsigned worker) {
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
        }
        take_tasks(worker);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) finished_.notify_one();
        }
    }
}

void thread_pool::run(std::size_t count, const task& work) {
    if (workers_.empty() || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i, 0);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        // Counts every worker, even one that will find no index left, so none can still be using
        // work or miss a round when run returns.
        busy_ = workers_.size();
        failure_ = nullptr;
        ++round_;
    }
    start_.notify_all();
    take_tasks(0);
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return busy_ == 0; });
        failure = failure_;
        work_ = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ecc
