#include <zurtl/platform/folder_listing.h>

#include <zurtl/platform/disk_paths.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {
namespace {

// A listing read less than this long after the folder's last change may miss a change made in the same tick of the
// file system's clock, so it is read again next time.
constexpr std::time_t kUntrustedSeconds = 2;
// Beyond this many kept folders the oldest listings are all dropped at once.
constexpr std::size_t kMaxKeptListings = 512;

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char x = FoldCase(a[i]), y = FoldCase(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

// The order of every listing: without regard to case, then by bytes, so that it is total and stable.
bool ListingOrder(const std::string& a, const std::string& b) {
    if (LessIgnoringCase(a, b)) return true;
    if (LessIgnoringCase(b, a)) return false;
    return a < b;
}

struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool trusted = false;
    std::vector<std::string> names; // in listing order
};

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool ReadListing(const char* folder, const struct stat& status, Listing& listing) {
    DIR* directory = ::opendir(*folder ? folder : ".");
    if (!directory) return false;
    listing.names.clear();
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        listing.names.emplace_back(name);
    }
    ::closedir(directory);
    std::sort(listing.names.begin(), listing.names.end(), ListingOrder);
    listing.device = status.st_dev;
    listing.inode = status.st_ino;
    listing.modified = status.st_mtim;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    listing.trusted = now.tv_sec - status.st_mtim.tv_sec >= kUntrustedSeconds;
    return true;
}

class ListingCache {
public:
    // Calls `use` with the folder's current names while the cache is locked; false when the folder cannot be read.
    // A listing that is current costs one look at the folder and no allocation.
    template <typename Use>
    bool With(const char* folder, Use&& use) {
        struct stat status {};
        if (::stat(*folder ? folder : ".", &status) != 0 || !S_ISDIR(status.st_mode)) return false;
        const std::lock_guard lock(mutex_);
        auto found = listings_.find(std::string_view(folder));
        if (found == listings_.end() || !IsCurrent(found->second, status)) {
            Listing fresh;
            if (!ReadListing(folder, status, fresh)) return false;
            if (found == listings_.end() && listings_.size() >= kMaxKeptListings) listings_.clear();
            found = listings_.insert_or_assign(std::string(folder), std::move(fresh)).first;
        }
        use(found->second.names);
        return true;
    }

    void Forget(const std::string& folder) {
        const std::lock_guard lock(mutex_);
        listings_.erase(folder);
    }

private:
    static bool IsCurrent(const Listing& listing, const struct stat& status) {
        return listing.trusted && listing.device == status.st_dev && listing.inode == status.st_ino &&
               SameTime(listing.modified, status.st_mtim);
    }

    std::mutex mutex_;
    std::map<std::string, Listing, std::less<>> listings_;
};

ListingCache& Cache() {
    static ListingCache* cache = new ListingCache; // outlives every static user at unload
    return *cache;
}

bool MatchFrom(std::string_view name, std::string_view mask) {
    // Iterative matching with one remembered star: linear in practice and never recursive.
    std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || FoldCase(mask[m]) == FoldCase(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

} // namespace

bool MatchesWildcard(std::string_view name, std::string_view mask) {
    if (MatchFrom(name, mask)) return true;
    // Callers write "*.*" for every name and "readme.*" for readme with any extension or none.
    constexpr std::string_view kAnyExtension = ".*";
    if (mask.size() >= kAnyExtension.size() && mask.substr(mask.size() - kAnyExtension.size()) == kAnyExtension &&
        name.find('.') == std::string_view::npos)
        return MatchFrom(name, mask.substr(0, mask.size() - kAnyExtension.size()));
    return false;
}

std::vector<FileInfo> ListFolder(std::string_view folder, std::string_view mask) {
    const std::string resolved = folder.empty() ? std::string() : ResolvePath(folder);
    std::vector<std::string> names;
    Cache().With(resolved.c_str(), [&](const std::vector<std::string>& all) {
        for (const std::string& name : all)
            if (MatchesWildcard(name, mask)) names.push_back(name);
    });
    std::vector<FileInfo> entries;
    entries.reserve(names.size());
    const std::string prefix = resolved.empty() || resolved.back() == '/' ? resolved : resolved + '/';
    for (std::string& name : names) {
        struct stat status {};
        if (::stat((prefix + name).c_str(), &status) != 0) continue; // gone since the listing, or a broken link
        FileInfo info;
        info.name = std::move(name);
        info.isFolder = S_ISDIR(status.st_mode);
        info.readOnly = (status.st_mode & 0222) == 0;
        info.size = static_cast<std::uint64_t>(status.st_size);
        info.modified = status.st_mtim.tv_sec;
        entries.push_back(std::move(info));
    }
    return entries;
}

FolderLookup LookUpInFolder(const char* folder, std::string_view component, std::string& match) {
    bool found = false;
    const bool listed = Cache().With(folder, [&](const std::vector<std::string>& names) {
        // Names equal without regard to case sit together in listing order.
        auto first = std::lower_bound(names.begin(), names.end(), component,
                                      [](const std::string& a, std::string_view b) { return LessIgnoringCase(a, b); });
        for (auto it = first; it != names.end() && EqualIgnoringCase(*it, component); ++it) {
            if (*it == component) {
                match = *it;
                found = true;
                return;
            }
            if (!found) match = *it;
            found = true;
        }
    });
    if (!listed) return FolderLookup::kNoFolder;
    return found ? FolderLookup::kMatch : FolderLookup::kNoMatch;
}

std::optional<std::string> FindInFolder(const std::string& folder, std::string_view component) {
    std::string match;
    if (LookUpInFolder(folder.c_str(), component, match) != FolderLookup::kMatch) return std::nullopt;
    return match;
}

void ForgetListing(const std::string& folder) { Cache().Forget(folder); }

} // namespace platform
