#include <benchmarks/support/heap_usage.h>
#include <benchmarks/support/ratio_table.h>
#include <benchmarks/support/scratch_folder.h>
#include <zurtl/data/containers/disk_data_file.h>
#include <zurtl/data/containers/mem_data_file.h>
#include <zurtl/files/file.h>
#include <zurtl/files/plane_file_manager.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kWalk = "data file walk, 256 MB, elements skipped";
// 64 nodes of 16 items of 256 KB of floats, each node with a small child node: 256 MB of elements.
constexpr int kNodes = 64;
constexpr int kItemsPerNode = 16;
constexpr int kFloatsPerItem = 256 * 1024 / sizeof(float);
// What the walk may hold while it goes.
constexpr std::size_t kHeldLimit = 1024 * 1024;

// Both read the headers through a buffer and seek over the elements.
ZURTL_BENCH_TARGET(kWalk, 1.0);

// The file of one run, made once and removed at the end.
class WalkFile {
public:
    WalkFile() : name_(folder_.File("walk.zud")) {
        rtl::ZuMemDataFile file;
        const std::vector<float> elements(kFloatsPerItem, 1.0f);
        const float small[] = {1, 2, 3};
        for (int n = 0; n < kNodes; ++n) {
            auto* node = file.GetRoot()->Add(("node" + std::to_string(n)).c_str());
            for (int i = 0; i < kItemsPerNode; ++i)
                node->Add(("item" + std::to_string(i)).c_str(), elements.data(), kFloatsPerItem);
            node->Add("child")->Add("small", small, 3);
        }
        ZuPlaneFileManager disk;
        ZuFile* out = disk.FileOpen(name_.c_str(), ZuFileManager::kWrite, nullptr);
        if (!file.SaveToBinary(out)) std::abort();
        ZuReferenced::Release(out);
    }
    [[nodiscard]] const std::string& Name() const { return name_; }

private:
    zurtl_bench::ScratchFolder folder_;
    std::string name_;
};

const WalkFile& TheFile() {
    static const WalkFile file;
    return file;
}

struct Held {
    std::size_t baseline = zurtl_bench::HeapInUse();
    std::size_t peak = 0;
    void Note() { peak = std::max(peak, zurtl_bench::HeapInUse() - std::min(baseline, zurtl_bench::HeapInUse())); }
};

// Visits every node and item under the node the walk stands on, reading no elements; notes the heap held at each
// object when given a record.
int WalkAll(rtl::ZuDiskDataFile& file, Held* held) {
    int objects = 0;
    for (file.enter(); !file.end(); file.next()) {
        if (held) held->Note();
        ++objects;
        if (file.object().node()) objects += WalkAll(file, held);
    }
    file.leave();
    return objects;
}

// What one walk holds, measured once beside the timing: asking the heap at every object would cost more than the
// walk.
std::size_t HeldByAWalk(ZuFileManager& disk, const std::string& name) {
    Held held;
    {
        rtl::ZuDiskDataFile file(&disk, name.c_str());
        held.Note();
        WalkAll(file, &held);
    }
    return held.peak;
}

void WalkOurs(benchmark::State& state) {
    const std::string& name = TheFile().Name();
    ZuPlaneFileManager disk;
    for (auto _ : state) {
        rtl::ZuDiskDataFile file(&disk, name.c_str());
        benchmark::DoNotOptimize(WalkAll(file, nullptr));
    }
    const std::size_t peak = HeldByAWalk(disk, name);
    state.counters["heap_held_bytes"] = static_cast<double>(peak);
    if (peak >= kHeldLimit) state.SkipWithError("the walk held 1 MB or more");
}

// The same walk over the same file by hand, with the C library's buffered reads and seeks.
class StdioWalker {
public:
    explicit StdioWalker(std::FILE* file) : file_(file) {}

    int Walk() {
        char magic[7];
        Bytes(magic, sizeof magic);
        U32();
        return Node();
    }

private:
    void Bytes(void* out, std::size_t size) {
        if (std::fread(out, 1, size, file_) != size) std::abort();
    }
    std::uint32_t U32() {
        std::uint32_t value;
        Bytes(&value, sizeof value);
        return value;
    }
    void Name() {
        for (int c = std::fgetc(file_); c != 0; c = std::fgetc(file_))
            if (c == EOF) std::abort();
    }
    int Node() {
        const std::uint32_t marker = U32();
        Name();
        if (marker == 1) {
            U32();
            U32();
        }
        const std::uint32_t items = U32();
        const std::uint32_t children = U32();
        int objects = 1;
        for (std::uint32_t i = 0; i < items; ++i, ++objects) {
            U32();
            Name();
            const std::uint32_t type = U32();
            const std::uint32_t count = U32();
            if (type != 5 && type != 13) std::abort(); // the file holds floats only
            if (std::fseek(file_, static_cast<long>(count) * 4, SEEK_CUR) != 0) std::abort();
        }
        for (std::uint32_t i = 0; i < children; ++i) objects += Node();
        return objects;
    }

    std::FILE* file_;
};

void WalkPeer(benchmark::State& state) {
    const std::string& name = TheFile().Name();
    for (auto _ : state) {
        std::FILE* file = std::fopen(name.c_str(), "rb");
        if (!file) std::abort();
        benchmark::DoNotOptimize(StdioWalker(file).Walk());
        std::fclose(file);
    }
}

} // namespace

BENCHMARK(WalkOurs)->Name(std::string(kWalk) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(WalkPeer)->Name(std::string(kWalk) + "/peer")->Unit(benchmark::kMillisecond);
