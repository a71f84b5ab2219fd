#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/time/calendar_time.h>
#include <zurtl/files/file_manager.h>

#include <memory>

class ZuPackFileManager;
class ZuPlaneFileFinder;

/// The search of a `ZuPackFileManager`: first the disk files of its resource folders in priority order, each
/// relative name once (the first folder that holds it wins), then the entries of its zip archives, which are
/// read-only. A file that lies both in a folder and in an archive is delivered twice, the folder's first. A pattern
/// with a drive or one that begins with '/' searches the disk alone; one that begins with a folder and '/' is that
/// folder's own, searched as it stands. Made by the manager, which must outlive it; one
/// thread at a time.
class ZURTL_API ZuPackFileFinder : public ZuFileFinder {
public:
    explicit ZuPackFileFinder(ZuPackFileManager* manager);
    ~ZuPackFileFinder() override;

    void SetPattern(const char* pattern) override;
    bool Next() override;
    [[nodiscard]] bool IsFolder() override { return m_folder; }
    [[nodiscard]] bool IsReadOnly() override { return m_readOnly; }
    [[nodiscard]] const char* GetName() override { return m_name.c_str(); }
    [[nodiscard]] ZuTime GetTime() override { return m_time; }
    [[nodiscard]] unsigned GetSize() override { return m_size; }

private:
    enum Stage : unsigned { kNewPattern = 0, kFolders = 1, kZipPacks = 2, kFinished = 4 };

    void EndSearches();
    bool NextInFolders();
    bool NextInZipPacks();
    [[nodiscard]] bool HeldByEarlierFolder(unsigned folder, const char* match) const;
    void TakeDiskMatch();

    ZuPackFileManager* m_manager;
    com::zustring m_pattern;
    unsigned m_stage = kFinished;
    unsigned m_nextFolder = 0;
    unsigned m_diskFolder = 0; ///< the folder of the running disk search
    std::unique_ptr<ZuPlaneFileFinder> m_disk;
    unsigned m_zipSearch = 0;

    com::zustring m_name;
    ZuTime m_time{ZuTime::UndefTime{}};
    unsigned m_size = 0;
    bool m_folder = false;
    bool m_readOnly = false;
};
