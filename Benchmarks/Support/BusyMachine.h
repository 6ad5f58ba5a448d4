#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace quillora::bench {

// Threads that keep cores busy for their life, as other programs on a loaded machine do.
class BusyMachine {
public:
    explicit BusyMachine(int threads)
    {
        for (int i = 0; i < threads; ++i) {
            m_threads.emplace_back([this] {
                std::uint64_t n = 0;
                while (!m_stop.load(std::memory_order_relaxed)) {
                    benchmark::DoNotOptimize(++n);
                }
            });
        }
    }
    ~BusyMachine()
    {
        m_stop = true;
        for (std::thread& t : m_threads) {
            t.join();
        }
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

    // Two and a half busy threads a core: a load of about 37 on 15 cores.
    static int loadedMachine() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) * 5 / 2; }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace quillora::bench
