#include <zurtl/files/zip/zip_packs.h>

#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/zip/zip_archive.h>
#include <zurtl/files/zip/zip_entry_reader.h>
#include <zurtl/files/zip/zip_search.h>

#include <algorithm>
#include <string>

namespace {

// Entry names are kept folded to lower case; a name to look up is folded into `buffer`, as long as any name the
// archives can hold.
std::string_view FoldedName(std::string_view name, char (&buffer)[ZuFileName::kMaxLength + 1]) {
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
    m_names.reserve(m_names.size() + added->entries.size());
    for (const ZipEntry& entry : added->entries) m_names.insert_or_assign(entry.name, Held{added.get(), &entry});
    m_archives.push_back(std::move(added));
}

const ZuZipPacks::Held* ZuZipPacks::Locate(std::string_view name) const {
    if (m_archives.empty()) return nullptr;
    char buffer[ZuFileName::kMaxLength + 1];
    const auto found = m_names.find(FoldedName(name, buffer));
    return found == m_names.end() ? nullptr : &found->second;
}

bool ZuZipPacks::Find(const ZuFileName& name) const { return Locate(name.GetFullName().c_str()) != nullptr; }

bool ZuZipPacks::GetStatus(ZuFileStatus* status, const ZuFileName& name) const {
    const Held* held = Locate(name.GetFullName().c_str());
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
    m_names.clear();
    m_archives.clear();
    ++m_generation;
}

void ZuZipPacks::TestAll() const {
    if (m_archives.empty()) return;
    std::vector<std::pair<std::string_view, Held>> names(m_names.begin(), m_names.end());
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
        passed = passed && reader->Position() == reader->Size() && !reader->IsDamaged();
        *rtl::g_pLog << held.archive->path.c_str() << ": " << held.entry->name.c_str()
                     << (passed ? " <OK>" : " <ERROR>") << endl;
    }
}
