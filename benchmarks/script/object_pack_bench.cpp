#include <benchmarks/support/ratio_table.h>
#include <benchmarks/support/scratch_folder.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/script/packs/dynamic_pack.h>
#include <zurtl/script/packs/pack.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/script/reflection/class_table.h>
#include <zurtl/script/reflection/internal_link_entry.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kLoad = "object pack, loading 100,000 linked objects";
constexpr const char* kBuild = "object pack, building 100,000 links at shuffled addresses";
constexpr const char* kBuildLarge = "object pack, building 400,000 links at shuffled addresses";
constexpr std::uint32_t kLinks = 100'000;
constexpr std::uint32_t kManyLinks = 400'000;

// Loading does one read of the file and one pass over its blocks; the peer only reads the same bytes.
ZURTL_BENCH_TARGET(kLoad, 1.2);
// Building sorts its objects by address, as the peer does; both stay n log n.
ZURTL_BENCH_TARGET(kBuild, 2.0);
ZURTL_BENCH_TARGET(kBuildLarge, 2.0);

struct Link {
    Link* next;
    std::uint32_t value;
};

const meta::Table* g_linkPointer = nullptr;

meta::Entry* LinkEntries() {
    static meta::Entry entries[] = {
        {meta::kInternalLink, 0, meta::MakeItem<pk::InternalLinkEntry>(offsetof(Link, next), &g_linkPointer)}, {}};
    return entries;
}

meta::Table& LinkTable() {
    static meta::Table table("BenchLink", sizeof(Link), LinkEntries(), nullptr);
    if (!g_linkPointer) {
        g_linkPointer = &table;
        meta::ClassServer::GetInstance()->Initialize();
    }
    return table;
}

class QuietOutput : public ZuOutput {
public:
    void VPrintf(const char*, va_list) override {}
};

// A list whose links lie at shuffled places in memory, so that their addresses come in no order.
class ShuffledList {
public:
    explicit ShuffledList(std::uint32_t count) : m_links(count) {
        std::vector<std::uint32_t> order(count);
        for (std::uint32_t i = 0; i < count; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (std::uint32_t i = 0; i < count; ++i) {
            Link& link = m_links[order[i]];
            link.value = i;
            link.next = i + 1 < count ? &m_links[order[i + 1]] : nullptr;
        }
        m_head = &m_links[order[0]];
    }
    [[nodiscard]] Link* Head() const { return m_head; }

private:
    std::vector<Link> m_links;
    Link* m_head = nullptr;
};

// The library's log lines are no part of the measured work.
struct QuietLog {
    QuietLog() { rtl::SetLogOutput(&quiet); }
    ~QuietLog() { rtl::SetLogOutput(nullptr); }
    QuietOutput quiet;
};

// Saves a pack of a shuffled list, and makes the disk the current file manager while it lives.
class SavedList {
public:
    SavedList() : m_saved(rtl::g_pFileManager), m_name(m_folder.File("list.pak")) {
        rtl::SetFileManager(&m_disk);
        const ShuffledList list(kLinks);
        pk::DynamicPack pack(nullptr);
        pack.PutObject(list.Head(), &LinkTable(), "list");
        pack.Finalize();
        pack.SaveTo(m_name.c_str(), "bench");
    }
    ~SavedList() { rtl::SetFileManager(m_saved); }
    SavedList(const SavedList&) = delete;
    SavedList& operator=(const SavedList&) = delete;
    [[nodiscard]] const std::string& Name() const { return m_name; }

private:
    const QuietLog m_quiet;
    const zurtl_bench::ScratchFolder m_folder;
    ZuPlaneFileManager m_disk;
    ZuFileManager* m_saved;
    std::string m_name;
};

void LoadOurs(benchmark::State& state) {
    const SavedList saved;
    for (auto _ : state) {
        pk::Pack pack(saved.Name().c_str(), nullptr, "bench");
        benchmark::DoNotOptimize(pack.GetObjectInternal("list", nullptr));
    }
}

void LoadPeer(benchmark::State& state) {
    const SavedList saved;
    for (auto _ : state) {
        std::FILE* file = std::fopen(saved.Name().c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        const auto bytes = std::make_unique_for_overwrite<unsigned char[]>(size);
        if (std::fread(bytes.get(), 1, size, file) != static_cast<std::size_t>(size)) std::abort();
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.get());
    }
}

template <std::uint32_t Count>
void BuildOurs(benchmark::State& state) {
    const QuietLog quiet;
    const ShuffledList list(Count);
    for (auto _ : state) {
        pk::DynamicPack pack(nullptr);
        pack.PutObject(list.Head(), &LinkTable(), "list");
        pack.Finalize();
        benchmark::DoNotOptimize(&pack);
    }
}

// The least that any builder does: each object copied into one image, and the addresses with their places in the
// image sorted, so that a pointer can be found by a binary search.
template <std::uint32_t Count>
void BuildPeer(benchmark::State& state) {
    const ShuffledList list(Count);
    struct Placed {
        const void* address;
        std::size_t at;
        bool operator<(const Placed& other) const { return address < other.address; }
    };
    for (auto _ : state) {
        std::vector<unsigned char> image;
        std::vector<Placed> placed;
        for (const Link* link = list.Head(); link; link = link->next) {
            const std::size_t at = image.size();
            image.resize(at + sizeof(Link));
            std::memcpy(image.data() + at, link, sizeof(Link));
            placed.push_back({link, at});
        }
        std::sort(placed.begin(), placed.end());
        benchmark::DoNotOptimize(image.data());
        benchmark::DoNotOptimize(placed.data());
    }
}

} // namespace

BENCHMARK(LoadOurs)->Name(std::string(kLoad) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPeer)->Name(std::string(kLoad) + "/peer")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildOurs, kLinks)->Name(std::string(kBuild) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPeer, kLinks)->Name(std::string(kBuild) + "/peer")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildOurs, kManyLinks)->Name(std::string(kBuildLarge) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPeer, kManyLinks)->Name(std::string(kBuildLarge) + "/peer")->Unit(benchmark::kMillisecond);
