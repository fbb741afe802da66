// The thread pool: every index of a round runs exactly once, whatever the number of
// threads; rounds follow one another cleanly, with the workers spinning or sleeping
// between them; a task's exception reaches the caller after the round, and the pool
// serves the next round; a round started inside a round runs in place; a pool the
// system refuses threads for throws, having ended the workers it started, not hangs.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "parallel/thread_pool.h"
#include "under_asan.h"

namespace ecc {
namespace {

TEST(thread_pool, runs_every_index_once_in_every_round) {
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
        thread_pool pool(threads);
        EXPECT_EQ(pool.size(), threads);
        for (const std::size_t count : {0u, 1u, 2u, 7u, 64u, 1000u}) {
            for (int round = 0; round < 20; ++round) {
                std::vector<std::atomic<int>> runs(count);
                std::atomic<unsigned> highest_worker{0};
                pool.run(count, [&](std::size_t i, unsigned worker) {
                    runs[i].fetch_add(1);
                    unsigned seen = highest_worker.load();
                    while (worker > seen && !highest_worker.compare_exchange_weak(seen, worker)) {
                    }
                });
                for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << threads << " threads, index " << i;
                EXPECT_LT(highest_worker.load(), threads);
            }
        }
    }
}

TEST(thread_pool, passes_a_task_failure_on_and_goes_on_serving) {
    thread_pool pool(4);
    EXPECT_THROW(pool.run(100, [](std::size_t i, unsigned) {
                     if (i == 37) throw std::runtime_error("task 37");
                 }),
                 std::runtime_error);
    std::atomic<int> total{0};
    pool.run(100, [&](std::size_t i, unsigned) { total += static_cast<int>(i); });
    EXPECT_EQ(total.load(), 4950);
}

// A task that starts a round of its own pool gets it as a plain loop on its thread;
// and rounds run alike whether the workers spin between them or sleep.
TEST(thread_pool, runs_a_nested_round_in_place_warm_or_not) {
    for (const bool warm : {false, true}) {
        thread_pool pool(4);
        pool.keep_warm(warm);
        std::vector<std::atomic<int>> runs(16 * 16);
        for (int round = 0; round < 50; ++round)
            pool.run(16, [&](std::size_t outer, unsigned worker) {
                pool.run(16, [&](std::size_t inner, unsigned inner_worker) {
                    EXPECT_EQ(inner_worker, 0u);
                    ++runs[outer * 16 + inner];
                });
                EXPECT_LT(worker, 4u);
            });
        for (const auto& r : runs) ASSERT_EQ(r.load(), 50) << (warm ? "warm" : "cold");
    }
}

// In a child process whose address space leaves room for some hundred thread stacks
// only: asking for thousands of threads must throw once the system refuses one. An
// alarm ends a child that hangs instead.
TEST(thread_pool, throws_when_the_system_refuses_a_thread_and_leaves_no_worker_waiting) {
#if defined(ECC_TEST_UNDER_ASAN) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory takes more address space than any limit leaves";
#else
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(60);
        const rlimit limit{std::uint64_t{2} << 30, std::uint64_t{2} << 30};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
        try {
            thread_pool pool(4096);
        } catch (const std::system_error&) {
            ::_exit(0);
        }
        ::_exit(4);  // every thread started: the limit did not hold
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status) << " (hung, or aborted)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
}  // namespace ecc
