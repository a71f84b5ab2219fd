#include <zurtl/files/safe_replacement.h>

#include <zurtl/files/drive_names.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/platform/disk_entries.h>
#include <zurtl/platform/disk_paths.h>
#include <zurtl/platform/temporary_names.h>

#include <cerrno>

namespace rtl {
namespace {

// A name within a folder holds at most this many bytes on the disks we write to.
constexpr std::size_t kLongestEntry = 255;

std::size_t EntryLength(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path.size() : path.size() - slash - 1;
}

// The target's own name with a suffix, or the short form when that is too long for a name or an entry of a folder.
ZuFileName TemporaryBeside(const com::zustring& target) {
    for (const bool shortForm : {false, true}) {
        const std::string name = platform::TemporaryNameBeside(target.c_str(), shortForm);
        if (name.size() <= ZuFileName::kMaxLength && EntryLength(name) <= kLongestEntry)
            return ZuFileName(name.c_str());
    }
    throw badFileName(target);
}

com::zustring LastEntry(const com::zustring& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == com::zustring::npos ? path : path.substr(slash + 1);
}

// A new target lies in the folder where the manager put the temporary file.
com::zustring InFolderOf(const com::zustring& temporary, const com::zustring& entry) {
    const std::string folder = platform::ParentFolder(temporary.c_str());
    if (folder.empty()) return entry;
    return com::zustring(folder.c_str()) + (folder.back() == '/' ? "" : "/") + entry;
}

} // namespace

SafeFileReplacement::SafeFileReplacement(ZuFileManager& manager, const ZuFileName& target)
    : m_manager(manager), m_target(target) {
    const com::zustring name = target.GetFullName();
    if (HasDrive(name)) throw badPath(name);
    if (name.empty()) throw badFileName(name);
    // A manager that names only files that exist gives no disk name for a new target; it is found at `Commit`.
    const com::zustring real = manager.GetRealFileName(target, false).GetFullName();
    if (real.empty()) {
        m_temporary = TemporaryBeside(name);
        return;
    }
    const std::string resolved = platform::ResolvePath(real.c_str());
    const std::string linked = platform::LinkedFile(resolved);
    if (!platform::IsReplaceable(linked)) throw accessDenied(name);
    m_diskTarget = linked.c_str();
    // A writer that was killed left its file behind; nobody else will remove it.
    for (const std::string& stale : platform::StaleTemporariesBeside(linked)) platform::RemoveFile(stale);
    // A link is replaced where it leads, and the new file must lie there to take that file's place in one step.
    // Otherwise the new file takes the disk's own spelling of the name, which the next save looks for when a writer
    // was killed, whatever case it is given in.
    const com::zustring disk(linked.c_str());
    m_temporary = TemporaryBeside(linked == resolved ? InFolderOf(name, LastEntry(disk))
                                                     : com::zustring(platform::FullPath(linked).c_str()));
    MakeTemporaryLike(linked);
}

void SafeFileReplacement::MakeTemporaryLike(const std::string& old) const {
    // The new content of a private file must not lie open to others while it is written. A read-only target is
    // refused at `Commit`, and a file made read-only now could not be written or removed.
    platform::FileInfo info;
    if (!platform::GetFileInfo(old, info) || info.isFolder || info.readOnly) return;
    const com::zustring temporary = m_manager.GetRealFileName(m_temporary, false).GetFullName();
    if (!temporary.empty()) platform::CreateFileLike(temporary.c_str(), old); // else the write makes it as usual
}

SafeFileReplacement::~SafeFileReplacement() {
    if (m_committed) return;
    const com::zustring temporary = m_manager.GetRealFileName(m_temporary, false).GetFullName();
    platform::RemoveFile(temporary.c_str()); // nothing was written when it is missing
}

void SafeFileReplacement::Commit() {
    const com::zustring from = m_manager.GetRealFileName(m_temporary, false).GetFullName();
    const com::zustring to = m_diskTarget.empty() ? InFolderOf(from, LastEntry(m_target.GetFullName())) : m_diskTarget;
    errno = 0;
    if (from.empty() || !platform::ReplaceFile(from.c_str(), to.c_str())) {
        ThrowErrnoFileException(m_target.GetFullName());
        throw generic(m_target);
    }
    m_committed = true;
}

void ReplaceFileSafely(ZuFileManager& manager, const ZuFileName& target, unsigned mode, const char* tag,
                       const std::function<void(ZuFile&)>& write) {
    SafeFileReplacement replacement(manager, target);
    try {
        ZuFile* file = manager.FileOpen(replacement.GetTemporaryName(), mode, tag);
        try {
            write(*file);
        } catch (...) {
            ZuReferenced::Release(file);
            throw;
        }
        ZuReferenced::Release(file);
    } catch (ZuFileException& failure) {
        // The temporary file is gone once the replacement ends: the error names the file the caller knows.
        replacement.NameTargetIn(failure);
        throw;
    }
    replacement.Commit();
}

void SafeFileReplacement::NameTargetIn(ZuFileException& failure) const {
    const com::zustring target = m_target.GetFullName();
    failure.RenameInMessage(m_manager.GetRealFileName(m_temporary, true).GetFullName(), target);
    failure.RenameInMessage(m_temporary.GetFullName(), target);
}

} // namespace rtl
