#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/time/calendar_time.h>
#include <zurtl/files/file_name.h>
#include <zurtl/files/streams/file_open_struct.h>

class ZuFile;
class ZuFileFinder;

namespace io {

class BaseFile;

/// The root of the file managers; it has nothing of its own.
class ZURTL_API BaseFileManager {
public:
    virtual ~BaseFileManager();
};

} // namespace io

/// What a file manager reports of one file.
struct ZURTL_API ZuFileStatus {
    static constexpr unsigned kReadOnly = 0x01;
    static constexpr unsigned kFolder = 0x10;

    ZuTime time{ZuTime::UndefTime{}}; ///< the last write, local, to two seconds
    unsigned size = 0;                ///< bytes
    unsigned attributes = 0;          ///< `kReadOnly`, `kFolder`; 0 for a plain file that may be written
    com::zustring name;               ///< the last part of the name, spelt as the folder lists it
};

/// The one door through which the library reaches files: every subsystem that opens, creates, finds, inspects or
/// deletes a file asks a manager, either one handed to it or `rtl::g_pFileManager`.
///
///     ZuFile* file = manager->FileOpen("save/slot1.dat", ZuFileManager::kWrite, nullptr);
///     ...
///     ZuReferenced::Release(file);
///
/// Objects it returns belong to the caller. Status operations return `rtl::kOk` or `rtl::kFail`; every other failure
/// is raised as a `ZuFileException` subclass. Managers take no locks: one thread at a time.
class ZURTL_API ZuFileManager : public io::BaseFileManager {
public:
    /// `FileOpen` modes: the low four bits choose the access, `ZuFile::kTextMode` (0x4000) makes a text file. Other
    /// bits pass unchanged.
    static constexpr unsigned kAccessBits = 0xF;
    static constexpr unsigned kRead = 0x0;   ///< the file must exist
    static constexpr unsigned kWrite = 0x1;  ///< created when missing, emptied when present
    static constexpr unsigned kAppend = 0x8; ///< created when missing, written at its end

    /// A raw file for buffers and streams, owned by the caller.
    virtual io::BaseFile* CreateBaseFile(const io::FileOpenStruct* request) = 0;
    ~ZuFileManager() override;
    /// A new file with one reference, owned by the caller. `tag` names the caller's purpose; managers ignore it.
    virtual ZuFile* FileOpen(const ZuFileName& name, unsigned mode, const char* tag) = 0;
    virtual rtl::Status Remove(const ZuFileName& name) = 0;
    /// Never replaces an existing file.
    virtual rtl::Status Rename(const ZuFileName& from, const ZuFileName& to) = 0;
    /// Fills `status`; `rtl::kFail` with `status` untouched when there is no such file.
    virtual rtl::Status GetStatus(ZuFileStatus* status, const ZuFileName& name) const = 0;
    /// Only `ZuFileStatus::kReadOnly` has an effect.
    virtual rtl::Status SetAttributes(const ZuFileName& name, unsigned attributes) const = 0;
    /// Where the name lies on disk; with `full`, as an absolute path.
    virtual ZuFileName GetRealFileName(const ZuFileName& name, bool full) = 0;
    /// Makes the folders that a file of this name lies in.
    virtual rtl::Status PreparePath(const ZuFileName& name) const = 0;
    /// True for files and folders alike.
    [[nodiscard]] virtual bool FileExist(const ZuFileName& name) const = 0;
    /// A new search, owned by the caller, who ends it with `ZuFileFinder::Release`.
    virtual ZuFileFinder* GetFileFinder() = 0;
    /// The name under the application's cache folder (`rtl::ApplicationData::m_cacheFolderName`) where a file derived
    /// from `name` lies, such as a compiled script. A leading "$/" mark with the three characters after it, or one
    /// leading separator, is dropped. With an `ext`, the last part of the name is cut at its first '.' and takes
    /// that extension; without one, the name keeps its own.
    ///
    ///     manager->GetCachedFilename("/scripts/a.lua", "luc");   // "cache\scripts/a.luc"
    virtual com::zustring GetCachedFilename(const com::zustring& name, const com::zustring& ext);

    /// Copies a whole file through this manager: `from` is read, `to` created or emptied and written. `rtl::kFail`
    /// when a file error arose (a missing source, a folder that cannot be made, a short read) or when both names
    /// lead to the same file, which is then left as it was; a target already created keeps what was written.
    rtl::Status Copy(const ZuFileName& from, const ZuFileName& to);
    /// The sum of every byte of the file (unsigned, wrapping at 2^32) in `*sum`. `rtl::kOutOfMemory` when the work
    /// buffer cannot be had, `rtl::kFail` on a file error, with `*sum` holding the sum of what was read before.
    rtl::Status GetCheckSum(const ZuFileName& name, unsigned* sum);
};

/// A search over a manager's files with the '*' and '?' patterns that callers expect ("maps/*.zip", "*.*"),
/// ignoring case and delivering matches sorted by name.
///
///     ZuFileFinder* finder = manager->GetFileFinder();
///     for (bool found = finder->FindFirst("packs/*.zip"); found; found = finder->FindNext()) use(finder->GetName());
///     finder->Release();
class ZURTL_API ZuFileFinder {
public:
    ZuFileFinder() = default;
    ZuFileFinder(const ZuFileFinder&) = delete;
    ZuFileFinder& operator=(const ZuFileFinder&) = delete;
    virtual ~ZuFileFinder();
    /// Deletes the finder.
    virtual void Release();
    /// Sets the pattern and ends a running search.
    virtual void SetPattern(const char* pattern) = 0;
    /// Advances to the next match; false when there is none, after which the next call starts over.
    virtual bool Next() = 0;
    [[nodiscard]] virtual bool IsFolder() = 0;
    [[nodiscard]] virtual bool IsReadOnly() = 0;
    [[nodiscard]] virtual const char* GetName() = 0;
    /// The last write.
    [[nodiscard]] virtual ZuTime GetTime() = 0;
    [[nodiscard]] virtual unsigned GetSize() = 0;

    bool FindFirst(const char* pattern);
    bool FindNext();
};
