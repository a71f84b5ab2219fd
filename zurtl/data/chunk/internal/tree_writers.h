#pragma once

#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/internal/output_block.h>

#include <string>
#include <string_view>

namespace rtl::chunk_detail {

/// The node or item whose attribute a writer speaks of in a warning.
struct Owner {
    const ZuChunkNode* node = nullptr;
    const ZuChunkItem* item = nullptr;

    [[nodiscard]] com::zustring Path() const { return item ? item->GetFullPath() : node->GetFullPath(); }
};

/// Writes a chunk in the text form: a header of comment lines, then the top node; the full form adds layout and
/// the editing attributes. Names that would read back as something else are quoted, and characters that the form
/// cannot hold are left out after a warning, so that what is written loads as the tree it came from.
class TextWriter {
public:
    TextWriter(ZuChunk& chunk, ZuFile& file);
    void Write();

private:
    void WriteHeader(ZuFile& file);
    void WriteNode(const ZuChunkNode* node, int level);
    void WriteItem(const ZuChunkItem* item, int level);
    void StartLine(int level);
    void Indent(int level);
    void WriteName(const com::zustring& name, Owner owner);
    void WriteQuoted(std::string_view text);
    void WriteBrowsType(const com::zustring& browsType, Owner owner);
    void WriteAccess(ZuChunkBrowsAccess access, ZuChunkBrowsAccess usual, Owner owner);
    void WriteComment(const ZuBrowsComment& comment, Owner owner);
    void WriteValue(const ZuChunkItem* item, Owner owner);
    void WriteRange(const ZuChunkItem* item);
    void PutInteger(std::int64_t value);
    void PutReal(float value);

    ZuChunk& chunk_;
    OutputBlock out_;
    bool full_;
};

/// Writes a chunk in the binary form: tagged records, names and texts ended by a zero byte, numbers as they lie in
/// memory, so that values come back exactly.
class BinaryWriter {
public:
    BinaryWriter(ZuChunk& chunk, ZuFile& file);
    void Write();

private:
    void WriteNode(const ZuChunkNode* node, int depth);
    void WriteItem(const ZuChunkItem* item);
    void WriteComment(const ZuBrowsComment& comment, Owner owner);
    void WriteText(const com::zustring& text, const char* what, Owner owner);
    void WriteText(std::string_view text);
    template <typename T>
    void WriteValue(T value) {
        out_.Put(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void WriteAccess(ZuChunkBrowsAccess access, ZuChunkBrowsAccess usual, Owner owner);
    void WriteRangeAndStep(const ZuChunkItem* item);

    ZuChunk& chunk_;
    OutputBlock out_;
    bool full_;
};

} // namespace rtl::chunk_detail
