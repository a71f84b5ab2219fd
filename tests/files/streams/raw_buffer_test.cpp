/*
 * Drives a buffered file through a manager that counts open files and writes and can run out of
 * room after a set number of bytes, and checks a growing memory block on its own. A request names
 * the manager, file and mode, a buffer is built on it, and the results are compared with the
 * file's real content. Written bytes can wait in the buffer's window, so the test that reads its
 * output back ends the buffer's scope first.
 */
#include <tests/support/disk_files.h>
#include <zurtl/files/streams/mem_raw_buffer.h>
#include <zurtl/files/streams/raw_buffer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// The i / 251 term breaks the 256-byte repeat of i * 7: bytes 0 and 256 come out as 0 and 1, so
// data shifted by 256 or 4,096 bytes does not pass as right.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

class RawBufferFiles : public zurtl_test::ScratchDiskTest {
protected:
    io::FileOpenStruct Reading(const char* name) {
        return {&disk_, name, io::StreamModes::kRead, 0, io::kOpenExisting};
    }
    io::FileOpenStruct Writing(const char* name) {
        return {&disk_, name, io::StreamModes::kWrite, 0, io::kCreateAlways};
    }
};

} // namespace

TEST_F(RawBufferFiles, OneLargeWriteReachesTheFileWhole) {
    const std::string bytes = Pattern(10'000);
    {
        const io::FileOpenStruct request = Writing("out.bin");
        io::RawBuffer buffer(&request);
        EXPECT_EQ(buffer.Write(bytes.data(), 10'000), 10'000u);
        EXPECT_EQ(buffer.Position(), 10'000u);
    }
    EXPECT_EQ(zurtl_test::ReadWholeFile("out.bin"), bytes);
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(RawBufferFiles, SmallReadsDeliverEveryByteInOrder) {
    const std::string bytes = Pattern(5'000);
    zurtl_test::WriteWholeFile("in.bin", bytes);
    const io::FileOpenStruct request = Reading("in.bin");
    io::RawBuffer buffer(&request);
    std::string got;
    char four[4];
    // 1,250 reads of 4 use up the 5,000 bytes exactly, so the read after the loop finds nothing
    // and gives 0.
    for (int i = 0; i < 1'250; ++i) {
        ASSERT_EQ(buffer.Read(four, 4), 4u) << i;
        got.append(four, 4);
    }
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(buffer.Read(four, 4), 0u);
    EXPECT_TRUE(buffer.IsAtEnd());
}

TEST_F(RawBufferFiles, LargeReadsGoStraightToTheFile) {
    const std::string bytes = Pattern(20'000);
    zurtl_test::WriteWholeFile("in.bin", bytes);
    const io::FileOpenStruct request = Reading("in.bin");
    io::RawBuffer buffer(&request);
    std::string got(9'000, '\0');
    EXPECT_EQ(buffer.Read(got.data(), 3), 3u); // the window holds the next bytes now
    EXPECT_EQ(buffer.Read(got.data() + 3, 8'997), 8'997u);
    EXPECT_EQ(got, bytes.substr(0, 9'000));
    EXPECT_EQ(buffer.Position(), 9'000u);
    char next;
    buffer.Read(&next, 1);
    EXPECT_EQ(next, bytes[9'000]);
    std::string rest(11'000, '\0');
    // 9,001 of the 20,000 bytes are gone by now, so a request for 11,000 gets the 10,999 left.
    EXPECT_EQ(buffer.Read(rest.data(), 11'000), 10'999u);
    EXPECT_TRUE(buffer.IsAtEnd());
}

TEST_F(RawBufferFiles, SeeksMoveTheWindowOrRefuse) {
    zurtl_test::WriteWholeFile("in.bin", Pattern(100));
    const io::FileOpenStruct request = Reading("in.bin");
    io::RawBuffer buffer(&request);
    EXPECT_EQ(buffer.Seek(0, 2), 100u);
    EXPECT_TRUE(buffer.IsAtEnd());
    // 7 is refused as an origin and the position stays at 100, from which the step of -90 then
    // leads to 10.
    EXPECT_EQ(buffer.Seek(5, 7), io::RawBuffer::kFailed);
    EXPECT_EQ(buffer.Position(), 100u);
    EXPECT_EQ(buffer.Seek(-90, 1), 10u);
    EXPECT_FALSE(buffer.IsAtEnd());
    // 10 - 11 lies before the start. The read that follows still gives byte 10, so the refusal
    // moved nothing.
    EXPECT_EQ(buffer.Seek(-11, 1), io::RawBuffer::kFailed);
    char c;
    buffer.Read(&c, 1);
    EXPECT_EQ(c, Pattern(100)[10]);
}

TEST_F(RawBufferFiles, PuttingBackNeverWritesTheFile) {
    const std::string bytes = Pattern(5'000);
    zurtl_test::WriteWholeFile("in.bin", bytes);
    {
        const io::FileOpenStruct request = Reading("in.bin");
        io::RawBuffer buffer(&request);
        EXPECT_EQ(buffer.PutBack('x'), -1); // nothing before the start
        char ten[10];
        buffer.Read(ten, 10);
        EXPECT_EQ(buffer.PutBack('w'), 'w');
        buffer.Read(ten, 1);
        EXPECT_EQ(ten[0], 'w');
        buffer.Seek(100, 0); // an empty window: putting back reaches into the file
        EXPECT_EQ(buffer.PutBack('y'), 'y');
        // -1 steps back without replacing a byte: the position goes from 99 to 98 and the file's
        // own byte there is returned. The read of two then gives that byte and the 'y' put at 99.
        EXPECT_EQ(buffer.PutBack(-1), static_cast<unsigned char>(bytes[98]));
        char two[2];
        buffer.Read(two, 2);
        EXPECT_EQ(std::string(two, 2), std::string(1, bytes[98]) + "y");
    }
    EXPECT_EQ(disk_.BaseFileWrites(), 0);
    EXPECT_EQ(zurtl_test::ReadWholeFile("in.bin"), bytes);
}

TEST_F(RawBufferFiles, AShortWriteBackShowsInEveryLaterWrite) {
    disk_.FailWritesAfter(10'000);
    const io::FileOpenStruct request = Writing("short.bin");
    io::RawBuffer buffer(&request);
    const std::string bytes = Pattern(12'000);
    // Two windows go back whole; the third finds room for only 1,812 bytes.
    EXPECT_EQ(buffer.Write(bytes.data(), 8'188), 8'188u);
    EXPECT_TRUE(buffer.Sync());
    // The 3,000 bytes fit in the empty 4,094-byte window and leave 1,094 free, which is all the
    // next write can place before the full window has to go back.
    EXPECT_EQ(buffer.Write(bytes.data(), 3'000), 3'000u);
    EXPECT_EQ(buffer.Write(bytes.data(), 2'000), 1'094u); // the window restarts: the write-back comes up short
    EXPECT_FALSE(buffer.Sync());
    EXPECT_EQ(buffer.Put('x'), -1);
}

TEST(MemRawBuffer, ReservesExactlyFirstAndTwiceTheNeedLater) {
    io::MemRawBuffer block;
    ASSERT_TRUE(block.Reserve(100));
    EXPECT_EQ(block.Capacity(), 100u);
    EXPECT_EQ(block.Write("abc", 3), 3u);
    ASSERT_TRUE(block.Reserve(150));
    // Growth takes twice the need, 2 * 150, not twice the old capacity, and keeps the bytes
    // already written.
    EXPECT_EQ(block.Capacity(), 300u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.Data()), block.Size()), "abc");
    EXPECT_FALSE(block.Reserve(1ull << 32));

    block.SetReading(true);
    char got[5] = {};
    EXPECT_EQ(block.Read(got, 5), 3u);
    EXPECT_EQ(block.Position(), 3u);
}
