/*
 * Exercises text writing, token reading and one-character look-ahead on files held in memory.
 * Writing cases fill a ZuMemStream and compare the bytes that Contents takes out of it; reading
 * cases walk through a ZuStringFile, where each call depends on the position and look-ahead left
 * by the one before.
 */
#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/string_file.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned kBinary = 0x0;
constexpr unsigned kText = ZuFile::kTextMode;

// Takes the buffer away from the stream and frees it, so it comes last in a case. The length comes
// from the stream, which keeps zeros inside the data.
std::string Contents(ZuMemStream& stream) {
    unsigned size = 0;
    char* data = static_cast<char*>(stream.DetachData(&size));
    std::string text(data, size);
    delete[] data;
    return text;
}

} // namespace

TEST(File, TerminatedTextsGetTheirZeroOnlyInBinaryFiles) {
    ZuMemStream binary(kBinary, nullptr, 0, false, 0);
    EXPECT_EQ(binary.Write("ab"), 3u);
    EXPECT_EQ(Contents(binary), std::string("ab\0", 3));

    ZuMemStream text(kText, nullptr, 0, false, 0);
    EXPECT_EQ(text.Write(com::zustring("ab")), 2u);
    EXPECT_EQ(Contents(text), "ab");
}

TEST(File, TranslatedTextEscapesQuotesAndBackslashes) {
    ZuMemStream text(kText, nullptr, 0, false, 0);
    // The source has 14 characters, and two quotes and one backslash gain a backslash each: 14 + 3
    // = 17.
    EXPECT_EQ(text.WriteTranslated(R"(say "hi" \ bye)"), 17u);
    EXPECT_EQ(Contents(text), R"(say \"hi\" \\ bye)");

    // In a binary file each escaped pair is a terminated text.
    ZuMemStream binary(kBinary, nullptr, 0, false, 0);
    binary.WriteTranslated("a\"b");
    EXPECT_EQ(Contents(binary), std::string("a\\\"\0b", 5));
}

TEST(File, TokensStopAtDelimitersWhichStayAsLookAhead) {
    ZuStringFile file("first second");
    com::zustring token;
    EXPECT_EQ(file.Read(token, " \t"), 1u);
    EXPECT_EQ(token, "first");
    file.Read(token, " \t");
    EXPECT_EQ(token, ""); // the blank is met first
    file.SkipDelimiters(" \t");
    file.Read(token, " \t");
    EXPECT_EQ(token, "second"); // the end of the text ends it

    const char withZero[] = "ab\0cd";
    // Built from two pointers, as a plain C string would end at the zero and lose "cd".
    ZuStringFile zero(com::zustring(withZero, withZero + 5));
    zero.Read(token, nullptr);
    EXPECT_EQ(token, "ab");
}

TEST(File, LongTokensSpanSeveralPieces) {
    const std::string text(600, 'x');
    ZuStringFile file(text.c_str());
    com::zustring token;
    file.Read(token, nullptr);
    EXPECT_EQ(std::string(token.c_str()), text);
}

TEST(File, OnlyOneByteReadsDeliverTheLookAhead) {
    ZuStringFile file("abcdef");
    char c = 0;
    EXPECT_EQ(file.LookChar(c), 1u);
    EXPECT_EQ(c, 'a');
    char again = 0;
    file.Read(&again, 1, 1);
    EXPECT_EQ(again, 'a');

    file.LookChar(c); // 'b', and the position is past it
    char four[4] = {};
    // The read starts at the file's position, 2, so the 'b' looked at before is not delivered.
    file.Read(four, 1, 4);
    EXPECT_EQ(std::string(four, 4), "cdef");

    file.Close();
    // On a closed file looking reports zero characters, while reading a token raises.
    EXPECT_EQ(file.LookChar(c), 0u);
    com::zustring token;
    EXPECT_THROW(file.Read(token, " "), readError);
}
