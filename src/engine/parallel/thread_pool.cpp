#include "parallel/thread_pool.h"

#include <sched.h>

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ecc {

namespace {

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Spinning lasts this long at most: longer than the gap between the levels of a search,
// short enough that idle workers soon stop taking processor time. Timed, because a pause
// instruction lasts from a few to some sixty cycles from one processor to another.
constexpr auto spin_limit = std::chrono::microseconds(30);

// Spins while keep_spinning() holds, up to spin_limit.
template <typename Condition>
void spin_while(Condition keep_spinning) {
    const auto until = std::chrono::steady_clock::now() + spin_limit;
    for (unsigned i = 1; keep_spinning(); ++i) {
        relax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) return;
    }
}

// The pool whose round this thread is serving, if any: a task that starts a round of
// its own pool gets a plain loop rather than waiting for workers that wait for it.
thread_local const thread_pool* serving = nullptr;

// The processors this process may run on; 0 when that cannot be told.
unsigned usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

}  // namespace

thread_pool::thread_pool(unsigned threads) {
    // More threads than processors take turns on them: a spinning worker then holds a
    // processor that the thread it waits for needs.
    const unsigned processors = usable_processors();
    may_spin_ = processors == 0 || threads <= processors;
    try {
        for (unsigned w = 1; w < threads; ++w) workers_.emplace_back([this, w] { serve(w); });
    } catch (...) {
        // The system refused a thread (too many asked for the address space or the
        // limits): the workers already started must end before the members they wait on
        // go, or the failure would hang the process instead of reaching the caller.
        stop_workers();
        throw;
    }
}

thread_pool::~thread_pool() { stop_workers(); }

void thread_pool::stop_workers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_.store(true, std::memory_order_release);
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

void thread_pool::take_tasks(unsigned worker) {
    const thread_pool* const outer = serving;
    serving = this;
    for (std::size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) {
        try {
            (*work_)(i, worker);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
    }
    serving = outer;
}

bool thread_pool::await_round(std::uint64_t& seen) {
    if (may_spin_ && warm_.load(std::memory_order_relaxed))
        spin_while([&] {
            return !stopping_.load(std::memory_order_acquire) && round_.load(std::memory_order_acquire) == seen;
        });
    if (stopping_.load(std::memory_order_acquire)) return false;
    if (const std::uint64_t now = round_.load(std::memory_order_acquire); now != seen) {
        seen = now;
        return true;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    start_.wait(lock, [&] {
        return stopping_.load(std::memory_order_relaxed) || round_.load(std::memory_order_relaxed) != seen;
    });
    if (stopping_.load(std::memory_order_relaxed)) return false;
    seen = round_.load(std::memory_order_relaxed);
    return true;
}

void thread_pool::serve(unsigned worker) {
    std::uint64_t seen = 0;
    while (await_round(seen)) {
        take_tasks(worker);
        if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            const std::lock_guard<std::mutex> lock(mutex_);
            finished_.notify_one();
        }
    }
}

void thread_pool::run(std::size_t count, const task& work) {
    if (workers_.empty() || count <= 1 || serving == this) {
        for (std::size_t i = 0; i < count; ++i) work(i, 0);
        return;
    }
    work_ = &work;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    busy_.store(workers_.size(), std::memory_order_relaxed);
    {
        // Under the mutex, so that a worker about to sleep sees the new round or is woken.
        const std::lock_guard<std::mutex> lock(mutex_);
        failure_ = nullptr;
        round_.fetch_add(1, std::memory_order_release);
    }
    start_.notify_all();
    take_tasks(0);
    if (may_spin_ && warm_.load(std::memory_order_relaxed)) spin_while([&] { return busy_.load(std::memory_order_acquire) != 0; });
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return busy_.load(std::memory_order_acquire) == 0; });
        failure = failure_;
        work_ = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ecc
