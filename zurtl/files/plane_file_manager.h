#pragma once

#include <zurtl/core/export.h>
#include <zurtl/files/file_manager.h>

/// The file manager of the disk: every name is a disk path, relative names lie under the process's current folder,
/// and a name that begins with '/' starts at the root. Names ignore case: the exact spelling is tried first, then
/// each part of the name is matched without regard to case, also when writing, so that no twin file appears. There
/// are no drives: a name such as "D:/a.txt" fails with `badPath`.
///
///     ZuPlaneFileManager disk;
///     ZuFile* file = disk.FileOpen("logs/run.txt", ZuFileManager::kWrite | ZuFile::kTextMode, nullptr);
///
/// Writing makes the missing folders of the name first. One thread at a time.
class ZURTL_API ZuPlaneFileManager : public ZuFileManager {
public:
    ZuPlaneFileManager();
    ~ZuPlaneFileManager() override;

    io::BaseFile* CreateBaseFile(const io::FileOpenStruct* request) override;
    ZuFile* FileOpen(const ZuFileName& name, unsigned mode, const char* tag) override;
    /// Removes a file or an empty folder; `badFileName` for an empty name, `accessDenied` when it cannot (a missing
    /// or read-only file included).
    rtl::Status Remove(const ZuFileName& name) override;
    /// `badFileName` for an empty name; otherwise the system's error for `from` (`fileAlreadyExist` when `to`
    /// exists).
    rtl::Status Rename(const ZuFileName& from, const ZuFileName& to) override;
    /// Files larger than the 32-bit size can describe fail too.
    rtl::Status GetStatus(ZuFileStatus* status, const ZuFileName& name) const override;
    rtl::Status SetAttributes(const ZuFileName& name, unsigned attributes) const override;
    /// With `full`, the absolute path with "." and ".." taken out (empty when it would not fit a name); otherwise
    /// the name as it is.
    ZuFileName GetRealFileName(const ZuFileName& name, bool full) override;
    rtl::Status PreparePath(const ZuFileName& name) const override;
    [[nodiscard]] bool FileExist(const ZuFileName& name) const override;
    ZuFileFinder* GetFileFinder() override;

    /// Copies a file between `other` and the user's local application-data folder, where it lies under
    /// "Zuvane/Vandor" with the last part of its name: to that folder with `toLocal`, back to `name` through `other`
    /// without. The folders of the target are made as any write makes them. `rtl::kFail` when the local folder is
    /// unknown; otherwise the copy's result (`rtl::Copy`).
    rtl::Status TransferToLocalAppData(ZuFileName name, ZuFileManager* other, bool toLocal);

protected:
    /// `CreateBaseFile` and `FileOpen` of the disk with the folders made by this class's own `PreparePath`, for a
    /// derived manager that sends names here as disk paths, which its own `PreparePath` would place elsewhere.
    io::BaseFile* CreateBaseFileOnDisk(const io::FileOpenStruct* request);
    ZuFile* FileOpenOnDisk(const ZuFileName& name, unsigned mode);
};
