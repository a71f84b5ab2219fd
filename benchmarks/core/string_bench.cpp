/*
 * Compares com::zustring with std::string on copying a 100-character text and on building a long
 * text one character at a time.
 */
#include <benchmarks/support/ratio_table.h>
#include <zurtl/core/text/zustring.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kCopy = "zustring copy, 100 characters (ours shares the body, std::string copies it)";
constexpr const char* kAppend = "zustring, a million one-character appends";
constexpr int kAppends = 1'000'000;

ZURTL_BENCH_TARGET(kCopy, 0.5);
ZURTL_BENCH_TARGET(kAppend, 2.0);

// Too long for the inline buffer of the common std::string implementations, so the peer's copy has
// to allocate.
const std::string kHundred(100, 'q');

void CopyOurs(benchmark::State& state) {
    const com::zustring source(kHundred.c_str());
    for (auto _ : state) {
        // The copy dies at the end of the iteration, so its destruction is timed too.
        com::zustring copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

void CopyPeer(benchmark::State& state) {
    const std::string source(kHundred);
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

void AppendOurs(benchmark::State& state) {
    for (auto _ : state) {
        // Starts empty and reserves nothing, so growth is part of the time. Copying the whole text
        // at every append would move about 500 billion characters over a million appends.
        com::zustring text;
        for (int i = 0; i < kAppends; ++i) text += 'a';
        benchmark::DoNotOptimize(text);
    }
}

void AppendPeer(benchmark::State& state) {
    for (auto _ : state) {
        std::string text;
        for (int i = 0; i < kAppends; ++i) text += 'a';
        benchmark::DoNotOptimize(text);
    }
}

} // namespace

BENCHMARK(CopyOurs)->Name(std::string(kCopy) + "/ours");
BENCHMARK(CopyPeer)->Name(std::string(kCopy) + "/peer");
BENCHMARK(AppendOurs)->Name(std::string(kAppend) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(AppendPeer)->Name(std::string(kAppend) + "/peer")->Unit(benchmark::kMillisecond);
