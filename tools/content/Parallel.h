// Runs independent pieces of a build on the machine's cores. Each piece writes only its own slot, so what the
// build writes does not depend on the number of threads or on their timing.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace tw::content {

// At most this many threads: the build shares its machine with compilers and tests.
constexpr unsigned kMaxBuildThreads = 8;

// Calls `work(i)` for every i below `count`, spread over the cores; returns when all are done. The exception of
// the lowest i that threw is rethrown, as a loop in order would have met it first.
template <class Work> void ForEachInParallel(size_t count, Work&& work) {
    const size_t threads =
        std::min<size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, kMaxBuildThreads));
    std::vector<std::exception_ptr> errors(count);
    std::atomic<size_t> next{0};
    auto drain = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                work(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(drain);
    drain();
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

} // namespace tw::content
