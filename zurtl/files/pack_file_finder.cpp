/*
 * Runs one search as a small state machine over two sources. SetPattern resets it; each Next call
 * then yields one match, passing from the folder searches to the zip search within the same call
 * when the folders run dry. Disk patterns bypass the stages and use a single disk search. Matches
 * are copied into members, so the getters do not reach into the running search, and at most one
 * disk search and one zip search are open.
 */
#include <zurtl/files/pack_file_finder.h>

#include <zurtl/files/drive_names.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/plane_file_finder.h>
#include <zurtl/files/zip/zip_packs.h>

#include <string_view>

namespace {

bool IsDiskPattern(const com::zustring& pattern) {
    return rtl::HasDrive(pattern) || (!pattern.empty() && pattern[0] == '/');
}

// The length of the folder that a pattern begins with, a separator included, or 0 when it does not begin with it.
// Only such a pattern already names a place in the folder: one that merely holds the folder's text (metadata/* under
// data) does not.
std::size_t FolderPrefixLength(const com::zustring& pattern, const com::zustring& folder) {
    std::string_view text = folder.c_str();
    if (!text.empty() && text.back() == '/') text.remove_suffix(1);
    const std::string_view searched = pattern.c_str();
    const bool named = searched.size() > text.size() && searched.starts_with(text) && searched[text.size()] == '/';
    return named ? text.size() + 1 : 0;
}

} // namespace

ZuPackFileFinder::ZuPackFileFinder(ZuPackFileManager* manager) : m_manager(manager) {}

ZuPackFileFinder::~ZuPackFileFinder() { EndSearches(); }

// Zero stands for no zip search, so a second call finds nothing left to close.
void ZuPackFileFinder::EndSearches() {
    m_disk.reset();
    if (m_zipSearch != 0) m_manager->m_zipPacks->FindClose(m_zipSearch);
    m_zipSearch = 0;
}

void ZuPackFileFinder::SetPattern(const char* pattern) {
    EndSearches();
    m_name = "not found";
    m_time = ZuTime(ZuTime::UndefTime{});
    m_size = 0;
    m_folder = m_readOnly = false;
    m_pattern = pattern ? pattern : "";
    m_stage = kNewPattern;
}

void ZuPackFileFinder::TakeDiskMatch() {
    m_name = m_disk->GetName();
    m_time = m_disk->GetTime();
    m_size = m_disk->GetSize();
    m_folder = m_disk->IsFolder();
    m_readOnly = m_disk->IsReadOnly();
}

bool ZuPackFileFinder::Next() {
    if (IsDiskPattern(m_pattern) && m_stage != kFinished) {
        if (!m_disk) {
            m_disk = std::make_unique<ZuPlaneFileFinder>();
            m_disk->SetPattern(m_pattern.c_str());
        }
        if (m_disk->Next()) {
            TakeDiskMatch();
            return true;
        }
        m_disk.reset();
        return false;
    }
    if (m_stage == kNewPattern) {
        m_stage = kFolders;
        m_nextFolder = 0;
    }
    // When the folders run out, NextInFolders has moved the stage to kZipPacks, so the test below
    // goes on in the same call.
    if (m_stage == kFolders && NextInFolders()) return true;
    if (m_stage == kZipPacks) return NextInZipPacks();
    return false;
}

bool ZuPackFileFinder::NextInFolders() {
    for (;;) {
        if (!m_disk) {
            if (m_nextFolder >= m_manager->m_folderCount) {
                m_stage = kZipPacks;
                return false;
            }
            const com::zustring& folder = m_manager->m_folders[m_nextFolder];
            // A pattern that already names the folder is searched as it stands.
            const com::zustring path =
                FolderPrefixLength(m_pattern, folder) != 0 ? m_pattern : folder + "/" + m_pattern;
            m_disk = std::make_unique<ZuPlaneFileFinder>();
            m_disk->SetPattern(path.c_str());
            // Kept apart because m_nextFolder already points past the folder being searched, and
            // the duplicate check needs the current one.
            m_diskFolder = m_nextFolder++;
        }
        if (!m_disk->Next()) {
            m_disk.reset();
            continue;
        }
        if (HeldByEarlierFolder(m_diskFolder, m_disk->GetName())) continue;
        TakeDiskMatch();
        return true;
    }
}

bool ZuPackFileFinder::HeldByEarlierFolder(unsigned folder, const char* match) const {
    // The match's folder relative to the folder it was found in.
    const std::size_t slash = m_pattern.rfind('/');
    const std::size_t start = FolderPrefixLength(m_pattern, m_manager->m_folders[folder]);
    const com::zustring patternFolder =
        slash == com::zustring::npos || slash < start ? com::zustring() : m_pattern.substr(start, slash + 1 - start);
    for (unsigned earlier = 0; earlier < folder; ++earlier) {
        const ZuFileName candidate(m_manager->m_folders[earlier] + "/" + patternFolder + match);
        // The qualified call asks the disk alone; the manager's own FileExist would also accept
        // archive entries and start mirror copies.
        if (m_manager->ZuPlaneFileManager::FileExist(candidate)) return true;
    }
    return false;
}

bool ZuPackFileFinder::NextInZipPacks() {
    ZuZipPacks& packs = *m_manager->m_zipPacks;
    ZuZipPacks::FindInfo info;
    bool found = false;
    if (m_zipSearch == 0) {
        m_zipSearch = packs.FindFirst(m_pattern, info);
        found = m_zipSearch != 0;
    } else {
        found = packs.FindNext(m_zipSearch, info);
        if (!found) m_zipSearch = 0; // the packs dropped the search
    }
    if (!found) {
        // Without this stage a further Next would start the zip search anew, since m_zipSearch is
        // 0 again.
        m_stage = kFinished;
        return false;
    }
    m_name = info.name;
    m_time = info.time;
    m_size = info.size;
    m_folder = info.folder;
    m_readOnly = true;
    return true;
}
