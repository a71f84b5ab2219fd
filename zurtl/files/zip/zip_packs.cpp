/*
 * Keeps the added archives and a hash table from folded entry names to the archive and entry that
 * serve them. Add reads a directory and enters its names; Find, GetStatus and both OpenEntry forms
 * rest on Locate, directly or through a result it gave earlier. The table holds pointers into the
 * archives, so the two are filled and emptied together.
 */
#include <zurtl/files/zip/zip_packs.h>

#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/zip/zip_archive.h>
#include <zurtl/files/zip/zip_entry_reader.h>
#include <zurtl/files/zip/zip_search.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

// The name table's first size: a power of two, as every later one.
constexpr std::size_t kFirstNameSlots = 64;

// Entry names are kept folded to lower case; a name to look up is folded into `buffer`, as long as any name the
// archives can hold.
std::string_view FoldedName(std::string_view name, char (&buffer)[ZuFileName::kMaxLength + 1]) {
    // A longer name is cut to the buffer, and no terminator is written: the view carries the
    // length.
    const std::size_t length = std::min(name.size(), sizeof buffer);
    for (std::size_t i = 0; i < length; ++i) buffer[i] = com::fast_tolower(name[i]);
    return {buffer, length};
}

} // namespace

ZuZipPacks::ZuZipPacks() = default;

ZuZipPacks::~ZuZipPacks() {
    RemoveAll();
    m_searches.clear();
}

void ZuZipPacks::Add(const ZuFileName& archive, const com::zustring& password) {
    auto added = std::make_unique<ZipArchive>();
    added->path = archive.GetFullName().c_str();
    if (!ReadZipDirectory(*added)) return;
    added->password = password;
    rtl::g_pLog->Printf("%s - %i files\n", added->path.c_str(), static_cast<int>(added->entries.size()));
    // The table keeps the address of each entry, so the entries must not be added to or reordered
    // from here on. Moving the unique_ptr below leaves the archive itself where it is.
    for (const ZipEntry& entry : added->entries) EnterName(Held{added.get(), &entry});
    m_archives.push_back(std::move(added));
}

// Masking stands in for a modulo, as the size is a power of two: with 64 slots, hash 130 starts at
// slot 2, and a probe past slot 63 goes on at 0. The loop ends only at a match or an empty slot,
// so the table must have slots and never be full. Comparing hashes first spares most string
// comparisons.
std::size_t ZuZipPacks::SlotOf(std::string_view name, std::size_t hash) const {
    const std::size_t mask = m_names.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const NameSlot& slot = m_names[i];
        if (!slot.held.entry || (slot.hash == hash && slot.held.entry->name == name)) return i;
    }
}

void ZuZipPacks::EnterName(const Held& held) {
    // Grows before the insert would pass half full: 64 slots take 32 names, and the next call
    // makes 128. The slots are placed anew from their kept hashes, because the mask changes. This
    // must come before the slot reference is taken below.
    if (2 * (m_nameCount + 1) > m_names.size()) {
        const std::size_t size = std::max(kFirstNameSlots, 2 * m_names.size());
        const std::vector<NameSlot> previous = std::exchange(m_names, std::vector<NameSlot>(size, NameSlot{0, {}}));
        for (const NameSlot& slot : previous)
            if (slot.held.entry) m_names[SlotOf(slot.held.entry->name, slot.hash)] = slot;
    }
    const std::size_t hash = std::hash<std::string_view>{}(held.entry->name);
    NameSlot& slot = m_names[SlotOf(held.entry->name, hash)];
    if (!slot.held.entry) ++m_nameCount;
    // For a name already present this replaces the earlier archive's entry, and the count stays as
    // it was.
    slot = NameSlot{hash, held};
}

const ZuZipPacks::Held* ZuZipPacks::Locate(std::string_view name) const {
    // SlotOf cannot probe a table without slots, which is what there is before the first name and
    // after RemoveAll.
    if (m_archives.empty() || m_names.empty()) return nullptr;
    char buffer[ZuFileName::kMaxLength + 1];
    const std::string_view folded = FoldedName(name, buffer);
    const NameSlot& slot = m_names[SlotOf(folded, std::hash<std::string_view>{}(folded))];
    return slot.held.entry ? &slot.held : nullptr;
}

bool ZuZipPacks::Find(const ZuFileName& name) const { return Locate(name.GetFullName().c_str()) != nullptr; }

bool ZuZipPacks::GetStatus(ZuFileStatus* status, const ZuFileName& name) const {
    const Held* held = Locate(name.GetFullName().c_str());
    // A null status gives false even for a name that is held.
    if (!held || !status) return false;
    status->attributes = ZuFileStatus::kReadOnly;
    status->time = ZuTime(held->entry->dosDate, held->entry->dosTime, -1);
    status->size = held->entry->size;
    status->name = name.GetFullName();
    return true;
}

void ZuZipPacks::ReportWrongPassword(const char* askedName) {
    rtl::g_pError->Printf("ZuZipPacks::Open() - Wrong Password for archive: [%s] \n", askedName);
}

std::unique_ptr<ZipEntryReader> ZuZipPacks::OpenEntry(const char* name) const {
    // Going through ZuFileName gives the lookup the same full form of the name that Find and
    // GetStatus use, while the error message shows the name as the caller passed it.
    const Held* held = Locate(ZuFileName(name).GetFullName().c_str());
    if (!held) return nullptr;
    bool wrongPassword = false;
    std::unique_ptr<ZipEntryReader> reader = ZipEntryReader::Open(*held->archive, *held->entry, wrongPassword);
    if (wrongPassword) ReportWrongPassword(name);
    return reader;
}

std::unique_ptr<ZipEntryReader> ZuZipPacks::OpenEntry(const Held& held, const ZuFileName& name) const {
    bool wrongPassword = false;
    std::unique_ptr<ZipEntryReader> reader = ZipEntryReader::Open(*held.archive, *held.entry, wrongPassword);
    if (wrongPassword) ReportWrongPassword(name.GetFullName().c_str());
    return reader;
}

void ZuZipPacks::RemoveAll() {
    // The slots go before the archives, whose entries they point to.
    m_names.clear();
    m_nameCount = 0;
    m_archives.clear();
    ++m_generation;
}

void ZuZipPacks::TestAll() const {
    if (m_archives.empty()) return;
    std::vector<std::pair<std::string_view, Held>> names;
    names.reserve(m_nameCount);
    // Only the entry that serves a name is in the table, so one whose name a later archive took
    // over is not read. The sort below is needed because slots stand in hash order.
    for (const NameSlot& slot : m_names)
        if (slot.held.entry) names.emplace_back(slot.held.entry->name, slot.held);
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[ZipEntryReader::kInputSize]);
    for (const auto& [name, held] : names) {
        // Read rather than seek, so that stored entries pass through the CRC check too.
        bool wrongPassword = false; // shows as the entry's <ERROR>
        std::unique_ptr<ZipEntryReader> reader = ZipEntryReader::Open(*held.archive, *held.entry, wrongPassword);
        bool passed = reader != nullptr;
        while (passed && !reader->AtEnd()) {
            if (reader->Read(buffer.get(), ZipEntryReader::kInputSize) == 0) break;
        }
        // An empty entry is at its end at once and passes with position and size both 0.
        passed = passed && reader->Position() == reader->Size() && !reader->IsDamaged();
        *rtl::g_pLog << held.archive->path.c_str() << ": " << held.entry->name.c_str()
                     << (passed ? " <OK>" : " <ERROR>") << endl;
    }
}
