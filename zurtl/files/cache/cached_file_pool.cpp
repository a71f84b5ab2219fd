/*
 * Loads whole disk files into memory and keeps them in a map by name. Add constructs a
 * CachedFileData, which resolves the name, opens the file and reads it completely before the new
 * entry goes into the map; Find then hands out a share of that data. m_total follows the sizes of
 * the entries, so single entries leave the map through Drop, which adjusts both, and Clear resets
 * both at once.
 */
#include <zurtl/files/cache/cached_file_pool.h>

#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/files/drive_names.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/platform/disk_file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <ostream>

namespace rtl {
namespace {

constexpr int kTagColumns = 4;

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) platform::CloseFile(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

CachedFileData::CachedFileData(const com::zustring& name, int tag) : m_tag(tag), m_name(name) {
    if (!g_pFileManager) throw fileOpenError(name);
    const com::zustring path = g_pFileManager->GetRealFileName(ZuFileName(name), false).GetFullName();
    // The drive check is made on the resolved path, the one that is opened, not on the name the
    // caller gave.
    if (HasDrive(path)) throw badPath(name);
    // Cleared so that an error left by an earlier call is not taken for one of this open.
    errno = 0;
    const Descriptor file(platform::OpenFile(path.c_str(), {.read = true}));
    if (file.get() < 0) {
        ThrowWin32FileException(name);
        // Reached only when the call above returns without raising, so a failed open never gets to
        // the reads below.
        throw fileOpenError(name);
    }
    const std::int64_t length = platform::FileLength(file.get());
    if (length < 0) throw fileOpenError(name);
    ReadToTheEnd(file.get(), static_cast<std::uint64_t>(length));
}

void CachedFileData::ReadToTheEnd(int descriptor, std::uint64_t length) {
    // The size is where reading starts, not where it ends: files that the system makes as they are read (such as
    // those of the process's status) report none. One byte more than the size shows the end in one read.
    std::uint64_t capacity = std::min(length + 1, platform::kMaxFileSize);
    std::unique_ptr<unsigned char[]> data(new unsigned char[capacity]);
    std::uint64_t size = 0;
    for (;;) {
        const std::int64_t got = platform::ReadFile(descriptor, data.get() + size, capacity - size);
        if (got < 0) throw fileOpenError(m_name);
        size += static_cast<std::uint64_t>(got);
        // A buffer left partly free ends the loop. A reported length of 100 gives 101 bytes, and a
        // read of 100 stops at once; a file that reports 0 but holds 5 fills 1, 2 and 4 bytes,
        // then stops with 5 of 8.
        if (size < capacity) break;
        if (capacity == platform::kMaxFileSize) throw fileOpenError(m_name); // more than the sizes here can hold
        const std::uint64_t grown = std::min(capacity * 2, platform::kMaxFileSize);
        std::unique_ptr<unsigned char[]> larger(new unsigned char[grown]);
        std::memcpy(larger.get(), data.get(), size);
        data = std::move(larger);
        capacity = grown;
    }
    if (size == 0) return;
    // The members are set only here, after the last read has succeeded. The buffer may be longer
    // than m_size, so readers must go by the size; an empty file keeps a null buffer.
    m_data = std::move(data);
    m_size = static_cast<unsigned>(size);
}

CachedFileData::~CachedFileData() = default;

CachedFilePool& CachedFilePool::Instance() {
    static CachedFilePool pool;
    return pool;
}

CachedFilePool::CachedFilePool() = default;

CachedFilePool::~CachedFilePool() = default;

void CachedFilePool::Find(fpp<CachedFileData>& result, const com::zustring& name) const {
    if (m_files.empty()) {
        result = fpp<CachedFileData>();
        return;
    }
    const auto found = m_files.find(name);
    result = found == m_files.end() ? fpp<CachedFileData>() : found->second;
}

void CachedFilePool::Drop(Files::iterator entry) {
    // The size is read before the erase, which ends the entry and may free its data.
    m_total -= entry->second->GetSize();
    m_files.erase(entry);
}

void CachedFilePool::Add(const com::zustring& name, int tag) {
    if (const auto old = m_files.find(name); old != m_files.end()) Drop(old);
    const fpp<CachedFileData> data(new CachedFileData(name, tag));
    m_files.emplace(name, data);
    m_total += data->GetSize();
    if (m_limit != 0 && m_total > m_limit) {
        g_pWarning->Printf("Size limit of the pool of precached files exceeded:\n");
        *g_pLog << "^3  pool size  = " << m_total << endl;
        *g_pLog << "^3  pool limit = " << m_limit << endl;
        *g_pLog << "^3  filename   = " << name << endl;
    }
}

void CachedFilePool::PurgeTag(int tag) {
    for (auto entry = m_files.begin(); entry != m_files.end();) {
        // Taken first because Drop invalidates `entry`; a map's other iterators stay valid.
        const auto next = std::next(entry);
        if (entry->second->GetTag() == tag) Drop(entry);
        entry = next;
    }
}

bool CachedFilePool::Purge(const com::zustring& name) {
    const auto found = m_files.find(name);
    if (found == m_files.end()) return false;
    Drop(found);
    return true;
}

void CachedFilePool::Clear() {
    m_files.clear();
    m_total = 0;
}

void CachedFilePool::Print(std::ostream& stream) const {
    stream << "\nPool of preloaded files:\n";
    // The width holds for one output only, so it is set again for each tag; it pads and never
    // cuts, so a tag of five digits prints in full.
    for (const auto& [name, data] : m_files)
        stream << std::setw(kTagColumns) << data->GetTag() << " : " << name.c_str() << ", size = " << data->GetSize()
               << std::endl;
    stream << "\n"
           << "Total files = " << m_files.size() << std::endl
           << "Pool size   = " << m_total << std::endl
           << "Pool limit  = " << m_limit << std::endl;
}

} // namespace rtl
