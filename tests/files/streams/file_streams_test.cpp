/*
 * Runs the standard stream operations over files opened through the disk object. Output collects
 * in a window and reaches the file when the window fills, or on a flush or close, so an error may
 * show up later than the write that caused it. The streams report trouble through their state bits
 * instead of exceptions, and the tests check those bits together with the bytes on disk.
 */
#include <tests/files/write_budgets.h>
#include <tests/support/disk_files.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/streams/file_streams.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// With this mode a written '\n' stays a single byte in the file.
constexpr unsigned kBinary = 0x20;

class FileStreams : public zurtl_test::ScratchDiskTest {};

} // namespace

TEST_F(FileStreams, WriteTextAndReadItBackLineByLine) {
    {
        io::basic_ofstream<char> out(&disk_, "lists/var.txt", kBinary, 0, io::kCreateAlways);
        ASSERT_TRUE(out.is_open());
        out << "var a \"1\"" << std::endl << 42 << ' ' << 2.5f << '\n';
        const std::string big(10'000, 'z'); // several windows
        out.write(big.data(), static_cast<std::streamsize>(big.size()));
    }
    // The inner scope has ended, so the stream has been destroyed and its last window written
    // before the file is read.
    EXPECT_EQ(zurtl_test::ReadWholeFile("lists/var.txt"), "var a \"1\"\n42 2.5\n" + std::string(10'000, 'z'));

    // The name is in another case than the one written, and the file must be found all the same.
    io::basic_ifstream<char> in(&disk_, "LISTS/Var.TXT", kBinary, io::kShareRead, io::kDispositionFromMode);
    ASSERT_TRUE(in.is_open());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "var a \"1\"");
    int number = 0;
    float value = 0;
    in >> number >> value;
    EXPECT_EQ(number, 42);
    EXPECT_EQ(value, 2.5f);
    // Takes the newline that the number extraction left standing, so that the block starts at its
    // first 'z'.
    in.get();
    // Asks for one byte more than the 10,000 that are left, which makes the read run into the end
    // and set the eof bit.
    std::string rest(10'001, '\0');
    in.read(rest.data(), 10'001);
    EXPECT_EQ(in.gcount(), 10'000);
    EXPECT_TRUE(in.eof());
}

TEST_F(FileStreams, ReadersSeekTellAndPutBack) {
    std::ofstream("digits.txt") << "0123456789";
    io::basic_ifstream<char> in(&disk_, "digits.txt", 0, 0, 0);
    in.seekg(4);
    EXPECT_EQ(in.get(), '4');
    EXPECT_EQ(in.tellg(), 5);
    in.putback('X'); // differs from the byte read: the window takes it, not the file
    EXPECT_EQ(in.get(), 'X');
    in.seekg(-2, std::ios::end);
    EXPECT_EQ(in.get(), '8');
    in.unget();
    EXPECT_EQ(in.get(), '8');
    in.close();
    EXPECT_EQ(zurtl_test::ReadWholeFile("digits.txt"), "0123456789");
    // Closing must not write the window back, although putback changed a byte in it.
    EXPECT_EQ(disk_.BaseFileWrites(), 0);
}

TEST_F(FileStreams, AppendingStartsAtTheEnd) {
    std::ofstream("log.txt") << "one ";
    {
        // kOpenAlways keeps the existing content, and the append mode puts the first write behind
        // it.
        io::basic_ofstream<char> out(&disk_, "log.txt", io::StreamModes::kAppend, 0, io::kOpenAlways);
        out << "two";
    }
    EXPECT_EQ(zurtl_test::ReadWholeFile("log.txt"), "one two");
}

TEST_F(FileStreams, AMissingFileFailsTheStreamAndDeliversNothing) {
    io::basic_ifstream<char> in(&disk_, "missing.txt", 0, 0, 0);
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.fail());
    // The closed buffer gives the end of the file, not bytes.
    EXPECT_EQ(in.rdbuf()->sgetc(), std::char_traits<char>::eof());
    char c = 'q';
    EXPECT_EQ(in.rdbuf()->sgetn(&c, 1), 0);
    EXPECT_EQ(in.rdbuf()->pubseekoff(0, std::ios::cur), std::streampos(-1));
    EXPECT_EQ(disk_.OpenFiles(), 0);

    // Here the opening itself throws, and the stream has to turn that into its fail bit instead of
    // letting the exception out.
    disk_.FailOpening([] { throw accessDenied("locked.txt"); });
    io::basic_ofstream<char> out(&disk_, "locked.txt", 0, 0, io::kCreateAlways);
    EXPECT_TRUE(out.fail());
    out << "ignored";
    EXPECT_FALSE(fs::exists("locked.txt"));
}

TEST_F(FileStreams, AFullDiskSetsTheBadBit) {
    io::basic_ofstream<char> flushed(&disk_, "/dev/full", kBinary, 0, io::kCreateAlways);
    // Opening /dev/full works, but each write to it fails for lack of space.
    ASSERT_TRUE(flushed.is_open());
    flushed << "lost" << std::flush;
    EXPECT_TRUE(flushed.bad());

    io::basic_ofstream<char> large(&disk_, "/dev/full", kBinary, 0, io::kCreateAlways);
    const std::string block(5'000, 'x'); // more than a window: writing back happens while writing
    large.write(block.data(), static_cast<std::streamsize>(block.size()));
    EXPECT_TRUE(large.bad());

    io::basic_ofstream<char> closed(&disk_, "/dev/full", kBinary, 0, io::kCreateAlways);
    closed << "lost";
    // Four bytes fit into the window, so nothing has failed yet. Closing explicitly is what lets
    // the caller see the error, as no state is left to ask after the destructor.
    EXPECT_TRUE(closed.good());
    closed.close();
    EXPECT_TRUE(closed.bad());
}

TEST_F(FileStreams, AFullDiskAtAnyByteIsTold) {
    const std::string block(5'000, 'x'); // more than a window
    const std::string document = "count 42\n" + block;
    const auto save = [&] {
        io::basic_ofstream<char> out(&disk_, "doc.txt", kBinary, 0, io::kCreateAlways);
        // No flush on the way: a window written back early is written again whole, and the budget counts every byte
        // handed to the file.
        out << "count " << 42 << '\n';
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        // The close writes the last window, so bad() has to be asked after it.
        out.close();
        return out.bad();
    };
    // The stream writes into the file directly, so a reported failure promises nothing about the
    // content; only a silent success must match all 5,009 bytes.
    const auto intact = [&](bool failed) { return failed || zurtl_test::ReadWholeFile("doc.txt") == document; };
    EXPECT_EQ(zurtl_test::BudgetsHandledWrongly(disk_, static_cast<unsigned>(document.size()), save, intact),
              std::vector<unsigned>{});
}
