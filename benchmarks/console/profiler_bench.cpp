#include <benchmarks/support/ratio_table.h>
#include <zurtl/console/profiler/profiler.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr const char* kOn = "profiler, a sample begun and ended while sampling";
constexpr const char* kOff = "profiler, a sample begun and ended while off";

ZURTL_BENCH_TARGET(kOn, 2.0);
ZURTL_BENCH_TARGET(kOff, 0.1);

const com::zustring kName("Update Physics");

// Turns sampling on or off from the next frame; the node of the sample exists before the timing begins.
void Prepare(bool on) {
    profiler::Restart();
    profiler::SetIsOn(true);
    profiler::TimeTick();
    profiler::BeginSample(kName, 0);
    profiler::EndSample();
    profiler::SetIsOn(on);
    profiler::TimeTick();
}

void SamplePairs(benchmark::State& state, bool on) {
    Prepare(on);
    for (auto _ : state) {
        profiler::BeginSample(kName, 0);
        profiler::EndSample();
    }
    profiler::SetIsOn(false);
    profiler::TimeTick();
    profiler::Restart();
}

void OnOurs(benchmark::State& state) { SamplePairs(state, true); }
void OffOurs(benchmark::State& state) { SamplePairs(state, false); }

// The peer of both: what a sample must at least do, two reads of the clock.
void TwoClockReads(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
    }
}

} // namespace

BENCHMARK(OnOurs)->Name(std::string(kOn) + "/ours");
BENCHMARK(TwoClockReads)->Name(std::string(kOn) + "/peer");
BENCHMARK(OffOurs)->Name(std::string(kOff) + "/ours");
BENCHMARK(TwoClockReads)->Name(std::string(kOff) + "/peer");
