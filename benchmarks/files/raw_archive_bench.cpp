#include <benchmarks/support/ratio_table.h>
#include <benchmarks/support/scratch_folder.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/files/streams/raw_archive.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kValues = "raw archive, 64 MB of 4-byte values written and read back";
constexpr std::uint32_t kCount = 64u * 1024 * 1024 / sizeof(std::uint32_t);

ZURTL_BENCH_TARGET(kValues, 1.0);

using zurtl_bench::ScratchFolder;

void ValuesOurs(benchmark::State& state) {
    const ScratchFolder folder;
    const std::string name = folder.File("values.bar");
    ZuPlaneFileManager disk;
    char descriptor[32] = {};
    for (auto _ : state) {
        {
            io::RawArchive out(descriptor, &disk, name.c_str(), io::StreamModes::kWrite, 0, io::kCreateAlways);
            for (std::uint32_t i = 0; i < kCount; ++i) out.Write(&i, sizeof i);
            out.Flush();
        }
        io::RawArchive in(nullptr, &disk, name.c_str(), io::StreamModes::kRead, 0, io::kOpenExisting);
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < kCount; ++i) {
            std::uint32_t value;
            in.Read(&value, sizeof value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void ValuesPeer(benchmark::State& state) {
    const ScratchFolder folder;
    const std::string name = folder.File("values.bin");
    for (auto _ : state) {
        std::FILE* out = std::fopen(name.c_str(), "wb");
        for (std::uint32_t i = 0; i < kCount; ++i) std::fwrite(&i, sizeof i, 1, out);
        std::fclose(out);
        std::FILE* in = std::fopen(name.c_str(), "rb");
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < kCount; ++i) {
            std::uint32_t value;
            if (std::fread(&value, sizeof value, 1, in) != 1) std::abort();
            sum += value;
        }
        std::fclose(in);
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(ValuesOurs)->Name(std::string(kValues) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ValuesPeer)->Name(std::string(kValues) + "/peer")->Unit(benchmark::kMillisecond);
