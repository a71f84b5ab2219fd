/*
 * Saves and loads files through a stream and checks how failures come out: as exceptions by
 * default, or as state bits once the stream is set quiet. Written bytes wait in a window, so a
 * full disk can show as late as Close, and a save is judged only after that call. One stream
 * object may be opened again after a close or an error.
 */
#include <tests/files/write_budgets.h>
#include <tests/support/disk_files.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/streams/stream.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Streams : public zurtl_test::ScratchDiskTest {};

} // namespace

TEST_F(Streams, WritingCreatesTheFileWhateverTheDisposition) {
    // The temporary closes at the end of this statement, so the old content is on disk before the
    // stream opens the file.
    std::ofstream("old.bin") << "old content";
    io::FileStream stream;
    stream.Open("old.bin", io::StreamModes::kWrite, 0, io::kOpenExisting); // the disk: no manager is set
    EXPECT_EQ(stream.GetRequest().mode, io::StreamModes::kWrite | io::StreamModes::kTruncate);
    const std::string block(10'000, 'b');
    EXPECT_EQ(stream.LongWrite(block.data(), 10'000), 10'000u);
    stream.Close();
    EXPECT_EQ(stream.GetState(), 0u);
    EXPECT_EQ(zurtl_test::ReadWholeFile("old.bin"), block);

    stream.Open("old.bin", io::StreamModes::kRead, 0, io::kOpenExisting);
    std::string back(10'000, '\0');
    EXPECT_EQ(stream.LongRead(back.data(), 10'000), 10'000u);
    EXPECT_EQ(back, block);
}

TEST_F(Streams, AShortReadNamesThePosition) {
    std::ofstream("six.bin") << "123456";
    io::FileStream stream;
    stream.Open(io::FileOpenStruct{&disk_, "six.bin", io::StreamModes::kRead, 0, 0});
    char ten[10];
    try {
        stream.LongRead(ten, 10);
        FAIL() << "nothing raised";
    } catch (const readError& error) {
        EXPECT_STREQ(error.what(), "readError 'six.bin - amount of read bytes not equal to requested "
                                   "(current position = 0x6)'");
    }
    EXPECT_EQ(stream.GetState(), io::Stream::kOpen | io::Stream::kError);

    io::FileStream missing;
    // Set before Open, so that the missing file ends up in the state bits instead of an exception
    // and the read after it gives 0.
    missing.SetState(io::Stream::kQuiet);
    missing.Open(io::FileOpenStruct{&disk_, "missing.bin", io::StreamModes::kRead, 0, 0});
    EXPECT_EQ(missing.GetState(), io::Stream::kQuiet | io::Stream::kUnusable | io::Stream::kError);
    EXPECT_EQ(missing.LongRead(ten, 1), 0u);
    // The stream still holds six.bin here. The failed open lets that file go too, so the count
    // below is 0 while both streams are alive.
    EXPECT_THROW(stream.Open(io::FileOpenStruct{&disk_, "missing.bin", io::StreamModes::kRead, 0, 0}), fileNotFound);
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(Streams, AFullDiskIsTold) {
    io::FileStream stream;
    stream.Open(io::FileOpenStruct{&disk_, "/dev/full", io::StreamModes::kWrite, 0, 0});
    const std::string block(5'000, 'x'); // the first window is written while writing
    EXPECT_THROW(stream.LongWrite(block.data(), 5'000), writeError);

    stream.Open(io::FileOpenStruct{&disk_, "/dev/full", io::StreamModes::kWrite, 0, 0});
    // Four bytes fit in the window, so this write succeeds and Close is the first to meet the full
    // device.
    stream.LongWrite("tail", 4);
    EXPECT_THROW(stream.Close(), writeError);
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(Streams, AFullDiskAtAnyByteIsTold) {
    const std::string header = "head", block(5'000, 'b'); // the block fills more than a window
    const auto save = [&] {
        io::FileStream stream;
        try {
            stream.Open(io::FileOpenStruct{&disk_, "doc.bin", io::StreamModes::kWrite, 0, 0});
            stream.LongWrite(header.data(), static_cast<unsigned>(header.size()));
            stream.LongWrite(block.data(), static_cast<unsigned>(block.size()));
            // Close belongs inside the try: with a budget of 5,003 for the 5,004 bytes, the last
            // write-back, and with it the error, comes here.
            stream.Close();
        } catch (const writeError&) { return true; }
        return false;
    };
    // The save overwrites doc.bin in place, so its content is checked only when no failure was
    // reported.
    const auto intact = [&](bool failed) { return failed || zurtl_test::ReadWholeFile("doc.bin") == header + block; };
    EXPECT_EQ(
        zurtl_test::BudgetsHandledWrongly(disk_, static_cast<unsigned>(header.size() + block.size()), save, intact),
        std::vector<unsigned>{});
}

TEST_F(Streams, MovingAWritingBufferWritesItsPendingBytesFirst) {
    {
        io::FileStream stream;
        stream.Open(io::FileOpenStruct{&disk_, "moved.bin", io::StreamModes::kWrite, 0, 0});
        stream.LongWrite("abc", 3);
        EXPECT_EQ(stream.GetBuffer()->SetPos(10), 10u);
        stream.LongWrite("xyz", 3);
        // "xyz" ends at 13, and 2 further is 15. The '!' lands there and makes the file 16 bytes
        // long, with zeros at 3 to 9 and 13 to 14.
        EXPECT_EQ(stream.GetBuffer()->SeekForward(2), 15u);
        stream.LongWrite("!", 1);
        stream.Close();
    }
    EXPECT_EQ(zurtl_test::ReadWholeFile("moved.bin"), std::string("abc\0\0\0\0\0\0\0xyz\0\0!", 16));
}
