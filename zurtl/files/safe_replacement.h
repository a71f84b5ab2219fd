#pragma once

#include <zurtl/core/export.h>
#include <zurtl/files/file_name.h>

#include <functional>
#include <string>

class ZuFile;
class ZuFileException;
class ZuFileManager;

namespace rtl {

/// Replaces a file so that a failed or interrupted save leaves the old one: the new content goes to a file beside
/// the target, which takes the target's place in one step once it is complete. The variables file, saved archives
/// and script caches are written this way.
///
///     rtl::SafeFileReplacement save(manager, name);
///     ZuFile* file = manager.FileOpen(save.GetTemporaryName(), 0x4001, "BlackBoard");
///     file->Write(text);
///     ZuReferenced::Release(file);
///     save.Commit();     // raises the file error when the new file cannot take the old one's place
///
/// Without `Commit` the new file is removed when the replacement ends, and the target stays as it was. The new file
/// keeps the old one's permission bits, and a target that is a symbolic link is replaced where the link leads. The
/// file a writer leaves when it is killed before `Commit` is removed by the next replacement of that target. The
/// manager's names must lie on disk (`GetRealFileName`). One thread at a time.
class ZURTL_API SafeFileReplacement {
public:
    /// Raises `badFileName` when no name beside the target fits a file name, `badPath` for a name with a drive. A
    /// target whose name leaves no room for a suffix gets a shorter temporary name in the same folder.
    SafeFileReplacement(ZuFileManager& manager, const ZuFileName& target);
    ~SafeFileReplacement();
    SafeFileReplacement(const SafeFileReplacement&) = delete;
    SafeFileReplacement& operator=(const SafeFileReplacement&) = delete;

    /// Where the new content is to be written, through the same manager.
    [[nodiscard]] const ZuFileName& GetTemporaryName() const { return m_temporary; }
    /// Puts the new file in the target's place, after writing it through to the disk. A read-only target raises
    /// `accessDenied`; the old file then stays. A new file that holds just what the target holds leaves the target
    /// in place (the same file, its links as they were), with the time of the save.
    void Commit();
    /// Makes an error raised for the temporary file name the target instead, which is the file the caller knows.
    void NameTargetIn(ZuFileException& failure) const;

private:
    /// Creates the temporary file, empty, with the permission bits of the file `old` it is to replace.
    void MakeTemporaryLike(const std::string& old) const;

    ZuFileManager& m_manager;
    ZuFileName m_target;
    ZuFileName m_temporary;
    com::zustring m_diskTarget; ///< the file that is replaced, links followed; empty until known
    bool m_committed = false;
};

/// All of it in one call: `write` fills the file opened beside `target` with `mode` (a write mode) and `tag`; once
/// it returns, the new file replaces the target. An exception from `write`, from writing or from replacing leaves
/// the target as it was and passes on; a file error then names the target, not the file beside it.
ZURTL_API void ReplaceFileSafely(ZuFileManager& manager, const ZuFileName& target, unsigned mode, const char* tag,
                                 const std::function<void(ZuFile&)>& write);

} // namespace rtl
