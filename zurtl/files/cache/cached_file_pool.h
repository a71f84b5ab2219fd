#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/resource.h>
#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>

namespace rtl {

/// The whole content of one preloaded file, shared by the pool and every file open on it.
class ZURTL_API CachedFileData : public Resource {
public:
    /// Reads the file that the current file manager (`rtl::g_pFileManager`) finds on disk for `name`; only files on
    /// disk can be preloaded, zip entries cannot, nor anything that is not a regular file. The file is read to its
    /// end, whatever size it reports. Raises the file error of the disk, `fileOpenError` for a failed read or a file
    /// beyond the 32-bit sizes, and `fileOpenError` when no file manager is set.
    CachedFileData(const com::zustring& name, int tag);
    ~CachedFileData() override;

    [[nodiscard]] int GetTag() const { return m_tag; }
    [[nodiscard]] const unsigned char* GetData() const { return m_data.get(); }
    [[nodiscard]] unsigned GetSize() const { return m_size; }
    [[nodiscard]] const com::zustring& GetName() const { return m_name; }

private:
    void ReadToTheEnd(int descriptor, std::uint64_t length);

    int m_tag;
    std::unique_ptr<unsigned char[]> m_data;
    unsigned m_size = 0;
    com::zustring m_name;
};

/// The process's pool of preloaded files, grouped by a numeric tag. While a file is in the pool, the pack file
/// manager serves every read of it from memory, and nothing reads it from disk again until it is added anew.
///
///     rtl::CachedFilePool::Instance().Add(ZuFileName("maps/level1.chk").GetFullName(), 2);
///     ...
///     rtl::CachedFilePool::Instance().PurgeTag(2);   // files still open on them stay readable
///
/// Names are full file names and ignore case. A size limit, when set, is reported when exceeded and tolerated. One
/// thread at a time.
class ZURTL_API CachedFilePool {
public:
    /// The pool, made on first use and emptied when the library unloads.
    static CachedFilePool& Instance();

    CachedFilePool();
    ~CachedFilePool();
    CachedFilePool(const CachedFilePool&) = delete;
    CachedFilePool& operator=(const CachedFilePool&) = delete;

    /// Sets `result` to the file of that name, or to the empty `fpp` (pointing at `nil`) when it is not in the pool.
    void Find(fpp<CachedFileData>& result, const com::zustring& name) const;
    /// Loads the file and enters it, in place of an entry of the same name, which is dropped first. A failure
    /// propagates and leaves the pool without the name. Beyond the limit, the file stays and a report is written:
    /// "Size limit of the pool of precached files exceeded:" on the warning output and the size, limit and name on
    /// the log output.
    void Add(const com::zustring& name, int tag);
    /// Drops every file of that tag.
    void PurgeTag(int tag);
    /// Drops the file of that name; false when there is none.
    bool Purge(const com::zustring& name);
    /// Drops every file.
    void Clear();
    /// "Pool of preloaded files:", a line per file (tag, name, size) in name order, then the totals.
    void Print(std::ostream& stream) const;

    /// In bytes; 0 means no limit.
    void SetLimit(unsigned bytes) { m_limit = bytes; }
    [[nodiscard]] unsigned GetLimit() const { return m_limit; }
    /// The bytes of all the files in the pool.
    [[nodiscard]] unsigned GetTotal() const { return m_total; }
    [[nodiscard]] std::size_t GetCount() const { return m_files.size(); }

private:
    using Files = std::map<com::zustring, fpp<CachedFileData>, com::NameLess>;
    void Drop(Files::iterator entry);

    Files m_files;
    unsigned m_limit = 0;
    unsigned m_total = 0;
};

} // namespace rtl
