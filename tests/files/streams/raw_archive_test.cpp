/*
 * Checks binary archives that keep their data in a file or in memory. A file archive starts with a
 * header of 32 bytes, which is written on opening for output and verified on opening for input;
 * values, strings with a length in front and check point bytes follow. Strings and check points
 * have to be read in the order in which they were written. An archive normally throws on an error,
 * while a quiet one records it in its state and returns, and the tests cover both.
 */
#include <tests/files/write_budgets.h>
#include <tests/support/disk_files.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/streams/raw_archive.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using FileArchive = io::RawArchiveBase<io::RawBuffer>;
using MemoryArchive = io::RawArchiveBase<io::MemRawBuffer>;

constexpr unsigned kRead = io::StreamModes::kRead;
constexpr unsigned kWrite = io::StreamModes::kWrite;

// The header is 32 bytes: "bar ", four bytes holding the number 1 with the low byte first, and 24
// bytes supplied by the creator.
const std::string kHeader = std::string("bar \x01\0\0\0", 8) + std::string(24, 'd');

// The text of whatever file error `raise` throws.
template <typename Error, typename Raise>
std::string RaisedText(Raise raise) {
    // Only the given error type and those derived from it are caught, so an error of another type
    // still fails the test.
    try {
        raise();
    } catch (const Error& error) { return error.what(); }
    return "nothing raised";
}

class RawArchives : public zurtl_test::ScratchDiskTest {
protected:
    // The first eight bytes are placeholders that opening for writing overwrites in this very
    // array. The literal's terminating zero lands in the last byte.
    char descriptor_[32] = "12345678ddddddddddddddddddddddd";
};

} // namespace

TEST_F(RawArchives, WritingStartsWithTheHeaderAndTheCreatorsBytes) {
    descriptor_[31] = 'd';
    {
        // The disposition asks for an existing file, yet opening for writing creates the file and
        // adds kTruncate to the mode.
        io::RawArchive archive(descriptor_, &disk_, "out.bar", kWrite, 0, io::kOpenExisting);
        EXPECT_EQ(archive.GetMode(), kWrite | io::StreamModes::kTruncate);
        const std::uint32_t value = 0x11223344;
        archive.Write(&value, sizeof value);
        archive.WriteString("");
        archive.WriteString("hi");
        PackCheckPoint(archive, 0x1F, "");
    }
    EXPECT_EQ(std::memcmp(descriptor_, "bar \x01\0\0\0", 8), 0);
    // After the header come 15 bytes: the value with its low byte first, a length of 0, a length
    // of 2 with "hi", and the check byte.
    EXPECT_EQ(zurtl_test::ReadWholeFile("out.bar"),
              kHeader + std::string("\x44\x33\x22\x11\0\0\0\0\x02\0\0\0hi\x1F", 15));
    EXPECT_EQ(disk_.OpenFiles(), 0);

    // Asked for both directions, the archive chooses reading, which needs no descriptor.
    io::RawArchive archive(nullptr, &disk_, "out.bar", kRead | kWrite, 0, io::kDispositionFromMode);
    EXPECT_EQ(archive.GetMode(), kRead);
    std::uint32_t value = 0;
    archive.Read(&value, sizeof value);
    EXPECT_EQ(value, 0x11223344u);
    // The old content shows that reading an empty string really clears the target instead of
    // skipping it.
    com::zustring text = "untouched";
    archive.ReadString(text);
    EXPECT_EQ(text, "");
    archive.ReadString(text);
    EXPECT_EQ(text, "hi");
    PackCheckPoint(archive, 0x1F, "");
    EXPECT_EQ(archive.GetState(), FileArchive::kOpen);
}

TEST_F(RawArchives, ShortAndWrongHeadersAreTold) {
    zurtl_test::WriteWholeFile("short.bar", "bar \x01");
    // The file ends after 5 of the 32 header bytes, which is the position in the message.
    EXPECT_EQ(RaisedText<readError>([&] { io::RawArchive(nullptr, &disk_, "short.bar", kRead, 0, 0); }),
              "readError 'short.bar - amount of read bytes not equal to requested (current position = 0x5)'");
    // This header has its full length but carries a 2 where a 1 is expected, so the error comes
    // after all 0x20 bytes are read.
    zurtl_test::WriteWholeFile("v2.bar", std::string("bar \x02\0\0\0", 8) + std::string(24, 'x'));
    EXPECT_EQ(RaisedText<FileArchive::BadArchive>([&] { io::RawArchive(nullptr, &disk_, "v2.bar", kRead, 0, 0); }),
              "BadArchive 'v2.bar - bad archive header (current position = 0x20)'");
    EXPECT_THROW(io::RawArchive(nullptr, &disk_, "missing.bar", kRead, 0, 0), fileNotFound);
    EXPECT_EQ(disk_.OpenFiles(), 0);

    // A quiet archive only records what went wrong: a short header is a read error and a bad header too.
    const struct {
        const char* name;
        unsigned state;
    } cases[] = {
        {"short.bar", FileArchive::kOpen | FileArchive::kUnusable | FileArchive::kError},
        {"v2.bar", FileArchive::kOpen | FileArchive::kUnusable},
        {"missing.bar", FileArchive::kUnusable | FileArchive::kError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        io::RawArchive quiet;
        // Set before Open, because it is the opening that fails here and would otherwise throw.
        quiet.SetState(FileArchive::kQuiet);
        quiet.Open(nullptr, io::FileOpenStruct{&disk_, c.name, kRead, 0, 0});
        EXPECT_EQ(quiet.GetState(), c.state | FileArchive::kQuiet);
    }
}

TEST_F(RawArchives, StringLengthsAreCheckedBeforeAnythingIsHeld) {
    // Writes a valid header, then the length with its low byte first, then three bytes of text,
    // whatever the length claims.
    const auto withLength = [&](std::uint32_t length) {
        std::string bytes = kHeader;
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(length >> (8 * i));
        zurtl_test::WriteWholeFile("strings.bar", bytes + "abc");
    };
    const struct {
        std::uint32_t length;
        const char* text;
    } cases[] = {
        {500'000'001, "ArchiveSizeError 'strings.bar (current position = 0x24)'"},
        {500'000'000,
         "readError 'strings.bar - amount of read bytes not equal to requested (current position = 0x24)'"},
        {4, "readError 'strings.bar - amount of read bytes not equal to requested (current position = 0x24)'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        withLength(c.length);
        io::RawArchive archive(nullptr, &disk_, "strings.bar", kRead, 0, 0);
        com::zustring text = "kept";
        EXPECT_EQ(RaisedText<ZuFileException>([&] { archive.ReadString(text); }), c.text);
        EXPECT_EQ(text, "kept");
    }
    withLength(3);
    io::RawArchive archive(nullptr, &disk_, "strings.bar", kRead, 0, 0);
    com::zustring text;
    archive.ReadString(text);
    EXPECT_EQ(text, "abc");
}

TEST_F(RawArchives, ACheckPointNamesBothBytes) {
    // The check byte follows the 32 header bytes, so the position after reading it is 33, or 0x21.
    // With an empty text the message is made from the two bytes.
    zurtl_test::WriteWholeFile("check.bar", kHeader + "A");
    io::RawArchive archive(nullptr, &disk_, "check.bar", kRead, 0, 0);
    EXPECT_EQ(RaisedText<FileArchive::ArchiveFormatError>([&] { PackCheckPoint(archive, 'B', ""); }),
              "ArchiveFormatError 'check.bar - check point failed: 'B' expected, 'A' has been read (current position "
              "= 0x21)'");
    EXPECT_EQ(archive.GetState(), FileArchive::kOpen | FileArchive::kError);
}

TEST_F(RawArchives, FlushReportsAFullDisk) {
    io::RawArchive archive(descriptor_, &disk_, "/dev/full", kWrite, 0, io::kCreateAlways);
    const std::uint32_t value = 7;
    archive.Write(&value, sizeof value); // still in the window
    EXPECT_THROW(archive.Flush(), writeError);
    EXPECT_EQ(archive.GetState(), FileArchive::kOpen | FileArchive::kError);

    // With kQuiet added, the same failure comes back as false instead of an exception.
    archive.SetState(archive.GetState() | FileArchive::kQuiet);
    EXPECT_FALSE(archive.Flush());
}

TEST_F(RawArchives, AFullDiskAtAnyByteIsReported) {
    // Longer than the buffer's window, so that some failures come while writing and others when flushing.
    const std::string text(5'000, 't');
    const std::uint32_t value = 0x11223344;
    // The creator's 24 bytes are taken from descriptor_ itself, since here the last of them is
    // zero. The text's length, 5,000, is 0x1388 and is stored as 88 13 00 00.
    const std::string document = std::string("bar \x01\0\0\0", 8) + std::string(descriptor_ + 8, 24) +
                                 std::string("\x44\x33\x22\x11\x88\x13\0\0", 8) + text + "\x1F";
    // A failure may arrive as an exception from any of the calls or as false from Flush, and both
    // count as reported. Flush comes last, so that the bytes still in the window are tried before
    // the result is given.
    const auto save = [&] {
        try {
            io::RawArchive archive(descriptor_, &disk_, "doc.bar", kWrite, 0, io::kCreateAlways);
            archive.Write(&value, sizeof value);
            archive.WriteString(text.c_str());
            PackCheckPoint(archive, 0x1F, "");
            return !archive.Flush();
        } catch (const writeError&) { return true; }
    };
    // As the archive writes into the file directly, the content is compared just when no failure
    // was reported.
    const auto intact = [&](bool failed) { return failed || zurtl_test::ReadWholeFile("doc.bar") == document; };
    EXPECT_EQ(zurtl_test::BudgetsHandledWrongly(disk_, static_cast<unsigned>(document.size()), save, intact),
              std::vector<unsigned>{});
}

TEST(MemArchive, ReadsBackWhatWasWritten) {
    io::MemArchive out;
    EXPECT_TRUE(out.IsWriting());
    const double value = 2.5;
    out.Write(&value, sizeof value);
    out.WriteString("name");
    // The same call writes the byte in an archive that is writing and compares it in one that is
    // reading, so both sides can share one sequence of calls.
    io::MemArchive::CheckPoint(out, 0xA8, "");

    io::MemArchive in(out.GetBuffer()->Data(), out.GetBuffer()->Size());
    double got = 0;
    in.Read(&got, sizeof got);
    EXPECT_EQ(got, 2.5);
    com::zustring text;
    in.ReadString(text);
    EXPECT_EQ(text, "name");
    io::MemArchive::CheckPoint(in, 0xA8, "");
    EXPECT_EQ(in.GetState(), MemoryArchive::kOpen);
}

TEST(MemArchive, ShortReadsAndFailedCheckPointsAreTold) {
    io::MemArchive in("abc", 3);
    char four[4] = {};
    // The three bytes that exist are delivered before the error is raised, so the position is 3.
    // An archive in memory has no name, and the message starts with nothing in its place.
    EXPECT_EQ(RaisedText<readError>([&] { in.Read(four, 4); }),
              "readError ' - amount of read bytes not equal to requested (current position = 0x3)'");
    EXPECT_EQ(std::string(four, 3), "abc");

    // A text passed to the check point replaces the message about the two bytes.
    io::MemArchive again("Q", 1);
    EXPECT_EQ(
        RaisedText<MemoryArchive::ArchiveFormatError>([&] { io::MemArchive::CheckPoint(again, 'R', "timer record"); }),
        "ArchiveFormatError ' - timer record (current position = 0x1)'");

    io::MemArchive quiet("ab", 2);
    quiet.SetState(quiet.GetState() | MemoryArchive::kQuiet);
    // The quiet archive returns the short count, 2 of 4, and sets kError, so the caller has to
    // look at one of them.
    EXPECT_EQ(quiet.Read(four, 4), 2u);
    EXPECT_EQ(quiet.GetState(), MemoryArchive::kOpen | MemoryArchive::kError | MemoryArchive::kQuiet);
}
