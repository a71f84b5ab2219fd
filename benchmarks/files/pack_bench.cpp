/*
 * Times mounting zip archives and reading their entries through the library, with PhysFS, zlib and
 * libdeflate as peers. The first call of Data() builds the archives in a temporary folder, and the
 * benchmarks work on those same files. Each workload name is registered with the suffixes /ours
 * and /peer, so the constants that hold the names also tie the ratio targets to the runs. Where a
 * peer call or a zlib step is checked, failure aborts the process instead of leaving a timing of
 * incomplete work.
 */
#include <benchmarks/support/ratio_table.h>
#include <tests/support/sample_text.h>
#include <zurtl/core/referenced.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/zip/zip_file.h>
#include <zurtl/files/zip/zip_packs.h>

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <physfs.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMount = "pack, mount a zip of 5,000 deflated 4 KB texts";
constexpr const char* kReadAll = "pack, open, read and close 5,000 zipped texts behind a folder";
constexpr const char* kCrowded = "pack, 5,000 zipped texts among 5,000 other files, against ours without them";
constexpr const char* kLarge = "pack, read one deflated 64 MB entry and check its CRC (peer: zlib)";
constexpr const char* kLargeLimit = "pack, read one deflated 64 MB entry and check its CRC (peer: libdeflate)";

ZURTL_BENCH_TARGET(kMount, 0.25);
ZURTL_BENCH_TARGET(kReadAll, 0.45);
ZURTL_BENCH_BASELINE(kCrowded, 1.2);
ZURTL_BENCH_TARGET(kLarge, 0.6);
// The fastest inflate there is: where a whole entry is inflated at once, the library may use it too.
ZURTL_BENCH_TARGET(kLargeLimit, 1.5);

// The zip's end record counts entries in 16 bits, so this must stay at or below 65,535. File names
// pad to four digits, which keeps them equally long up to 10,000 files.
constexpr int kFileCount = 5000;
// The read loops allocate one buffer of this size and read each file's full length into it, so no
// text may be longer.
constexpr std::size_t kTextSize = 4096;
constexpr std::size_t kLargeSize = 64u * 1024 * 1024;

// Window bits of -15 make zlib emit a bare deflate stream without its own header and checksum,
// which is the form a zip entry stores. The output is sized with deflateBound beforehand, so a
// single Z_FINISH call can complete the stream.
std::string RawDeflate(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    // The string still has its worst-case length here; cutting it to total_out makes size() the
    // packed size that goes into the headers.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Appends the low 16 bits, low byte first, whatever the byte order of the host: 0x5821 becomes the
// bytes 21 58. Higher bits are dropped.
void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
// Low half first, so the signature 0x04034B50 is stored as 50 4B 03 04, which begins with the
// letters PK.
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Writes a zip archive of deflated entries, as any archiver would.
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& files) {
    // One fixed DOS timestamp for every entry keeps the archive's bytes independent of the clock.
    constexpr unsigned kDosTime = 0x6000, kDosDate = 0x5821;
    // Both strings grow in the same pass: archive takes the local headers and data, directory the
    // matching central records, which may only follow after the last entry.
    std::string archive, directory;
    for (const auto& [name, data] : files) {
        const std::string packed = RawDeflate(data);
        // Zip stores the CRC of the unpacked bytes, so it is taken from data and not from packed.
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // Must be read before the local header is appended, because the central record points at
        // the header's first byte. The first entry gets 0.
        const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        // Local header: 30 fixed bytes, then the name, then the packed data. Method 8 is deflate.
        // Flags can stay 0 because the CRC and both sizes are already known and need no descriptor
        // after the data.
        Put32(archive, 0x04034B50);
        Put16(archive, 20);
        Put16(archive, 0);
        Put16(archive, 8);
        Put16(archive, kDosTime);
        Put16(archive, kDosDate);
        Put32(archive, crc);
        Put32(archive, static_cast<std::uint32_t>(packed.size()));
        Put32(archive, static_cast<std::uint32_t>(data.size()));
        Put16(archive, static_cast<unsigned>(name.size()));
        Put16(archive, 0);
        archive += name;
        archive += packed;
        // The central record repeats the local fields and adds comment length, disk number and
        // attributes, all zero here, before the offset of the local header.
        Put32(directory, 0x02014B50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, 0);
        Put16(directory, 8);
        Put16(directory, kDosTime);
        Put16(directory, kDosDate);
        Put32(directory, crc);
        Put32(directory, static_cast<std::uint32_t>(packed.size()));
        Put32(directory, static_cast<std::uint32_t>(data.size()));
        Put16(directory, static_cast<unsigned>(name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += name;
    }
    // Taken before the directory is appended, since the end record must give where the directory
    // starts.
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054B50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<unsigned>(files.size()));
    Put16(archive, static_cast<unsigned>(files.size()));
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    std::ofstream(path, std::ios::binary) << archive;
}

// Index 7 gives texts/t0007.txt. The mount benchmarks look up texts/t0001.txt literally, so a
// change of this format must be made there too.
std::string TextName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "texts/t%04d.txt", i);
    return name;
}

// The archives of every workload, made once: a folder holding only the zip of texts, one holding it among 5,000
// other files, and a zip of one large entry.
class Fixture {
public:
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "zurtl-bench-XXXXXX").string();
        // mkdtemp writes the unique suffix over the X characters in place, so pattern holds the
        // real folder name only after this call.
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        fs::create_directories(root / "plain");
        fs::create_directories(root / "crowded");
        fs::create_directories(root / "large");
        std::vector<std::pair<std::string, std::string>> texts;
        for (int i = 0; i < kFileCount; ++i) {
            names.push_back(TextName(i));
            texts.emplace_back(names.back(), zurtl_test::SampleText(kTextSize, static_cast<unsigned>(i)));
        }
        WriteZip(root / "plain/texts.zip", texts);
        fs::copy_file(root / "plain/texts.zip", root / "crowded/texts.zip");
        for (int i = 0; i < kFileCount; ++i)
            std::ofstream(root / "crowded" / ("other" + std::to_string(i) + ".dat")) << i;
        const std::string large = zurtl_test::SampleText(kLargeSize, 99);
        // WriteZip packs the same text again with the same settings, so this copy's length equals
        // that of the entry in the archive. ReadPackedEntry relies on that.
        largePacked = RawDeflate(large);
        largeCrc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(large.data()), static_cast<uInt>(large.size())));
        WriteZip(root / "large/large.zip", {{"large.txt", large}});
        // Quiet outputs: the archives' log lines are no part of the measured work.
        rtl::SetLogOutput(&quiet_);
        // PhysFS keeps one global state and refuses a second init, hence the check first.
        if (!PHYSFS_isInit() && !PHYSFS_init(nullptr)) std::abort();
    }
    // The log lets go of quiet_ here while it still exists, as members are destroyed only after
    // this body. Removing root deletes all the archives.
    ~Fixture() {
        rtl::SetLogOutput(nullptr);
        PHYSFS_deinit();
        fs::remove_all(root);
    }
    // A copy's destructor would delete the folder that the other object still uses.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    fs::path root;
    std::vector<std::string> names;
    std::string largePacked;
    std::uint32_t largeCrc = 0;

private:
    ZuStringOutput quiet_;
};

// The fixture is built on the first call and shared afterwards; it is destroyed at normal program
// exit.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void MountOurs(benchmark::State& state) {
    const std::string folder = (Data().root / "plain").string();
    for (auto _ : state) {
        // A new manager in each iteration repeats the mount from nothing. The lookup below brings
        // work put off until first use into the timing.
        ZuPackFileManager files;
        files.AddResourceFolder(folder.c_str(), false);
        benchmark::DoNotOptimize(files.FileExist("texts/t0001.txt"));
    }
}

void MountPeer(benchmark::State& state) {
    const std::string archive = (Data().root / "plain/texts.zip").string();
    for (auto _ : state) {
        if (!PHYSFS_mount(archive.c_str(), nullptr, 1)) std::abort();
        benchmark::DoNotOptimize(PHYSFS_exists("texts/t0001.txt"));
        // PhysFS treats mounting an archive that is already mounted as a success without work, so
        // each iteration has to unmount it again.
        PHYSFS_unmount(archive.c_str());
    }
}

// Adding the folder happens once, outside the timing; one iteration opens, reads and releases all
// the texts. The plain and crowded workloads differ only in the folder passed.
void ReadEveryFile(benchmark::State& state, const char* folderName) {
    ZuPackFileManager files;
    files.AddResourceFolder((Data().root / folderName).string().c_str(), false);
    std::string buffer(kTextSize, '\0');
    for (auto _ : state) {
        for (const std::string& name : Data().names) {
            ZuFile* file = files.FileOpen(name.c_str(), ZuFileManager::kRead, nullptr);
            file->Read(buffer.data(), 1, file->FileSize());
            ZuReferenced::Release(file);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

void ReadAllOurs(benchmark::State& state) { ReadEveryFile(state, "plain"); }
void CrowdedOurs(benchmark::State& state) { ReadEveryFile(state, "crowded"); }

void ReadAllPeer(benchmark::State& state) {
    const std::string folder = (Data().root / "plain").string();
    const std::string archive = (Data().root / "plain/texts.zip").string();
    // The folder first, so that every lookup misses on disk before it reaches the archive, as ours does.
    if (!PHYSFS_mount(folder.c_str(), nullptr, 1) || !PHYSFS_mount(archive.c_str(), nullptr, 1)) std::abort();
    std::string buffer(kTextSize, '\0');
    for (auto _ : state) {
        for (const std::string& name : Data().names) {
            PHYSFS_File* file = PHYSFS_openRead(name.c_str());
            if (!file) std::abort();
            const PHYSFS_sint64 length = PHYSFS_fileLength(file);
            if (PHYSFS_readBytes(file, buffer.data(), static_cast<PHYSFS_uint64>(length)) != length) std::abort();
            PHYSFS_close(file);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    // The search path is global to PhysFS. Left mounted, the archive would turn the mount in a
    // later MountPeer run into a no-op.
    PHYSFS_unmount(archive.c_str());
    PHYSFS_unmount(folder.c_str());
}

void LargeOurs(benchmark::State& state) {
    ZuZipPacks packs;
    packs.Add((Data().root / "large/large.zip").string().c_str(), "");
    std::vector<char> buffer(kLargeSize);
    for (auto _ : state) {
        // Opens the entry directly on the packs, without a file manager. A new file object per
        // iteration means that no read continues from an earlier position.
        ZuFile* file = ZuReferenced::New<ZuZipFile>(ZuFileName("large.txt"), ZuFileManager::kRead, &packs);
        file->Read(buffer.data(), 1, static_cast<unsigned>(kLargeSize));
        ZuReferenced::Release(file);
        benchmark::DoNotOptimize(buffer.data());
    }
}

// The packed bytes of the large entry, read from the archive as a reader that knows its directory would: the local
// header gives where they start.
std::vector<unsigned char> ReadPackedEntry() {
    constexpr long kLocalHeaderSize = 30;
    constexpr long kNameLengthAt = 26;
    std::FILE* file = std::fopen((Data().root / "large/large.zip").string().c_str(), "rb");
    if (!file) std::abort();
    unsigned char header[kLocalHeaderSize];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) std::abort();
    // The two lengths are little-endian 16-bit values at bytes 26 and 28. For large.txt they are 9
    // and 0, so the data starts 9 bytes past the fixed header, at byte 39. This works from the
    // start of the file because the archive has a single entry at offset 0.
    const long skip = (header[kNameLengthAt] | header[kNameLengthAt + 1] << 8) +
                      (header[kNameLengthAt + 2] | header[kNameLengthAt + 3] << 8);
    std::vector<unsigned char> packed(Data().largePacked.size());
    if (std::fseek(file, skip, SEEK_CUR) != 0 || std::fread(packed.data(), 1, packed.size(), file) != packed.size())
        std::abort();
    std::fclose(file);
    return packed;
}

// The archive is read anew in each iteration, so file access, inflating and the CRC all count.
// Window bits of -15 match RawDeflate, and the output buffer holds the whole entry, so one
// Z_FINISH call must reach the end of the stream.
void LargePeer(benchmark::State& state) {
    std::vector<unsigned char> buffer(kLargeSize);
    for (auto _ : state) {
        std::vector<unsigned char> packed = ReadPackedEntry();
        z_stream z{};
        if (inflateInit2(&z, -15) != Z_OK) std::abort();
        z.next_in = packed.data();
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        if (inflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
        inflateEnd(&z);
        if (crc32(0, buffer.data(), static_cast<uInt>(buffer.size())) != Data().largeCrc) std::abort();
        benchmark::DoNotOptimize(buffer.data());
    }
}

void LargeLimitPeer(benchmark::State& state) {
    std::vector<unsigned char> buffer(kLargeSize);
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        std::vector<unsigned char> packed = ReadPackedEntry();
        // With a null pointer for the actual size, libdeflate reports success only if the output
        // fills the buffer exactly, so a short result aborts too.
        if (libdeflate_deflate_decompress(decompressor, packed.data(), packed.size(), buffer.data(), buffer.size(),
                                          nullptr) != LIBDEFLATE_SUCCESS)
            std::abort();
        if (libdeflate_crc32(0, buffer.data(), buffer.size()) != Data().largeCrc) std::abort();
        benchmark::DoNotOptimize(buffer.data());
    }
    libdeflate_free_decompressor(decompressor);
}

} // namespace

BENCHMARK(MountOurs)->Name(std::string(kMount) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(MountPeer)->Name(std::string(kMount) + "/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllOurs)->Name(std::string(kReadAll) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAllPeer)->Name(std::string(kReadAll) + "/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedOurs)->Name(std::string(kCrowded) + "/ours")->Unit(benchmark::kMillisecond);
// The peer here is the library itself on the plain folder, so the ratio isolates what the 5,000
// unrelated files cost.
BENCHMARK(ReadAllOurs)->Name(std::string(kCrowded) + "/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(LargeOurs)->Name(std::string(kLarge) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LargePeer)->Name(std::string(kLarge) + "/peer")->Unit(benchmark::kMillisecond);
// The same function as in the previous workload, registered under a second name to be set against
// libdeflate.
BENCHMARK(LargeOurs)->Name(std::string(kLargeLimit) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LargeLimitPeer)->Name(std::string(kLargeLimit) + "/peer")->Unit(benchmark::kMillisecond);
