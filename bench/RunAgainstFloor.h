#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace VqBench {

// Runs floor and subject once each per iteration, timed side by side so that both see the same
// machine, and reports the subject's time as the iteration's time (the benchmark must use
// UseManualTime()) together with two counters: "floor_ms", the floor's mean time, and "ratio",
// the subject's total time over the floor's. prepare() runs before each iteration, untimed.
template <class Prepare, class Floor, class Subject>
void RunAgainstFloor(benchmark::State& state, Prepare prepare, Floor floor, Subject subject)
{
    using Clock = std::chrono::steady_clock;
    double floorSeconds = 0, subjectSeconds = 0;
    for (auto _ : state) {
        prepare();
        const Clock::time_point start = Clock::now();
        floor();
        const Clock::time_point between = Clock::now();
        subject();
        const Clock::time_point end = Clock::now();
        const double took = std::chrono::duration<double>(end - between).count();
        floorSeconds += std::chrono::duration<double>(between - start).count();
        subjectSeconds += took;
        state.SetIterationTime(took);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = iterations > 0 ? 1000 * floorSeconds / iterations : 0;
    state.counters["ratio"] = floorSeconds > 0 ? subjectSeconds / floorSeconds : 0;
}

} // namespace VqBench
