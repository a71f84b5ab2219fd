/*
 * Delivers the disk entries that match a wildcard pattern, one for each successful Next. The first
 * Next lists the folder into a Search, later ones only move an index through that list, and the
 * getters read the entry at the index. Without a running search they answer with false, zero, an
 * empty name or an undefined time.
 */
#include <zurtl/files/plane_file_finder.h>

#include <zurtl/files/drive_names.h>
#include <zurtl/platform/disk_file.h>
#include <zurtl/platform/folder_listing.h>

#include <algorithm>
#include <vector>

struct ZuPlaneFileFinder::Search {
    std::vector<platform::FileInfo> matches;
    std::size_t current = 0;

    const platform::FileInfo* Current() const { return current < matches.size() ? &matches[current] : nullptr; }
};

namespace {

std::vector<platform::FileInfo> ListMatches(const com::zustring& pattern) {
    if (rtl::HasDrive(pattern)) return {};
    std::string text(pattern.c_str());
    for (char& c : text)
        if (c == '\\') c = '/';
    const std::size_t slash = text.find_last_of('/');
    if (slash == std::string::npos) return platform::ListFolder("", text);
    const std::string folder = slash == 0 ? "/" : text.substr(0, slash);
    return platform::ListFolder(folder, std::string_view(text).substr(slash + 1));
}

} // namespace

ZuPlaneFileFinder::ZuPlaneFileFinder() = default;

ZuPlaneFileFinder::~ZuPlaneFileFinder() = default;

void ZuPlaneFileFinder::SetPattern(const char* pattern) {
    m_search.reset();
    m_pattern = pattern ? pattern : "";
}

bool ZuPlaneFileFinder::Next() {
    if (!m_search) {
        auto search = std::make_unique<Search>();
        search->matches = ListMatches(m_pattern);
        // An empty result is not kept, so the next call lists the folder again.
        if (search->matches.empty()) return false;
        m_search = std::move(search);
        return true;
    }
    if (++m_search->current < m_search->matches.size()) return true;
    m_search.reset(); // the next call starts over
    return false;
}

const platform::FileInfo* ZuPlaneFileFinder::CurrentMatch() const { return m_search ? m_search->Current() : nullptr; }

bool ZuPlaneFileFinder::IsFolder() {
    const platform::FileInfo* match = CurrentMatch();
    return match && match->isFolder;
}

bool ZuPlaneFileFinder::IsReadOnly() {
    const platform::FileInfo* match = CurrentMatch();
    return match && match->readOnly;
}

// The pointer leads into the list, so it holds while the search runs and ends with SetPattern or
// with the Next that returns false.
const char* ZuPlaneFileFinder::GetName() {
    const platform::FileInfo* match = CurrentMatch();
    return match ? match->name.c_str() : "";
}

ZuTime ZuPlaneFileFinder::GetTime() {
    const platform::FileInfo* match = CurrentMatch();
    return match ? ZuTime(static_cast<std::int64_t>(match->modified)) : ZuTime(ZuTime::UndefTime{});
}

unsigned ZuPlaneFileFinder::GetSize() {
    const platform::FileInfo* match = CurrentMatch();
    if (!match) return 0;
    // Without the limit the cast would keep only the low 32 bits: a file of 5368709120 bytes would
    // show as 1073741824.
    return static_cast<unsigned>(std::min<std::uint64_t>(match->size, platform::kMaxFileSize));
}
