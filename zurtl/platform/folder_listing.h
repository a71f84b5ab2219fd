#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// What the library knows of one file or folder on disk.
struct FileInfo {
    std::string name; ///< the last component, spelt as on disk
    bool isFolder = false;
    bool readOnly = false; ///< no write bit is set
    std::uint64_t size = 0;
    std::time_t modified = 0; ///< last write, seconds since 1970 (UTC)
};

/// True when `name` matches `mask` without regard to (ASCII) case: '*' stands for any run of characters, '?' for
/// one. A mask ending in ".*" also matches a name without a dot, so "*.*" matches every name.
bool MatchesWildcard(std::string_view name, std::string_view mask);

/// The entries of `folder` (looked up as `ResolvePath` does; empty for the current folder) whose names match
/// `mask`, sorted by name without regard to case, bytes breaking ties. "." and ".." are never listed. An unreadable
/// or missing folder lists nothing.
std::vector<FileInfo> ListFolder(std::string_view folder, std::string_view mask);

/// The name in `folder` (a path as given to the system; empty for the current folder) that stands for `component`:
/// the exact spelling when present, else the first one equal without regard to case in sorted order; nothing when
/// none matches or the folder cannot be read.
///
/// Listings are kept between calls and read again when the folder's modification time changes. A listing read
/// within a moment of the folder's last change is not trusted, since a second change in the same clock tick would
/// leave the time as it was. Safe from any thread.
std::optional<std::string> FindInFolder(const std::string& folder, std::string_view component);

/// What `LookUpInFolder` found: no readable folder of that name, a folder without the component, or the component.
enum class FolderLookup { kNoFolder, kNoMatch, kMatch };

/// `FindInFolder` that also tells a missing folder from a missing component; `match` is set for `kMatch`.
FolderLookup LookUpInFolder(const char* folder, std::string_view component, std::string& match);

/// Drops the kept listing of `folder`, after the library itself added or removed one of its entries.
void ForgetListing(const std::string& folder);

} // namespace platform
