#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/plane_file_manager.h>

#include <array>
#include <memory>

class ZuZipPacks;
class ZuPack;

/// The file manager that a game installs as `rtl::g_pFileManager`: it opens its data by name, whether the file lies
/// in one of up to four resource folders, in a zip archive found in them, or in the pool of preloaded files.
///
///     ZuPackFileManager files("data");              // reads data/*.zip too
///     files.AddResourceFolder("mods/hd", true);     // searched first from now on
///     rtl::SetFileManager(&files);
///     ZuFile* map = files.FileOpen("maps/level1.chk", ZuFileManager::kRead, nullptr);
///
/// Reading looks in this order: the pool of preloaded files, the folders in priority order, then the zip archives,
/// where an archive found later overrides the names of earlier ones. Writing goes to the name joined to the main
/// folder (folder 0), where reading looks first, never into an archive. A name with a drive, one marked for the disk
/// with "$/" (the mark is dropped, the rest is relative to the current folder) and one that begins with '/' go straight
/// to the disk; a '/' name that the disk lacks is looked for in the folders and archives too. A mirror folder, when
/// set, receives a copy of every file read. Not copyable; one thread at a time.
class ZURTL_API ZuPackFileManager : public ZuPlaneFileManager {
public:
    static constexpr unsigned MAX_RESOURCE_FOLDERS = 4;

    /// With a folder, adds it as `AddResourceFolder(folder, false)`.
    explicit ZuPackFileManager(const char* folder = nullptr);
    ~ZuPackFileManager() override;
    ZuPackFileManager(const ZuPackFileManager&) = delete;
    ZuPackFileManager& operator=(const ZuPackFileManager&) = delete;

    /// Adds a folder (first in priority with `first`, else last) and the zip archives in it, in sorted order. A
    /// folder already present, whatever its case and a trailing '/', is not added again; a fifth folder is refused
    /// with "MAX_RESOURCE_FOLDERS reached" on the warning output.
    void AddResourceFolder(const com::zustring& folder, bool first);
    /// Adds each folder of a ";"-separated list in order; with `clear`, the folders present are dropped first (their
    /// archives stay).
    void AddResourceFolders(const com::zustring& list, bool clear);
    /// Without `replace`, adds the folder first; with it, folder 0 becomes `folder` as given, without its archives.
    void SetMainResourceFolder(const com::zustring& folder, bool replace);
    [[nodiscard]] const com::zustring& GetMainResourceFolder() const { return m_folders[0]; }
    /// The folders in priority order, joined with ";".
    [[nodiscard]] com::zustring GetResourceFolders() const;
    /// Removes the folder equal to `folder` without regard to case; its archives stay.
    void RemoveResourceFolder(const com::zustring& folder);
    /// Every file read is copied under `folder` with its name (relative folders lie under folder 0); a name that
    /// would climb out of the mirror folder is not copied. An empty folder ends mirroring.
    void SetMirrorFolder(const com::zustring& folder);
    /// The password of the archives added from now on; it is kept, never written anywhere.
    void SetPassWord(const com::zustring& password);

    void AddZipPack(const ZuFileName& archive, const com::zustring& password);
    void RemoveAllZipPacks();
    /// Reads every entry of every archive and reports each on the log output.
    void TestAllZipFiles();

    /// The first folder whose disk holds the name, joined to it, in `found`; a name that begins with '/' is its
    /// own candidate. False when no folder holds it.
    bool FindFileInResFolders(ZuFileName& found, const ZuFileName& name) const;
    /// Pak packs are listed in the folders and never loaded: always false.
    bool FindFileInPakPacks(ZuFileName& found, const ZuFileName& name, ZuPack** pack) const;

    io::BaseFile* CreateBaseFile(const io::FileOpenStruct* request) override;
    ZuFile* FileOpen(const ZuFileName& name, unsigned mode, const char* tag) override;
    /// On the file that the folders hold; `rtl::kFail` when none does.
    rtl::Status Remove(const ZuFileName& name) override;
    /// The file that the folders hold for `from` takes the last part of `to` as its name, in its own folder.
    rtl::Status Rename(const ZuFileName& from, const ZuFileName& to) override;
    /// The disk's status of the file the folders hold, else the entry's in the archives.
    rtl::Status GetStatus(ZuFileStatus* status, const ZuFileName& name) const override;
    rtl::Status SetAttributes(const ZuFileName& name, unsigned attributes) const override;
    /// The file that the folders hold, made absolute with `full`; the empty name when none does.
    ZuFileName GetRealFileName(const ZuFileName& name, bool full) override;
    /// Makes the folders for writing the name under folder 0.
    rtl::Status PreparePath(const ZuFileName& name) const override;
    /// True when a folder or an archive holds the name.
    [[nodiscard]] bool FileExist(const ZuFileName& name) const override;
    /// Lists the matches in the folders (each relative name once, from the first folder that holds it), then in
    /// the archives.
    ZuFileFinder* GetFileFinder() override;

private:
    friend class ZuPackFileFinder;

    [[nodiscard]] io::BaseFile* BaseFileFromResFolders(const io::FileOpenStruct& request) const;
    /// The file that the first folder holding `relative` (a name's full text) opens for reading; null when none.
    [[nodiscard]] ZuFile* FileFromResFolders(const com::zustring& relative, unsigned mode) const;
    /// Where a name is written: under folder 0, where reading looks first; rooted names, names with a drive and
    /// every name while there are no folders as they are.
    [[nodiscard]] ZuFileName ForWriting(const ZuFileName& name) const;
    void Mirror(const ZuFileName& name) const;

    unsigned m_folderCount = 0;
    std::array<com::zustring, MAX_RESOURCE_FOLDERS> m_folders;
    mutable bool m_mirrorBusy = false;
    com::zustring m_mirrorFolder;
    com::zustring m_password;
    std::unique_ptr<ZuZipPacks> m_zipPacks;
};
