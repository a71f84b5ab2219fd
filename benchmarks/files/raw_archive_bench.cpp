/*
 * Times writing a long run of small values to a file and reading them back, through the library's
 * raw archive and through a hand-written buffer over POSIX calls. Each iteration recreates the
 * file, fills it, reopens it and sums what it reads, so one timing covers both directions.
 */
#include <benchmarks/support/ratio_table.h>
#include <benchmarks/support/scratch_folder.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/files/streams/raw_archive.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kValues = "raw archive, 64 MB of 4-byte values written and read back";
// 16,777,216 values, each written and read by its own call or copy, so the cost per call
// dominates.
constexpr std::uint32_t kCount = 64u * 1024 * 1024 / sizeof(std::uint32_t);

ZURTL_BENCH_TARGET(kValues, 1.5);

using zurtl_bench::ScratchFolder;

void ValuesOurs(benchmark::State& state) {
    const ScratchFolder folder;
    const std::string name = folder.File("values.bar");
    ZuPlaneFileManager disk;
    char descriptor[32] = {};
    for (auto _ : state) {
        {
            // The inner scope destroys the writer before the same file is opened for reading.
            io::RawArchive out(descriptor, &disk, name.c_str(), io::StreamModes::kWrite, 0, io::kCreateAlways);
            for (std::uint32_t i = 0; i < kCount; ++i) out.Write(&i, sizeof i);
            out.Flush();
        }
        io::RawArchive in(nullptr, &disk, name.c_str(), io::StreamModes::kRead, 0, io::kOpenExisting);
        // The sum makes use of every value read. It wraps modulo 2^32, which is well defined for
        // unsigned integers.
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < kCount; ++i) {
            std::uint32_t value;
            in.Read(&value, sizeof value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The peer: values copied through a plain 64 KB buffer that is written, or read, whole.
constexpr std::size_t kPeerBuffer = 64 * 1024;

void ValuesPeer(benchmark::State& state) {
    const ScratchFolder folder;
    const std::string name = folder.File("values.bin");
    std::vector<unsigned char> buffer(kPeerBuffer);
    for (auto _ : state) {
        const int out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        std::size_t used = 0;
        for (std::uint32_t i = 0; i < kCount; ++i) {
            // 16,384 values fill the buffer exactly, so the next one triggers the write.
            if (used + sizeof i > buffer.size()) {
                if (::write(out, buffer.data(), used) != static_cast<ssize_t>(used)) std::abort();
                used = 0;
            }
            std::memcpy(buffer.data() + used, &i, sizeof i);
            used += sizeof i;
        }
        // The loop writes only when a value no longer fits, so the last full buffer is still
        // pending here.
        if (::write(out, buffer.data(), used) != static_cast<ssize_t>(used)) std::abort();
        ::close(out);
        const int in = ::open(name.c_str(), O_RDONLY);
        std::uint32_t sum = 0;
        std::size_t at = 0, held = 0;
        for (std::uint32_t i = 0; i < kCount; ++i) {
            // True at the start too, when both are 0, so the first value triggers the first read.
            if (at + sizeof(std::uint32_t) > held) {
                // Moves unread bytes to the front so that a value split between two reads stays
                // whole: with at 8 and held 10, two bytes are kept.
                std::memmove(buffer.data(), buffer.data() + at, held - at);
                const ssize_t got = ::read(in, buffer.data() + (held - at), buffer.size() - (held - at));
                // A result of 0 means the file ended before all values came back.
                if (got <= 0) std::abort();
                held = held - at + static_cast<std::size_t>(got);
                at = 0;
            }
            std::uint32_t value;
            std::memcpy(&value, buffer.data() + at, sizeof value);
            at += sizeof value;
            sum += value;
        }
        ::close(in);
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(ValuesOurs)->Name(std::string(kValues) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ValuesPeer)->Name(std::string(kValues) + "/peer")->Unit(benchmark::kMillisecond);
