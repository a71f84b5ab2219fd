#pragma once

#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/internal/byte_window.h>
#include <zurtl/data/chunk/internal/tree_builder.h>

#include <string>
#include <string_view>

namespace rtl::chunk_detail {

/// Reads the binary form of a chunk file into an emptied chunk. Raises `ZuChunkException` after the syntax-error
/// warning, and `endOfFile` for a file cut short.
class BinaryReader {
public:
    BinaryReader(ZuChunk& chunk, FileBufferizator& reader);
    void Read();

private:
    [[noreturn]] void ThrowBadFileFormat();
    void Expect(char tag);
    /// Takes the next byte when it is `tag`.
    bool Optional(char tag);
    /// The characters up to a zero byte, which is taken. Valid until the next read.
    std::string_view ReadText();
    ZuChunkBrowsAccess ReadAccess();
    template <typename T>
    T ReadValue() {
        T value;
        in_.Read(&value, sizeof value);
        return value;
    }
    void ReadHeaderParts(ZuChunkNode* node);
    void ReadBody();
    void ReadChild();
    void ReadItem(ZuChunkItemType type);
    template <typename T>
    void ReadRangeAndStep(ZuChunkItem* item, bool hasStep);

    ZuChunk& chunk_;
    FileBufferizator& reader_;
    ByteWindow in_;
    TreeBuilder builder_;
    std::string scratch_;
    ZuBrowsComment discarded_;
};

} // namespace rtl::chunk_detail
