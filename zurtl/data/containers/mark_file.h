#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/hierarchy/hierarchy_hosts.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>
#include <deque>
#include <vector>

class ZuFile;

/// A container of nested, named sections ("marks") written front to back and read in any order. Written, each mark
/// is begun, filled with data or with child marks, and ended, which patches its size and child count in place; the
/// whole file is one root mark named "ZUFRA 1.0" (docs/file-formats.md). Read, every mark is indexed once when the
/// object is made, and the reader then jumps straight to any child by name or index.
///
///     ZuFileRndAccess out(manager->FileOpen("level.fra", ZuFileManager::kWrite, nullptr));
///     out.BeginWriteMark("lights");
///     out.WriteData(bytes, size);
///     out.EndWriteMark();
///     out.EndWriteMark();                  // the root
///
///     ZuFileRndAccess in(file);            // opened for reading
///     if (in.BeginReadMark("lights")) in.ReadData(buffer, size);
///
/// The object uses the file and neither closes nor releases it; the file must outlive it. A file opened with the
/// write bit is written, any other is read. A mark holds either data or child marks, not both. Marks still open
/// when the object goes are ended then; a failure to do so is printed on the error output. Errors of the file
/// itself pass through as its exceptions. Not copyable. One thread at a time.
class ZURTL_API ZuFileRndAccess {
public:
    /// The name of the root mark.
    static const com::zustring ChunkBegin;
    /// Marks nest at most this deep, the root counting as 1; a file nested deeper is refused.
    static constexpr unsigned kMaxDepth = 256;

    /// One mark of the index.
    class ZURTL_API ChunkRndAccess : public hrc::CHierarchyClass<ChunkRndAccess> {
    public:
        ChunkRndAccess() = default;
        ~ChunkRndAccess() override;

        com::zustring name;
        unsigned offset = 0;     ///< of the mark's first byte in the file
        unsigned size = 0;       ///< from its first byte to its end, child marks included
        unsigned childCount = 0; ///< direct child marks
    };

    /// Begins the root mark when the file is opened for writing; otherwise indexes the file and stands at the root.
    /// A file that is no mark file, or whose sizes, counts, names or nesting do not fit it, raises a
    /// `ZuFileException` "Bad File Format".
    explicit ZuFileRndAccess(ZuFile* file);
    ZuFileRndAccess(const ZuFileRndAccess&) = delete;
    ZuFileRndAccess& operator=(const ZuFileRndAccess&) = delete;
    ~ZuFileRndAccess();

    /// Begins a mark inside the innermost open one; false when not writing or when the file takes less.
    bool BeginWriteMark(const com::zustring& name);
    /// Ends the innermost open mark, writing its size and child count; nothing when none is open. A file that
    /// takes less raises `writeError`.
    void EndWriteMark();
    /// A mark without content.
    bool WriteEmptyMark(const com::zustring& name);
    /// Writes at the file's position; false when the file takes less.
    bool WriteData(const char* data, unsigned size);

    /// Makes the first child of the current mark of that name (names match exactly), the child at `index`, or the
    /// first child current; false, changing nothing, when there is none or the file is being written. A mark made
    /// current is entered: the file stands at its data, or at its first child.
    bool BeginReadMark(const com::zustring& name);
    bool BeginReadMarkByInd(unsigned index);
    bool BeginReadFirstChildMark();
    /// Makes the parent current and enters it; at the root, enters the root again.
    void EndReadMark();
    /// Whether the current mark has a child of that name; the current mark and the file's position stay.
    [[nodiscard]] bool ReadEmptyMark(const com::zustring& name) const;
    /// Reads at the file's position; false when the file gives less.
    bool ReadData(char* buffer, unsigned size);
    /// The current mark's name; `ChunkBegin` while writing.
    [[nodiscard]] const com::zustring& GetNameOfReadMark() const;
    /// The current mark's child count; 0 while writing.
    [[nodiscard]] unsigned GetChildCountOfReadMark() const;

private:
    /// A mark begun and not yet ended.
    struct OpenMark {
        unsigned offset;
        unsigned childCount;
    };

    bool WriteBytes(const void* data, unsigned size);
    void Index();
    /// Reads the header of the mark at `offset`, which must end by `end`, into a new index entry under `parent`.
    ChunkRndAccess* IndexMark(std::uint64_t offset, std::uint64_t end, ChunkRndAccess* parent);
    [[noreturn]] static void BadFormat();
    [[nodiscard]] ChunkRndAccess* FindChild(const com::zustring& name) const;
    bool Enter(ChunkRndAccess* mark);

    ChunkRndAccess* current_ = nullptr;
    ZuFile* file_;
    bool writing_;
    std::deque<ChunkRndAccess> index_;
    std::vector<OpenMark> open_;
};
