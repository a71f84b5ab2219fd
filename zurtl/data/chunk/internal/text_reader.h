#pragma once

#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/internal/byte_window.h>
#include <zurtl/data/chunk/internal/tree_builder.h>

#include <array>
#include <string>
#include <string_view>

namespace rtl::chunk_detail {

/// Reads the text form of a chunk file into an emptied chunk. Raises `ZuChunkException` after the syntax-error
/// warning, and the file errors of the read-ahead reader (`endOfFile` for a file cut short).
class TextReader {
public:
    TextReader(ZuChunk& chunk, FileBufferizator& reader);
    void Read();

    /// The bytes at which a token of one kind ends.
    using Delimiters = std::array<bool, 256>;

private:
    [[noreturn]] void ThrowBadFileFormat();
    void Expect(char c);
    /// Skips blanks (bytes 1 to 32), '#' comments and "//" comments, counting line feeds; the end of the file ends
    /// it quietly.
    void SkipBlanks();
    /// A token up to one of `delimiters`, which stays unread; a zero byte ends it too and is taken. With
    /// `dropReturns`, carriage returns are left out. Valid until the next read.
    std::string_view ReadToken(const Delimiters& delimiters, bool dropReturns);
    std::string_view ReadAcross(const char* start, const Delimiters& delimiters, bool dropReturns);
    /// The text between double quotes, the opening one next; `\"` and `\\` are escapes.
    std::string_view ReadQuoted();
    std::string_view ReadQuotedAcross(const char* start);
    std::string_view ReadName(bool& quoted);

    void ReadTopNode();
    void ReadBody();
    void ReadChildHeader(std::string_view name, bool timeMark, bool listMark);
    void ReadItem(ZuChunkItemType type);
    com::zustring ReadBrowsType();
    ZuChunkBrowsAccess ReadBrowsAccess();
    void ReadBrowsRange(ZuChunkItem* item, ZuChunkItemType type);
    void ReadComment(ZuBrowsComment& comment);
    template <typename T>
    T ReadNumberToken();

    ZuChunk& chunk_;
    FileBufferizator& reader_;
    ByteWindow in_;
    TreeBuilder builder_;
    std::string scratch_;
    std::string rangeTokens_[3];
    ZuBrowsComment discarded_;
};

} // namespace rtl::chunk_detail
