#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/time/calendar_time.h>
#include <zurtl/files/file_name.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

struct ZipArchive;
struct ZipEntry;
struct ZuFileStatus;
class ZipEntryReader;

/// The zip archives of a pack file manager: each archive's directory is read once when it is added, and every entry
/// name, folded to lower case, is kept in one map that says which archive holds it. An archive added later takes
/// over the names it shares with earlier ones. Archives are only read, never written.
///
///     ZuZipPacks packs;
///     packs.Add("data/base.zip", "");               // "data/base.zip - 120 files" on the log output
///     if (packs.Find("Maps/Level1.chk")) reader = packs.OpenEntry("maps/level1.chk");
///
/// Entries may be stored or deflated, and encrypted with the traditional zip encryption under the password given
/// with their archive. Searches by wildcard live by number inside the packs, so that a finder holds only that number.
/// Owned by its manager; one thread at a time.
class ZURTL_API ZuZipPacks {
public:
    /// The archive and entry that serve a name, as `Locate` finds them; valid until an archive is added or removed.
    struct Held {
        const ZipArchive* archive;
        const ZipEntry* entry;
    };

    /// What a search step or a status reports of an entry.
    struct FindInfo {
        com::zustring name; ///< relative to the folder that the search pattern's folder part matched
        ZuTime time{ZuTime::UndefTime{}};
        unsigned size = 0;
        bool folder = false;
    };

    ZuZipPacks();
    ~ZuZipPacks();
    ZuZipPacks(const ZuZipPacks&) = delete;
    ZuZipPacks& operator=(const ZuZipPacks&) = delete;

    /// Reads the archive's directory and enters its names, with `password` for its encrypted entries; an archive
    /// that cannot be read, is damaged or spans several disks is skipped without a word.
    /// Writes "<path> - <n> files" on the log output.
    void Add(const ZuFileName& archive, const com::zustring& password);
    /// Whether an archive holds the name, whatever its case.
    [[nodiscard]] bool Find(const ZuFileName& name) const;
    /// For a held name: read-only, the entry's time and size, and the name as asked; false, with the status
    /// untouched, otherwise.
    bool GetStatus(ZuFileStatus* status, const ZuFileName& name) const;
    /// A reader at the start of the entry, or null when no archive holds the name or the entry cannot be opened. A
    /// wrong password writes "ZuZipPacks::Open() - Wrong Password for archive: [<name>] " on the error output.
    std::unique_ptr<ZipEntryReader> OpenEntry(const char* name) const;
    /// The entry that serves `name` (a file name's full text), whatever its case; null when no archive holds it.
    /// With `OpenEntry` of the result, a name is looked up once to be found and opened.
    [[nodiscard]] const Held* Locate(std::string_view name) const;
    /// `OpenEntry` of an entry that `Locate` found for `name`.
    std::unique_ptr<ZipEntryReader> OpenEntry(const Held& held, const ZuFileName& name) const;
    /// Forgets every archive and name; running searches end at their next step.
    void RemoveAll();
    /// Reads every entry through to its end, in order of the names, and writes "<archive>: <name> <OK>" (or
    /// " <ERROR>" for one that cannot be opened, whose data ends before its size, or that fails its CRC) on the log
    /// output.
    void TestAll() const;

    /// Starts a search over every entry of every archive (in the order they were added, entries in directory
    /// order) with a pattern of '*' and '?', where a '*' never reaches past a '/'. The search's number, with the
    /// first match in `info`; 0, with nothing kept, when nothing matches.
    unsigned FindFirst(const com::zustring& pattern, FindInfo& info);
    /// The next match of a running search; false when there is none more (the search is dropped) or no such search.
    bool FindNext(unsigned number, FindInfo& info);
    void FindClose(unsigned number);

    [[nodiscard]] std::size_t GetArchiveCount() const { return m_archives.size(); }

private:
    struct Search;

    /// A place of the name table: the hash of the entry's name, and what serves it; empty without an entry.
    struct NameSlot {
        std::size_t hash;
        Held held;
    };

    static void ReportWrongPassword(const char* askedName);
    /// Enters the entry's name, or gives it to this entry when an earlier one has it.
    void EnterName(const Held& held);
    /// The slot for a name: the one that holds it, else the empty one where it would go.
    [[nodiscard]] std::size_t SlotOf(std::string_view name, std::size_t hash) const;

    /// The entries' names, open-addressed with linear probing, at most half full, so that finding a name reads
    /// one slot and the entry's own name, which opening it reads anyway.
    std::vector<NameSlot> m_names;
    std::size_t m_nameCount = 0;
    std::vector<std::unique_ptr<ZipArchive>> m_archives;
    std::uint64_t m_generation = 0; ///< counts `RemoveAll`, so that an old search cannot step into new archives
    unsigned m_lastSearch = 0;
    std::map<unsigned, std::unique_ptr<Search>> m_searches;
};
