/*
 * Times a headless ZuHistoryConsoleImpl printing 80-character lines against fprintf writing the
 * same lines to a buffered file. A ScratchFolder comes first in every workload: the peer opens
 * peer.log by a relative path, and destruction in reverse order closes the console or file before
 * the folder is removed. One RingPeer serves both scroll-back workloads, registered once under
 * each name.
 */
#include <benchmarks/support/ratio_table.h>
#include <zurtl/console/history/history_console_impl.h>
#include <zurtl/console/variables/bb_var.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The counts in these names are plain text, so a change to kLines or kRingLines needs the same
// change here; 6,998 matches a ring of 7,000 slots, less two.
constexpr const char* kPrint = "console, 100,000 lines of 80 characters printed with its log file on";
constexpr const char* kFilling = "console, 6,998 lines into an empty scroll-back (peer: to a buffered file)";
constexpr const char* kFull = "console, 6,998 lines into a full scroll-back (peer: to a buffered file)";
constexpr int kLines = 100'000;
// What the scroll-back shows at most: its slots less the one written next and the start marker.
constexpr int kRingLines = ZuHistoryConsoleImpl::kRingSlots - 2;

ZURTL_BENCH_TARGET(kPrint, 1.0);
ZURTL_BENCH_TARGET(kFilling, 1.5);
ZURTL_BENCH_TARGET(kFull, 1.5);

const std::string kLine(80, 'c');

// A current folder of its own, where the console's log lands, removed at the end. The console is headless: the
// cost of a window is not what is measured.
class ScratchFolder {
public:
    ScratchFolder() : previous_(std::filesystem::current_path()) {
        ::unsetenv("DISPLAY");
        // mkdtemp overwrites the six X's in place and creates the folder, so the pattern has to be
        // a writable string; path_ then takes the finished name.
        std::string pattern = (std::filesystem::temp_directory_path() / "zurtl-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder() {
        // The process steps back out before the folder is deleted, so it is never left standing in
        // a removed directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

void PrintLines(ZuHistoryConsoleImpl& console, int lines) {
    for (int i = 0; i < lines; ++i) console.Printf("%s\n", kLine.c_str());
}

// The peer: each line formatted into the C library's buffered stream of a file, as a plain log would be.
void WriteLines(std::FILE* file, int lines) {
    for (int i = 0; i < lines; ++i) benchmark::DoNotOptimize(std::fprintf(file, "%s\n", kLine.c_str()));
}

class PeerFile {
public:
    PeerFile() : file_(std::fopen("peer.log", "w")) {
        if (!file_) std::abort();
    }
    ~PeerFile() { std::fclose(file_); }
    PeerFile(const PeerFile&) = delete;
    PeerFile& operator=(const PeerFile&) = delete;
    [[nodiscard]] std::FILE* Get() const { return file_; }

private:
    std::FILE* file_;
};

void PrintOurs(benchmark::State& state) {
    const ScratchFolder folder;
    rtl::ZuBBVar logged("con_logged", true);
    // Set before the console is constructed, so the console finds the value from its first moment.
    logged.Set(1);
    ZuHistoryConsoleImpl console;
    for (auto _ : state) PrintLines(console, kLines);
    state.SetItemsProcessed(state.iterations() * kLines);
}

void PrintPeer(benchmark::State& state) {
    const ScratchFolder folder;
    const PeerFile file;
    for (auto _ : state) WriteLines(file.Get(), kLines);
    state.SetItemsProcessed(state.iterations() * kLines);
}

void FillingOurs(benchmark::State& state) {
    const ScratchFolder folder;
    for (auto _ : state) {
        // Building and destroying the console happen with the clock stopped; a new one per
        // iteration is what keeps the scroll-back empty at the start.
        state.PauseTiming();
        auto console = std::make_unique<ZuHistoryConsoleImpl>();
        state.ResumeTiming();
        PrintLines(*console, kRingLines);
        state.PauseTiming();
        console.reset();
        state.ResumeTiming();
    }
}

void FullOurs(benchmark::State& state) {
    const ScratchFolder folder;
    ZuHistoryConsoleImpl console;
    // This untimed round fills the ring, so the timed lines meet a scroll-back that already holds
    // as many as it can show.
    PrintLines(console, kRingLines);
    for (auto _ : state) PrintLines(console, kRingLines);
}

void RingPeer(benchmark::State& state) {
    const ScratchFolder folder;
    const PeerFile file;
    for (auto _ : state) WriteLines(file.Get(), kRingLines);
}

} // namespace

BENCHMARK(PrintOurs)->Name(std::string(kPrint) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PrintPeer)->Name(std::string(kPrint) + "/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(FillingOurs)->Name(std::string(kFilling) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(RingPeer)->Name(std::string(kFilling) + "/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(FullOurs)->Name(std::string(kFull) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(RingPeer)->Name(std::string(kFull) + "/peer")->Unit(benchmark::kMillisecond);
