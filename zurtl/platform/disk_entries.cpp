#include <zurtl/platform/disk_entries.h>

#include <zurtl/platform/disk_paths.h>

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kFolderMode = 0777; // less the umask, as the system applies it
constexpr int kMostLinks = 40;       // as the system follows them

bool IsReadOnly(const struct stat& status) { return (status.st_mode & kWriteBits) == 0; }

// The umask, read without changing it (umask(2) can only set it, which would race with other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

std::string LastComponent(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

bool SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// Gives the new file the old one's permission bits, and its owner where the process may, so that a save of a
// private or shared file leaves it as private or as shared as it was.
bool TakeOver(const std::string& path, const struct stat& old) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    if ((status.st_uid != old.st_uid || status.st_gid != old.st_gid) &&
        ::chown(path.c_str(), old.st_uid, old.st_gid) != 0 && errno != EPERM) {
        return false;
    }
    return ::chmod(path.c_str(), old.st_mode & 07777) == 0;
}

// What a sync writes through: the whole file, or its bytes and what finding them needs, but not its times.
enum class Through { kWholeFile, kBytes };

bool SyncFile(const std::string& path, Through through = Through::kWholeFile) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = (through == Through::kBytes ? ::fdatasync(descriptor) : ::fsync(descriptor)) == 0;
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return synced;
}

// Reads exactly `size` bytes, or fails at the end of the file or an error.
bool ReadFully(int descriptor, char* into, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(descriptor, into, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// True when the plain files `a` and `b`, both of `size` bytes, hold the same bytes.
bool HoldTheSameBytes(const std::string& a, const std::string& b, off_t size) {
    const int first = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    if (first < 0) return false;
    const int second = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = second >= 0;
    constexpr std::size_t kPiece = 64 * 1024;
    std::vector<char> left(kPiece);
    std::vector<char> right(kPiece);
    for (off_t done = 0; same && done < size;) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(size - done, kPiece));
        same = ReadFully(first, left.data(), wanted) && ReadFully(second, right.data(), wanted) &&
               std::memcmp(left.data(), right.data(), wanted) == 0;
        done += static_cast<off_t>(wanted);
    }
    if (second >= 0) ::close(second);
    ::close(first);
    return same;
}

} // namespace

bool GetFileInfo(std::string_view given, FileInfo& info) {
    const std::string path = ResolvePath(given);
    struct stat status {};
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    if (::stat(path.c_str(), &status) != 0) return false;
    info.name = LastComponent(path);
    info.isFolder = S_ISDIR(status.st_mode);
    info.readOnly = IsReadOnly(status);
    info.size = static_cast<std::uint64_t>(status.st_size);
    info.modified = status.st_mtim.tv_sec;
    return true;
}

bool IsSameFile(std::string_view first, std::string_view second) {
    struct stat a {
    }, b{};
    if (::stat(ResolvePath(first).c_str(), &a) != 0 || ::stat(ResolvePath(second).c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SetReadOnly(std::string_view given, bool readOnly) {
    const std::string path = ResolvePath(given);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    const mode_t kept = status.st_mode & 07777 & ~kWriteBits;
    const mode_t mode = readOnly ? kept : kept | (kWriteBits & ~CurrentUmask()) | S_IWUSR;
    return ::chmod(path.c_str(), mode) == 0;
}

bool MakeFolders(std::string_view given) {
    const std::string path = ResolvePath(given);
    std::string made = !path.empty() && path.front() == '/' ? "/" : "";
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string_view part = std::string_view(path).substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        const std::string parent = made;
        if (!made.empty() && made.back() != '/') made += '/';
        made += part;
        // The resolved path already carries the spelling of every folder that exists.
        struct stat status {};
        if (::stat(made.c_str(), &status) == 0) {
            if (S_ISDIR(status.st_mode)) continue;
            errno = ENOTDIR;
            return false;
        }
        if (::mkdir(made.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
        ForgetListing(parent);
    }
    return true;
}

bool RemoveFile(std::string_view given) {
    const std::string path = ResolvePath(given);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    if (IsReadOnly(status)) {
        errno = EACCES;
        return false;
    }
    if (::unlink(path.c_str()) != 0) return false;
    ForgetListing(ParentFolder(path));
    return true;
}

bool RemoveFolder(std::string_view given) {
    const std::string path = ResolvePath(given);
    if (::rmdir(path.c_str()) != 0) return false;
    ForgetListing(ParentFolder(path));
    return true;
}

bool RenameFile(std::string_view givenFrom, std::string_view givenTo) {
    const std::string from = ResolvePath(givenFrom);
    const std::string to = ResolvePath(givenTo);
    struct stat source {
    }, target{};
    if (::stat(from.c_str(), &source) != 0) return false;
    if (::stat(to.c_str(), &target) == 0) {
        // The target exists under some spelling; only the source itself may take a new spelling of its name.
        if (source.st_dev != target.st_dev || source.st_ino != target.st_ino) {
            errno = EEXIST;
            return false;
        }
    }
    // A new spelling of the source's own name goes beside it as the caller wrote it.
    const std::string newName = to == from ? Joined(ParentFolder(from), LastComponent(givenTo)) : to;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) != 0) {
        // Some file systems cannot refuse atomically; the check above then stands alone.
        if (errno != EINVAL && errno != ENOSYS) return false;
        if (::stat(newName.c_str(), &target) == 0 && newName != from) {
            errno = EEXIST;
            return false;
        }
        if (::rename(from.c_str(), newName.c_str()) != 0) return false;
    }
    ForgetListing(ParentFolder(from));
    ForgetListing(ParentFolder(newName));
    return true;
}

bool CreateFileLike(std::string_view given, std::string_view givenModel) {
    struct stat model {};
    if (::stat(ResolvePath(givenModel).c_str(), &model) != 0) return false;
    const std::string path = ResolvePath(given);
    // Readable by the owner alone until it has the model's bits.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) return false;
    ForgetListing(ParentFolder(path));
    // The owner is kept where the process may give the file away (as root); the bits are kept in any case.
    (void)::fchown(descriptor, model.st_uid, model.st_gid);
    const bool made = ::fchmod(descriptor, model.st_mode & 07777) == 0;
    const int error = errno;
    ::close(descriptor);
    if (!made) {
        ::unlink(path.c_str());
        errno = error;
    }
    return made;
}

bool IsReplaceable(std::string_view given) {
    struct stat status {};
    if (::stat(ResolvePath(given).c_str(), &status) != 0) return errno == ENOENT; // a loop of links is not a file
    return S_ISREG(status.st_mode);
}

std::string LinkedFile(std::string_view given) {
    std::string path = ResolvePath(given);
    std::string file = path;
    for (int step = 0; step < kMostLinks; ++step) {
        struct stat status {};
        if (::lstat(file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return file;
        std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(file.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return path;
        const std::string target(text.data(), static_cast<std::size_t>(length));
        file = target.front() == '/' ? target : Joined(ParentFolder(file), target);
    }
    return path; // a loop, which no file ends
}

bool ReplaceFile(std::string_view givenFrom, std::string_view givenTo) {
    const std::string from = ResolvePath(givenFrom);
    const std::string to = LinkedFile(givenTo);
    struct stat target {};
    const bool replacing = ::stat(to.c_str(), &target) == 0;
    if (replacing && IsReadOnly(target)) {
        errno = EACCES;
        return false;
    }
    struct stat made {};
    if (replacing && S_ISREG(target.st_mode) && ::stat(from.c_str(), &made) == 0 && made.st_size == target.st_size &&
        HoldTheSameBytes(from, to, target.st_size)) {
        // A save that changes nothing (a history or a variables file saved again as it was) leaves the old file
        // where it is, given the time of the save and its bytes written through, and spares the disk a new file
        // and a renamed entry; a crash may cost it only the new time. A file of another owner may refuse that time,
        // and is then replaced as any other.
        if (::utimensat(AT_FDCWD, to.c_str(), nullptr, 0) == 0) {
            if (!SyncFile(to, Through::kBytes) || ::unlink(from.c_str()) != 0) return false;
            ForgetListing(ParentFolder(from));
            return true;
        }
    }
    if (replacing && !TakeOver(from, target)) return false;
    if (!SyncFile(from)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    ForgetListing(ParentFolder(from));
    ForgetListing(ParentFolder(to));
    // The new name is in place; whether the folder reached the disk only matters after a crash.
    SyncFolder(ParentFolder(to));
    return true;
}

} // namespace platform
