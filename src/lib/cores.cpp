// What threads 0 means: the cores in this process's affinity mask, which a container or
// taskset may have made fewer than the machine's.
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>

#include <ecc/ecc.h>

namespace ecc {

unsigned available_cores() {
    // The mask may be wider than cpu_set_t's 1024 cores; the call says so with EINVAL.
    for (int cores = 1024; cores <= (1 << 22); cores *= 2) {
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(CPU_ALLOC(cores), [](cpu_set_t* s) { CPU_FREE(s); });
        if (!set) break;
        const std::size_t bytes = CPU_ALLOC_SIZE(cores);
        CPU_ZERO_S(bytes, set.get());
        if (::sched_getaffinity(0, bytes, set.get()) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT_S(bytes, set.get())));
        if (errno != EINVAL) break;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace ecc
