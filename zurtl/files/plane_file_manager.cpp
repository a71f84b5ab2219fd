/*
 * Carries out file operations on disk paths by passing each name to the platform layer, after
 * turning away names with a drive. Both ways of opening go through templates that take the
 * folder-making step as a callable, so the same code serves the overridable PreparePath and this
 * class's own. Failures come in two manners: opening, Remove and Rename raise file exceptions,
 * while GetStatus, SetAttributes and PreparePath return rtl::kFail.
 */
#include <zurtl/files/plane_file_manager.h>

#include <zurtl/files/disk_base_file.h>
#include <zurtl/files/drive_names.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/plane_file.h>
#include <zurtl/files/plane_file_finder.h>
#include <zurtl/platform/disk_entries.h>
#include <zurtl/platform/disk_file.h>
#include <zurtl/platform/disk_paths.h>

#include <cerrno>

namespace {

// The folders of a name that is about to be written, made by `prepare`, or an error raised for the name.
template <typename Prepare>
void PrepareForWriting(const ZuFileName& name, Prepare prepare) {
    errno = 0;
    if (rtl::Failed(prepare(name))) ThrowWin32FileException(name.GetFullName());
}

template <typename Prepare>
io::BaseFile* CreateDiskBaseFile(const io::FileOpenStruct* request, Prepare prepare) {
    // Comes before the folders are made, so that a refused name leaves nothing behind on the disk.
    if (rtl::HasDrive(request->name)) throw badPath(request->name);
    if (request->mode & io::StreamModes::kWrite) PrepareForWriting(ZuFileName(request->name), prepare);
    return new PlaneFile2(request);
}

template <typename Prepare>
ZuFile* OpenDiskFile(const ZuFileName& name, unsigned mode, Prepare prepare) {
    if (rtl::HasDrive(name.GetFullName())) throw badPath(name.GetFullName());
    // Must precede the next line, where the constructor of ZuPlaneFile opens the file at once.
    // Every access but reading comes through here, so a mode that the constructor then rejects has
    // had its folders made already.
    if ((mode & ZuFileManager::kAccessBits) != ZuFileManager::kRead) PrepareForWriting(name, prepare);
    return ZuReferenced::New<ZuPlaneFile>(name, mode);
}

} // namespace

ZuPlaneFileManager::ZuPlaneFileManager() = default;

ZuPlaneFileManager::~ZuPlaneFileManager() = default;

io::BaseFile* ZuPlaneFileManager::CreateBaseFile(const io::FileOpenStruct* request) {
    // This call is virtual: a derived manager that overrides PreparePath decides where the folders
    // are made, and has to open the file in the same place.
    return CreateDiskBaseFile(request, [this](const ZuFileName& name) { return PreparePath(name); });
}

ZuFile* ZuPlaneFileManager::FileOpen(const ZuFileName& name, unsigned mode, const char* /*tag*/) {
    return OpenDiskFile(name, mode, [this](const ZuFileName& folders) { return PreparePath(folders); });
}

io::BaseFile* ZuPlaneFileManager::CreateBaseFileOnDisk(const io::FileOpenStruct* request) {
    // The qualified name switches virtual dispatch off. ZuPackFileManager's PreparePath works
    // under its main folder, so for "logs/a.txt" meant as a disk path it would make "logs" there,
    // not in the current folder.
    return CreateDiskBaseFile(request,
                              [this](const ZuFileName& name) { return ZuPlaneFileManager::PreparePath(name); });
}

ZuFile* ZuPlaneFileManager::FileOpenOnDisk(const ZuFileName& name, unsigned mode) {
    return OpenDiskFile(name, mode,
                        [this](const ZuFileName& folders) { return ZuPlaneFileManager::PreparePath(folders); });
}

rtl::Status ZuPlaneFileManager::Remove(const ZuFileName& name) {
    const com::zustring path = name.GetFullName();
    if (path.empty()) throw badFileName();
    platform::FileInfo info;
    // Folders and files need different system calls. A name that is missing counts as a file here,
    // and the failing RemoveFile then leads to accessDenied, as a name with a drive does.
    const bool isFolder = !rtl::HasDrive(path) && platform::GetFileInfo(path.c_str(), info) && info.isFolder;
    const bool removed =
        !rtl::HasDrive(path) && (isFolder ? platform::RemoveFolder(path.c_str()) : platform::RemoveFile(path.c_str()));
    if (!removed) throw accessDenied();
    return rtl::kOk;
}

rtl::Status ZuPlaneFileManager::Rename(const ZuFileName& from, const ZuFileName& to) {
    // Neither name goes through PreparePath, so the folder of the target has to exist already.
    const com::zustring source = from.GetFullName(), target = to.GetFullName();
    if (source.empty() || target.empty()) throw badFileName();
    if (rtl::HasDrive(source)) throw badPath(source);
    if (rtl::HasDrive(target)) throw badPath(target);
    errno = 0;
    if (!platform::RenameFile(source.c_str(), target.c_str())) {
        // Returns only when errno holds no error it can raise; the generic error then makes sure
        // that a failed rename never looks like success.
        ThrowErrnoFileException(source);
        throw generic(source);
    }
    return rtl::kOk;
}

rtl::Status ZuPlaneFileManager::GetStatus(ZuFileStatus* status, const ZuFileName& name) const {
    const com::zustring path = name.GetFullName();
    platform::FileInfo info;
    // Every check comes before the first write to the record, so a failing call leaves the
    // caller's status as it was.
    if (!status || path.empty() || rtl::HasDrive(path) || !platform::GetFileInfo(path.c_str(), info)) return rtl::kFail;
    if (info.size > platform::kMaxFileSize) return rtl::kFail;
    // Kept to two seconds, as callers of status records expect of file times.
    const ZuTime modified(static_cast<std::int64_t>(info.modified));
    // Clearing the lowest bit rounds odd seconds down: 37 becomes 36, and 36 stays.
    status->time = ZuTime(modified.GetYear(), modified.GetMonth(), modified.GetDay(), modified.GetHour(),
                          modified.GetMinute(), modified.GetSecond() & ~1, -1);
    status->size = static_cast<unsigned>(info.size);
    status->attributes = (info.isFolder ? ZuFileStatus::kFolder : 0u) | (info.readOnly ? ZuFileStatus::kReadOnly : 0u);
    status->name = info.name.c_str();
    return rtl::kOk;
}

rtl::Status ZuPlaneFileManager::SetAttributes(const ZuFileName& name, unsigned attributes) const {
    const com::zustring path = name.GetFullName();
    if (path.empty() || rtl::HasDrive(path)) return rtl::kFail;
    // Only the read-only bit is looked at. Leaving it out of the attributes makes the file
    // writable again, and other bits have no effect.
    return platform::SetReadOnly(path.c_str(), (attributes & ZuFileStatus::kReadOnly) != 0) ? rtl::kOk : rtl::kFail;
}

ZuFileName ZuPlaneFileManager::GetRealFileName(const ZuFileName& name, bool full) {
    if (!full) return name;
    const com::zustring path = name.GetFullName();
    if (rtl::HasDrive(path)) return ZuFileName();
    const std::string absolute = platform::FullPath(path.c_str());
    // A path too long for a name gives the empty name rather than a shortened one, which could
    // denote another file.
    if (absolute.empty() || absolute.size() > ZuFileName::kMaxLength) return ZuFileName();
    return ZuFileName(absolute.c_str());
}

rtl::Status ZuPlaneFileManager::PreparePath(const ZuFileName& name) const {
    if (rtl::HasDrive(name.GetFullName())) return rtl::kFail;
    // Only the separators divide the folders: '#', "//" and quotes are ordinary characters of a folder's name.
    const com::zustring folders = name.GetPath();
    if (folders.empty()) return rtl::kOk; // a file in the current folder or directly in the root
    return platform::MakeFolders(folders.c_str()) ? rtl::kOk : rtl::kFail;
}

bool ZuPlaneFileManager::FileExist(const ZuFileName& name) const {
    const com::zustring path = name.GetFullName();
    platform::FileInfo info;
    // Folders count too, since GetFileInfo reports them as well as files.
    return !path.empty() && !rtl::HasDrive(path) && platform::GetFileInfo(path.c_str(), info);
}

// The manager keeps no pointer to the finder, so searches from separate calls do not disturb each
// other.
ZuFileFinder* ZuPlaneFileManager::GetFileFinder() { return new ZuPlaneFileFinder; }
