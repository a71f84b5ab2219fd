#include <zurtl/platform/disk_paths.h>

#include <zurtl/platform/folder_listing.h>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {
namespace {

std::string WithSlashes(std::string_view path) {
    std::string text(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

std::vector<std::string_view> SplitAtSlashes(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void Append(std::string& path, std::string_view component) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += component;
}

bool Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

bool IsPlain(std::string_view part) { return !part.empty() && part != "." && part != ".."; }

std::string Joined(const std::vector<std::string_view>& parts, std::size_t count, bool rooted) {
    std::string path = rooted ? "/" : "";
    for (std::size_t i = 0; i < count; ++i)
        if (!parts[i].empty()) Append(path, parts[i]);
    return path;
}

// Starts the walk at the deepest folder that exists as spelt, looking the next component up in its listing at the
// same time, so that a miss under a deep folder costs a look at two folders instead of a listing of each folder
// above it. Returns where the walk goes on, with `resolved` holding the path so far; `done` when nothing is left.
std::size_t SkipExistingFolders(const std::vector<std::string_view>& parts, bool rooted, std::string& resolved,
                                bool& done) {
    done = false;
    resolved = rooted ? "/" : "";
    // "." and ".." and doubled separators are left to the walk, which takes each component in turn.
    for (std::size_t i = rooted ? 1 : 0; i < parts.size(); ++i)
        if (!IsPlain(parts[i])) return 0;
    for (std::size_t count = parts.size() - 1; count > 0; --count) {
        const std::string folder = Joined(parts, count, rooted);
        if (folder.empty() || folder == "/") break;
        std::string match;
        switch (LookUpInFolder(folder.c_str(), parts[count], match)) {
            case FolderLookup::kNoFolder:
                continue;
            case FolderLookup::kNoMatch:
                // Nothing of that name: the rest is new and keeps the caller's spelling.
                resolved = Joined(parts, parts.size(), rooted);
                done = true;
                return parts.size();
            case FolderLookup::kMatch:
                resolved = folder;
                Append(resolved, match);
                return count + 1;
        }
    }
    return 0;
}

} // namespace

std::string ResolvePath(std::string_view given) {
    std::string path = WithSlashes(given);
    if (path.empty() || Exists(path)) return path;
    return ResolveMissingPath(path);
}

std::string ResolveMissingPath(std::string_view given) {
    std::string path = WithSlashes(given);
    if (path.empty()) return path;
    const std::vector<std::string_view> parts = SplitAtSlashes(path);
    std::string resolved;
    bool done = false;
    const std::size_t start = SkipExistingFolders(parts, path.front() == '/', resolved, done);
    for (std::size_t i = done ? parts.size() : start; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (part.empty()) continue; // a doubled or leading separator
        if (part == "." || part == "..") {
            Append(resolved, part);
            continue;
        }
        const std::optional<std::string> match = FindInFolder(resolved, part);
        if (!match) {
            // Nothing of that name: the rest is new and keeps the caller's spelling.
            for (std::size_t rest = i; rest < parts.size(); ++rest)
                if (!parts[rest].empty()) Append(resolved, parts[rest]);
            break;
        }
        Append(resolved, *match);
    }
    if (path.back() == '/' && (resolved.empty() || resolved.back() != '/')) resolved += '/';
    return resolved;
}

std::string ParentFolder(std::string_view given) {
    const std::string path = WithSlashes(given);
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FullPath(std::string_view given) {
    std::string path = WithSlashes(given);
    if (path.empty() || path.front() != '/') {
        std::vector<char> current(4096);
        if (!::getcwd(current.data(), current.size())) return {};
        path = std::string(current.data()) + "/" + path;
    }
    std::vector<std::string_view> kept;
    for (const std::string_view part : SplitAtSlashes(path)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string full;
    for (const std::string_view part : kept) full.append("/").append(part);
    if (full.empty()) full = "/";
    if (path.back() == '/' && full.back() != '/') full += '/';
    return full;
}

} // namespace platform
