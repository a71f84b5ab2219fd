/*
 * Looks for a name in several places and opens the first hit. Reading a plain name tries the
 * preloaded files, the resource folders from index 0 up, then the zip packs; a rooted name is
 * tried on the disk first. Writing goes to the first folder, or to the name as it stands. Names
 * with a drive or a "$/" mark skip the search when opened. The folders fill m_folders from 0 to
 * m_folderCount - 1 without gaps, and their order is the priority. Reading and successful
 * existence checks may also copy the file to the mirror folder.
 */
#include <zurtl/files/pack_file_manager.h>

#include <zurtl/core/internal/raised_flag.h>
#include <zurtl/core/referenced.h>
#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/files/cache/cached_file.h>
#include <zurtl/files/cache/cached_file_pool.h>
#include <zurtl/files/disk_base_file.h>
#include <zurtl/files/drive_names.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/pack_file_finder.h>
#include <zurtl/files/plane_file.h>
#include <zurtl/files/plane_file_finder.h>
#include <zurtl/files/zip/zip_file.h>
#include <zurtl/files/zip/zip_packs.h>
#include <zurtl/platform/disk_file.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

// "$/" before a name sends it to the disk, relative to the current folder.
constexpr std::size_t kDiskMarkLength = 2;

// A folder as the manager keeps it: '/' as separator, without one trailing '/' (a lone "/" stays).
com::zustring FolderName(const com::zustring& folder) {
    // With this, "data\maps\" and "data/maps" become one spelling, so the comparisons in
    // AddResourceFolder and RemoveResourceFolder can match them.
    const com::zustring name = ZuFileName(folder).GetFullName();
    return name.length() > 1 && name[name.length() - 1] == '/' ? name.substr(0, name.length() - 1) : name;
}

bool IsDiskMarked(const com::zustring& name) { return name.length() >= 2 && name[0] == '$' && name[1] == '/'; }
bool IsRooted(const com::zustring& name) { return !name.empty() && name[0] == '/'; }
bool IsReading(unsigned mode) { return (mode & ZuFileManager::kAccessBits) == ZuFileManager::kRead; }

// A failed open that only says the file is not there, so that the next place may be tried.
bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

// Opens a file of a folder for reading; -1 when it is not there, a raised file error when it is there but cannot be
// opened.
int OpenIfPresent(const com::zustring& path, const platform::FileOpenOptions& options) {
    // Cleared so that an old ENOENT cannot pass for the reason of this failure.
    errno = 0;
    const int descriptor = platform::OpenFile(path.c_str(), options);
    if (descriptor >= 0 || IsMissing(errno)) return descriptor;
    ThrowWin32FileException(path);
    throw generic(path);
}

// The name as it lies under the mirror folder: "." and empty parts dropped, ".." taken back within the name. None
// when the name would climb above its start.
std::optional<std::string> MirroredName(const com::zustring& name) {
    // For "/a/./b/../c.txt" the list grows to a, b, shrinks to a, and ends as a, c.txt, giving
    // "a/c.txt".
    std::vector<std::string> parts;
    std::string part;
    // The added '/' closes the last part, which the loop stores only on a separator.
    const std::string text = std::string(name.c_str()) + '/';
    for (const char c : text) {
        if (c != '/') {
            part += c;
            continue;
        }
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    if (parts.empty()) return std::nullopt;
    std::string joined;
    for (const std::string& kept : parts) joined += (joined.empty() ? "" : "/") + kept;
    return joined;
}

} // namespace

ZuPackFileManager::ZuPackFileManager(const char* folder) : m_zipPacks(std::make_unique<ZuZipPacks>()) {
    if (folder) AddResourceFolder(folder, false);
}

ZuPackFileManager::~ZuPackFileManager() = default;

void ZuPackFileManager::AddResourceFolder(const com::zustring& folder, bool first) {
    const com::zustring f = FolderName(folder);
    if (f.empty()) return;
    // A folder already listed keeps its place, even when `first` is set, and its archives are not
    // added again.
    for (unsigned i = 0; i < m_folderCount; ++i)
        if (com::stricmp(m_folders[i], f) == 0) return;
    if (m_folderCount == MAX_RESOURCE_FOLDERS) {
        rtl::g_pWarning->Printf("MAX_RESOURCE_FOLDERS reached\n");
        return;
    }
    if (first && m_folderCount > 0) {
        // Moved from the last to the first so that no entry is overwritten before it has been
        // copied; the limit check above guarantees the free slot at m_folderCount.
        for (unsigned i = m_folderCount; i > 0; --i) m_folders[i] = m_folders[i - 1];
        m_folders[0] = f;
    } else {
        m_folders[m_folderCount] = f;
    }
    ++m_folderCount;

    // The archives are registered with the password held at this moment, so SetPassWord has to
    // come before the folders that need it.
    ZuPlaneFileFinder finder;
    // Pak packs are not read by this manager; they are listed only.
    for (bool found = finder.FindFirst((f + "/*.pak").c_str()); found; found = finder.FindNext()) {}
    // The sorted order of the listing decides which archive overrides which.
    for (bool found = finder.FindFirst((f + "/*.zip").c_str()); found; found = finder.FindNext())
        if (!finder.IsFolder()) m_zipPacks->Add(ZuFileName(f, finder.GetName()), m_password);
}

void ZuPackFileManager::AddResourceFolders(const com::zustring& list, bool clear) {
    // Only the folder list is emptied; archives registered from those folders stay in m_zipPacks.
    if (clear) {
        for (com::zustring& folder : m_folders) folder.clear();
        m_folderCount = 0;
    }
    const std::string text = list.c_str();
    // For "data;;mods" the pieces are 0 to 4, 5 to 5 and 6 to 10: the empty one is skipped, and
    // start becomes 11, past the size of 10, which ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        if (end > start) AddResourceFolder(text.substr(start, end - start).c_str(), false);
        start = end + 1;
    }
}

void ZuPackFileManager::SetMainResourceFolder(const com::zustring& folder, bool replace) {
    if (!replace) {
        AddResourceFolder(folder, true);
        return;
    }
    // Only the entry at index 0 changes; the other folders and the registered archives stay. In an
    // empty list this entry becomes the first, hence the count of 1 below.
    m_folders[0] = folder;
    if (m_folderCount == 0) m_folderCount = 1;
}

com::zustring ZuPackFileManager::GetResourceFolders() const {
    com::zustring joined;
    for (unsigned i = 0; i < m_folderCount; ++i) joined += (i ? ";" : "") + m_folders[i];
    return joined;
}

void ZuPackFileManager::RemoveResourceFolder(const com::zustring& folder) {
    const com::zustring f = FolderName(folder);
    for (unsigned i = 0; i < m_folderCount; ++i) {
        if (com::stricmp(m_folders[i], f) != 0) continue;
        // The later folders move up one place, which keeps their priority order and leaves no gap;
        // archives of the removed folder stay registered.
        for (unsigned j = i + 1; j < m_folderCount; ++j) m_folders[j - 1] = m_folders[j];
        m_folders[--m_folderCount].clear();
        return;
    }
}

void ZuPackFileManager::SetMirrorFolder(const com::zustring& folder) {
    m_mirrorFolder = ZuFileName(folder).GetFullName();
    m_mirrorBusy = false;
}

void ZuPackFileManager::SetPassWord(const com::zustring& password) { m_password = password; }

void ZuPackFileManager::AddZipPack(const ZuFileName& archive, const com::zustring& password) {
    m_zipPacks->Add(archive, password);
}

void ZuPackFileManager::RemoveAllZipPacks() { m_zipPacks->RemoveAll(); }

void ZuPackFileManager::TestAllZipFiles() { m_zipPacks->TestAll(); }

// Gives the first candidate that exists on the disk. `found` is meaningful only on true: without
// folders it receives the plain name, and after a failed search it keeps what it held.
bool ZuPackFileManager::FindFileInResFolders(ZuFileName& found, const ZuFileName& name) const {
    if (m_folderCount == 0) {
        found = name;
        return false;
    }
    const com::zustring text = name.GetFullName();
    const bool ownCandidate = text.length() >= 2 && (IsRooted(text) || rtl::HasDrive(text));
    for (unsigned i = 0; i < m_folderCount; ++i) {
        const ZuFileName candidate = ownCandidate ? ZuFileName(text) : ZuFileName(m_folders[i] + "/" + text);
        // The base version has to be named here: this class's FileExist calls FindFileInResFolders
        // and would recurse.
        if (ZuPlaneFileManager::FileExist(candidate)) {
            found = candidate;
            return true;
        }
    }
    return false;
}

bool ZuPackFileManager::FindFileInPakPacks(ZuFileName&, const ZuFileName&, ZuPack**) const { return false; }

ZuFile* ZuPackFileManager::FileFromResFolders(const com::zustring& relative, unsigned mode) const {
    for (unsigned i = 0; i < m_folderCount; ++i) {
        errno = 0;
        const int descriptor = platform::OpenFileInFolder(m_folders[i].c_str(), relative.c_str(), {.read = true});
        // Only a missing file lets the search go on. One that exists but cannot be opened raises
        // an error, so a later folder's copy never silently takes its place.
        if (descriptor < 0 && IsMissing(errno)) continue;
        const ZuFileName candidate(m_folders[i], relative);
        if (descriptor < 0) ThrowErrnoFileException(candidate.GetFullName());
        return ZuReferenced::New<ZuPlaneFile>(descriptor, candidate, mode);
    }
    return nullptr;
}

io::BaseFile* ZuPackFileManager::BaseFileFromResFolders(const io::FileOpenStruct& request) const {
    io::FileOpenStruct copy = request;
    platform::FileOpenOptions options;
    // Requests that both read and write arrive here too, so such a file is opened in the folder
    // where it is found, not necessarily in the first one.
    options.read = (request.mode & io::StreamModes::kRead) != 0;
    options.write = (request.mode & io::StreamModes::kWrite) != 0;
    for (unsigned i = 0; i < m_folderCount; ++i) {
        errno = 0;
        const int descriptor = platform::OpenFileInFolder(m_folders[i].c_str(), request.name.c_str(), options);
        if (descriptor < 0 && IsMissing(errno)) continue;
        copy.name = ZuFileName(m_folders[i], request.name).GetFullName();
        if (descriptor < 0) ThrowWin32FileException(copy.name);
        return new PlaneFile2(descriptor, &copy);
    }
    return nullptr;
}

// With "mods" listed before "data", "maps/a.chk" becomes "mods/maps/a.chk", even when the file so
// far lies only under "data".
ZuFileName ZuPackFileManager::ForWriting(const ZuFileName& name) const {
    // Joined as the reading road joins it, never resolved on its own: a name that climbs with ".." then lands
    // where reading looks for it, and every name, whatever text it shares with the folder, lies under it.
    const com::zustring text = name.GetFullName();
    if (m_folderCount == 0 || IsRooted(text) || rtl::HasDrive(text)) return name;
    return ZuFileName(m_folders[0], text);
}

void ZuPackFileManager::Mirror(const ZuFileName& name) const {
    // The busy flag stops the endless recursion that would arise if the copy opened its source
    // through FileOpen, which calls Mirror again.
    if (m_mirrorFolder.empty() || m_mirrorBusy) return;
    const std::optional<std::string> relative = MirroredName(name.GetFullName());
    if (!relative) return;
    const rtl::RaisedFlag busy(m_mirrorBusy);
    // Mirror copies are a convenience for gathering what a game reads; a failed copy is no concern of the reader.
    static_cast<void>(
        const_cast<ZuPackFileManager*>(this)->Copy(name, ZuFileName(m_mirrorFolder + "/" + relative->c_str())));
}

ZuFile* ZuPackFileManager::FileOpen(const ZuFileName& name, unsigned mode, const char* /*tag*/) {
    const com::zustring text = name.GetFullName();
    if (IsDiskMarked(text)) return FileOpenOnDisk(ZuFileName(text.c_str() + kDiskMarkLength), mode);
    if (rtl::HasDrive(text)) return FileOpenOnDisk(name, mode);
    if (!IsReading(mode)) {
        // The plain name is passed on because PreparePath applies ForWriting itself; a relative
        // name joined beforehand would get the folder twice, as in "mods/mods/a.txt".
        static_cast<void>(PreparePath(name)); // a folder that cannot be made fails the open below
        return ZuReferenced::New<ZuPlaneFile>(ForWriting(name), mode);
    }
    Mirror(name);
    if (IsRooted(text)) {
        const int descriptor = OpenIfPresent(text, {.read = true});
        if (descriptor >= 0) return ZuReferenced::New<ZuPlaneFile>(descriptor, name, mode);
    }
    // Preloaded data comes before the folders, so it hides a file of the same name there.
    fpp<rtl::CachedFileData> preloaded;
    rtl::CachedFilePool::Instance().Find(preloaded, text);
    if (!preloaded.empty()) return ZuReferenced::New<rtl::CachedFile>(preloaded, mode);
    if (ZuFile* file = FileFromResFolders(text, mode)) return file;
    if (const ZuZipPacks::Held* held = m_zipPacks->Locate(text.c_str()))
        return ZuReferenced::New<ZuZipFile>(name, mode, m_zipPacks.get(), *held);
    throw fileNotFound(name);
}

io::BaseFile* ZuPackFileManager::CreateBaseFile(const io::FileOpenStruct* request) {
    if (rtl::HasDrive(request->name)) return CreateBaseFileOnDisk(request);
    io::FileOpenStruct copy = *request;
    if (IsDiskMarked(copy.name)) {
        copy.name = copy.name.substr(kDiskMarkLength);
        return CreateBaseFileOnDisk(&copy);
    }
    const ZuFileName name(request->name);
    copy.name = name.GetFullName();
    // The read bit alone decides here, so a request that both reads and writes takes the reading
    // road below.
    if (!(copy.mode & io::StreamModes::kRead)) {
        static_cast<void>(PreparePath(name)); // a folder that cannot be made fails the open below
        copy.name = ForWriting(name).GetFullName();
        return new PlaneFile2(&copy);
    }
    Mirror(name);
    if (IsRooted(copy.name)) {
        io::FileOpenStruct disk = copy;
        // Reading must meet a file that is there, whatever disposition the request carried; a
        // missing one is left to the later places.
        disk.disposition = io::kOpenExisting;
        if (ZuPlaneFileManager::FileExist(name)) return new PlaneFile2(&disk);
    }
    fpp<rtl::CachedFileData> preloaded;
    rtl::CachedFilePool::Instance().Find(preloaded, copy.name);
    if (!preloaded.empty()) return new rtl::CachedFile2(preloaded);
    if (io::BaseFile* file = BaseFileFromResFolders(copy)) return file;
    if (m_zipPacks->Find(name)) return new ZipFile2(&copy, m_zipPacks.get());
    throw fileNotFound(name);
}

// Acts on the first folder that holds the name, after which a copy in a later folder or an archive
// becomes visible. A name held only by an archive fails.
rtl::Status ZuPackFileManager::Remove(const ZuFileName& name) {
    ZuFileName found;
    return FindFileInResFolders(found, name) ? ZuPlaneFileManager::Remove(found) : rtl::kFail;
}

rtl::Status ZuPackFileManager::Rename(const ZuFileName& from, const ZuFileName& to) {
    ZuFileName found;
    if (!FindFileInResFolders(found, from)) return rtl::kFail;
    // Only the last part of `to` counts, since the file stays in its folder: "data/maps/a.chk"
    // renamed to "old/b.chk" becomes "data/maps/b.chk".
    return ZuPlaneFileManager::Rename(found, ZuFileName(found.GetPath(), to.GetName()));
}

rtl::Status ZuPackFileManager::GetStatus(ZuFileStatus* status, const ZuFileName& name) const {
    const com::zustring text = name.GetFullName();
    if (IsDiskMarked(text)) return ZuPlaneFileManager::GetStatus(status, ZuFileName(text.c_str() + kDiskMarkLength));
    ZuFileName found;
    if (FindFileInResFolders(found, name)) return ZuPlaneFileManager::GetStatus(status, found);
    return m_zipPacks->GetStatus(status, name) ? rtl::kOk : rtl::kFail;
}

rtl::Status ZuPackFileManager::SetAttributes(const ZuFileName& name, unsigned attributes) const {
    ZuFileName found;
    return FindFileInResFolders(found, name) ? ZuPlaneFileManager::SetAttributes(found, attributes) : rtl::kFail;
}

ZuFileName ZuPackFileManager::GetRealFileName(const ZuFileName& name, bool full) {
    ZuFileName found;
    // An empty name tells the caller that no disk file was found in the folders, as with an
    // archive entry.
    if (!FindFileInResFolders(found, name)) return ZuFileName();
    if (!full) return found;
    const ZuFileName absolute = ZuPlaneFileManager::GetRealFileName(found, true);
    return absolute.GetFullName().empty() ? found : absolute;
}

rtl::Status ZuPackFileManager::PreparePath(const ZuFileName& name) const {
    // The folders of the very file that writing opens.
    return ZuPlaneFileManager::PreparePath(ForWriting(name));
}

bool ZuPackFileManager::FileExist(const ZuFileName& name) const {
    const com::zustring text = name.GetFullName();
    if (IsDiskMarked(text)) return ZuPlaneFileManager::FileExist(ZuFileName(text.c_str() + kDiskMarkLength));
    if (rtl::HasDrive(text)) return ZuPlaneFileManager::FileExist(name);
    // A rooted name is a disk path, which reading opens with or without folders.
    ZuFileName found;
    const bool onDisk = IsRooted(text) ? ZuPlaneFileManager::FileExist(name) : FindFileInResFolders(found, name);
    if (!onDisk && !m_zipPacks->Find(name)) return false;
    // Placed after the checks so that only a name that was found is copied; asking whether a file
    // exists thus gathers it as opening does.
    Mirror(name);
    return true;
}

ZuFileFinder* ZuPackFileManager::GetFileFinder() { return new ZuPackFileFinder(this); }
