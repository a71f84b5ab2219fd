/*
 * Exercises a reader that fetches a file one window at a time, with windows of 3 or 4 bytes in the
 * tests where refills matter. Each test prepares a file with known content, then compares the
 * bytes, positions and open-file counts that reading and seeking produce. A reader made from a
 * name opens and closes the file itself, while one made from a file object leaves that object to
 * its caller.
 */
#include <tests/support/disk_files.h>
#include <zurtl/core/referenced.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/read_ahead_reader.h>
#include <zurtl/files/string_file.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class ReadAhead : public zurtl_test::ScratchDiskTest {};

} // namespace

TEST_F(ReadAhead, TheWindowIsNeverLargerThanTheFile) {
    zurtl_test::WriteWholeFile("ten.txt", "0123456789");
    {
        // The requested window of 100,000 bytes shrinks to the file's 10, so end minus cursor is
        // 10.
        rtl::FileBufferizator reader("ten.txt", &disk_, 100'000);
        EXPECT_EQ(reader.GetEnd() - reader.GetCursor(), 10);
        char bytes[10];
        EXPECT_EQ(reader.Read(bytes, 2, 5), 10);
        EXPECT_EQ(std::string(bytes, 10), "0123456789");
        // A request for zero bytes at the end is no error, while a request for one byte there
        // throws.
        EXPECT_EQ(reader.Read(bytes, 0, 5), 0);
        EXPECT_THROW(reader.Read(bytes, 1, 1), endOfFile);
        // Still usable: a seek moves it back into the file.
        EXPECT_EQ(reader.Seek(0, ZuFile::kFromBegin), 0);
        EXPECT_EQ(reader.Tell(), 0);
        EXPECT_EQ(reader.GetName(), "ten.txt");
    }
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(ReadAhead, AnEmptyFileLeavesNothingOpen) {
    zurtl_test::WriteWholeFile("empty.txt", "");
    EXPECT_THROW(rtl::FileBufferizator("empty.txt", &disk_, 100), endOfFile);
    EXPECT_THROW(rtl::FileBufferizator("missing.txt", &disk_, 100), fileNotFound);
    // The empty file was opened once and has to be closed again although the constructor threw;
    // the missing one was never opened.
    EXPECT_EQ(disk_.OpenedFiles(), 1);
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(ReadAhead, SeeksInsideAndOutsideTheWindow) {
    zurtl_test::WriteWholeFile("abc.txt", "abcdefghijklmnop");
    rtl::FileBufferizator reader("abc.txt", &disk_, 4);
    char c = 0;
    char bytes[4];
    reader.Read(bytes, 1, 4); // "abcd"; the next read refills
    reader.Read(&c, 1, 1);
    EXPECT_EQ(c, 'e');
    EXPECT_EQ(reader.Seek(-1, ZuFile::kFromCurrent), 4); // leaves the window: the file's position
    reader.Read(&c, 1, 1);
    EXPECT_EQ(c, 'e');
    reader.Read(bytes, 1, 2); // "fg": the third byte of the window "efgh"
    // Position 7 minus 5 is 2, which lies before the window starting at 4, so the file's position
    // comes back.
    EXPECT_EQ(reader.Seek(-5, ZuFile::kFromCurrent), 2);
    reader.Read(&c, 1, 1);
    EXPECT_EQ(c, 'c');
    reader.Read(&c, 1, 1);
    EXPECT_EQ(reader.Seek(-1, ZuFile::kFromCurrent), -1); // inside the window: only the cursor moves
    reader.Read(&c, 1, 1);
    EXPECT_EQ(c, 'd');
    EXPECT_EQ(reader.Tell(), 4);
    EXPECT_EQ(reader.Seek(-2, ZuFile::kFromEnd), 14);
    reader.Read(&c, 1, 1);
    EXPECT_EQ(c, 'o');
    EXPECT_THROW(reader.Seek(0, ZuFile::kFromEnd), endOfFile);
}

TEST_F(ReadAhead, WordsAreLowByteFirstAcrossWindows) {
    zurtl_test::WriteWholeFile("words.bin", std::string("\x34\x12\x78\x56\xBC\x9A", 6));
    rtl::FileBufferizator reader("words.bin", &disk_, 3);
    EXPECT_EQ(reader.GetWord(), 0x1234);
    EXPECT_EQ(reader.GetWord(), 0x5678); // straddles the first and second window
    EXPECT_EQ(reader.GetWord(), 0x9ABC);
}

TEST_F(ReadAhead, ACallersFileStaysTheCallers) {
    ZuStringFile file("text for the caller");
    {
        rtl::FileBufferizator reader(&file, 4);
        EXPECT_FALSE(reader.IsBinary());
        char four[4];
        reader.Read(four, 1, 4);
    }
    EXPECT_EQ(file.GetRefCount(), 0);
    char c = 0;
    // The reader took one window of 4 bytes from the shared file, so the caller goes on at index
    // 4, the space after "text".
    file.Read(&c, 1, 1);
    EXPECT_EQ(c, ' ');
}
