#include <zurtl/files/safe_replacement.h>

#include <zurtl/files/drive_names.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/platform/disk_entries.h>
#include <zurtl/platform/disk_paths.h>

#include <cerrno>

namespace rtl {
namespace {

ZuFileName BesideTarget(const ZuFileName& target) {
    const com::zustring name = target.GetFullName();
    if (HasDrive(name)) throw badPath(name);
    const std::string beside = platform::TemporaryNameBeside(name.c_str());
    if (name.empty() || beside.size() > ZuFileName::kMaxLength) throw badFileName(name);
    return ZuFileName(beside.c_str());
}

} // namespace

SafeFileReplacement::SafeFileReplacement(ZuFileManager& manager, const ZuFileName& target)
    : m_manager(manager), m_target(target), m_temporary(BesideTarget(target)) {}

SafeFileReplacement::~SafeFileReplacement() {
    if (m_committed) return;
    const com::zustring temporary = m_manager.GetRealFileName(m_temporary, false).GetFullName();
    platform::RemoveFile(temporary.c_str()); // nothing was written when it is missing
}

void SafeFileReplacement::Commit() {
    const com::zustring from = m_manager.GetRealFileName(m_temporary, false).GetFullName();
    com::zustring to = m_manager.GetRealFileName(m_target, false).GetFullName();
    // A manager that names only files that exist gives no name for a new target; it lies beside the temporary one,
    // whose name is the target's with a suffix.
    const com::zustring suffix = m_temporary.GetFullName().substr(m_target.GetFullName().length());
    if (to.empty() && from.length() > suffix.length()) to = from.substr(0, from.length() - suffix.length());
    errno = 0;
    if (!platform::ReplaceFile(from.c_str(), to.c_str())) {
        ThrowErrnoFileException(m_target.GetFullName());
        throw generic(m_target);
    }
    m_committed = true;
}

void ReplaceFileSafely(ZuFileManager& manager, const ZuFileName& target, unsigned mode, const char* tag,
                       const std::function<void(ZuFile&)>& write) {
    SafeFileReplacement replacement(manager, target);
    ZuFile* file = manager.FileOpen(replacement.GetTemporaryName(), mode, tag);
    try {
        write(*file);
    } catch (...) {
        ZuReferenced::Release(file);
        throw;
    }
    ZuReferenced::Release(file);
    replacement.Commit();
}

} // namespace rtl
