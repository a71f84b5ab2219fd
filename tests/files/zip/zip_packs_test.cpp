/*
 * Checks that zip archives made by the zip tool and by Python are read correctly through
 * ZuZipPacks. An archive is registered with Add, an entry is looked up by name, and its bytes come
 * back through a ZipEntryReader, a ZuZipFile or a ZipFile2. The fixture writes three source texts
 * to a scratch disk, and the tests compare what they read with the same constants. Bad input is
 * made by cutting or patching a sound archive at offsets of the zip format. Taking the captured
 * log or errors also empties them, so tests that compare exact text first take what earlier steps
 * left.
 */
#include <tests/files/zip/archive_tools.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <zurtl/core/referenced.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/streams/file_streams.h>
#include <zurtl/files/zip/zip_entry_reader.h>
#include <zurtl/files/zip/zip_file.h>
#include <zurtl/files/zip/zip_packs.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using zurtl_test::ReadWholeFile;
using zurtl_test::WriteWholeFile;

namespace {

const std::string kShort = "hello zip\n";
const std::string kLong = zurtl_test::SampleText(40000, 1);
// Read in pieces, it is inflated in steps rather than at once.
const std::string kLarge = zurtl_test::SampleText(ZipEntryReader::kWholeSize + 1000, 2);

// The whole entry through a reader, in pieces of `piece` bytes.
std::string ReadAll(ZipEntryReader& reader, unsigned piece = 1000) {
    std::string bytes;
    std::string buffer(piece, '\0');
    while (!reader.AtEnd()) {
        const unsigned got = reader.Read(buffer.data(), piece);
        // A read of 0 bytes before the end means the reader can go no further, as with a damaged
        // entry. Without this exit the loop would spin forever.
        if (got == 0) break;
        bytes.append(buffer, 0, got);
    }
    return bytes;
}

// Patches bytes of a file in place.
void Patch(const fs::path& file, std::size_t offset, const std::string& bytes) {
    // The whole file is read, changed in memory and written back. The replaced range is as long as
    // the new bytes, so the file keeps its length and offsets found earlier stay valid. An offset
    // past the end makes replace throw.
    std::string content = ReadWholeFile(file);
    content.replace(offset, bytes.size(), bytes);
    WriteWholeFile(file, content);
}

class ZipPacks : public zurtl_test::ScratchDiskTest {
protected:
    // The names are relative to the scratch folder. The zip runs start inside "src" and write to
    // "../", so archives land beside "src" and hold names such as "dir/long.txt" without the
    // "src/" prefix. The Python scripts run one level higher and name "src/..." themselves.
    void SetUp() override {
        WriteWholeFile("src/short.txt", kShort);
        WriteWholeFile("src/dir/long.txt", kLong);
        WriteWholeFile("src/large.txt", kLarge);
    }

    // Opens a name as the pack manager does, as a file that is released at the end of the test.
    ZuFile* OpenFile(const char* name) {
        // When the constructor throws, as for a missing entry or a refused password, nothing is
        // added to opened_ and the exception reaches the test.
        ZuFile* file = ZuReferenced::New<ZuZipFile>(ZuFileName(name), ZuFileManager::kRead, &packs_);
        opened_.emplace_back(file, [](ZuFile* f) { ZuReferenced::Release(f); });
        return file;
    }

    zurtl_test::CapturedOutputs outputs_;
    ZuZipPacks packs_;
    // Declared after packs_ so that it is destroyed first: the files hold a pointer to packs_ and
    // have to be released while it still exists.
    std::vector<std::unique_ptr<ZuFile, void (*)(ZuFile*)>> opened_;
};

TEST_F(ZipPacks, ReadsTheArchivesThatRealToolsWrite) {
    ASSERT_TRUE(zurtl_test::RunZip("src", "../deflated.zip short.txt dir/long.txt"));
    ASSERT_TRUE(zurtl_test::RunZip("src", "-0 ../stored.zip short.txt dir/long.txt"));
    // Written to a pipe, zip cannot go back to the local headers: sizes and CRC follow the data.
    ASSERT_TRUE(zurtl_test::RunZip("src", "- short.txt dir/long.txt | cat > ../piped.zip"));
    ASSERT_TRUE(zurtl_test::RunZip("src", "-P secret ../encrypted.zip short.txt dir/long.txt"));
    // Encrypted but not compressed: the bytes are decrypted and then handed on without inflating,
    // a path the deflated archive above does not take.
    ASSERT_TRUE(zurtl_test::RunZip("src", "-0 -P secret ../encrypted_stored.zip short.txt dir/long.txt"));
    // The comment of 65513 bytes follows an end record of 22 bytes, which puts the record's
    // signature 65535 bytes before the end of the file. A reader that searches back over a shorter
    // stretch misses it. The two entries also differ in method, so one archive mixes deflated and
    // stored data.
    ASSERT_TRUE(zurtl_test::MakeArchiveWithPython("python.zip",
                                                  "z.write('src/short.txt', 'short.txt', zipfile.ZIP_DEFLATED)\n"
                                                  "z.write('src/dir/long.txt', 'dir/long.txt', zipfile.ZIP_STORED)\n"
                                                  "z.comment = b'c' * 65513"));
    for (const char* archive :
         {"deflated.zip", "stored.zip", "piped.zip", "encrypted.zip", "encrypted_stored.zip", "python.zip"}) {
        SCOPED_TRACE(archive);
        // A fresh set for each archive: they hold the same names, and in a shared set the archive
        // added last would answer for the others.
        ZuZipPacks packs;
        // The password is passed for the unencrypted archives too, where it must make no
        // difference.
        packs.Add(archive, "secret");
        ASSERT_EQ(packs.GetArchiveCount(), 1u);
        for (const auto& [name, content] :
             std::map<std::string, std::string>{{"short.txt", kShort}, {"dir/long.txt", kLong}}) {
            SCOPED_TRACE(name);
            ZuFileStatus status;
            ASSERT_TRUE(packs.GetStatus(&status, name.c_str()));
            EXPECT_EQ(status.size, content.size());
            EXPECT_EQ(status.attributes, ZuFileStatus::kReadOnly);
            const std::unique_ptr<ZipEntryReader> reader = packs.OpenEntry(name.c_str());
            ASSERT_TRUE(reader);
            EXPECT_EQ(ReadAll(*reader), content);
            // Asked after the last byte, because the CRC covers the whole content and can be
            // compared once everything has been read.
            EXPECT_FALSE(reader->IsDamaged());
        }
    }
    EXPECT_EQ(outputs_.TakeErrors(), "");
}

TEST_F(ZipPacks, SkipsArchivesThatAreDamagedCutOrOfAnUnsupportedKind) {
    ASSERT_TRUE(zurtl_test::RunZip("src", "../good.zip short.txt dir/long.txt"));
    const std::string good = ReadWholeFile("good.zip");
    const std::size_t end = good.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    // The end record is 22 bytes long here, as there is no archive comment. Cutting 10 bytes
    // leaves its signature in place with 12 bytes of the record, so finding the signature is not
    // enough to accept the archive.
    WriteWholeFile("cut_end.zip", good.substr(0, good.size() - 10));
    // Keeps 20 bytes of the first directory header, whose fixed part alone takes 46, and joins the
    // untouched end record to them. The record now describes a directory that is larger than what
    // lies before it.
    WriteWholeFile("cut_directory.zip", good.substr(0, good.find("PK\x01\x02") + 20) + good.substr(end));
    WriteWholeFile("tiny.zip", "PK\x05\x06");
    WriteWholeFile("no_record.zip", std::string(5000, 'x'));
    WriteWholeFile("two_disks.zip", good);
    // Sets the two 16-bit fields after the signature, this disk's number and the disk where the
    // directory starts, to 1. The length 4 is passed because the literal holds zero bytes, at
    // which the string would otherwise end.
    Patch("two_disks.zip", end + 4, std::string("\x01\x00\x01\x00", 4));
    // The archive has to outgrow 64k or zip would not split it. Bytes of the running program are
    // added to the sample text because they compress less well.
    WriteWholeFile("src/noise.bin",
                   zurtl_test::SampleText(200000, 7) + ReadWholeFile("/proc/self/exe").substr(0, 100000));
    ASSERT_TRUE(zurtl_test::RunZip("src", "-s 64k ../split.zip noise.bin"));
    // 64-bit records that point past the file, or to a directory that overlaps them.
    ASSERT_TRUE(zurtl_test::RunZip("src", "-fz ../zip64.zip short.txt"));
    const std::string extended = ReadWholeFile("zip64.zip");
    const std::size_t locator = extended.rfind("PK\x06\x07");
    const std::size_t record = extended.rfind("PK\x06\x06");
    ASSERT_NE(locator, std::string::npos);
    WriteWholeFile("far_locator.zip", extended);
    // Offset 8 of the locator holds the 64-bit position of the 64-bit end record. With all bits
    // set, adding a length to it wraps around, so a bounds check written as a plain sum would let
    // it through.
    Patch("far_locator.zip", locator + 8, std::string(8, '\xFF'));
    WriteWholeFile("long_directory.zip", extended);
    // Offset 40 of the 64-bit end record is the directory's size. Bytes of 0x7F make it huge yet
    // still positive as a signed number, so a test for negative values does not catch it.
    Patch("long_directory.zip", record + 40, std::string(8, '\x7F'));
    for (const char* archive : {"cut_end.zip", "cut_directory.zip", "tiny.zip", "no_record.zip", "two_disks.zip",
                                "split.zip", "far_locator.zip", "long_directory.zip", "missing.zip"}) {
        SCOPED_TRACE(archive);
        ZuZipPacks packs;
        packs.Add(archive, "");
        EXPECT_EQ(packs.GetArchiveCount(), 0u);
        EXPECT_FALSE(packs.Find("short.txt"));
    }
    // A skipped archive leaves no line in the log, unlike an added one, which is logged with its
    // file count.
    EXPECT_EQ(outputs_.TakeLog(), "");
}

TEST_F(ZipPacks, ReadsAnArchiveOfExactly65535Entries) {
    // The most the classic end record counts: without the 64-bit records, the count is the count.
    ASSERT_TRUE(zurtl_test::MakeArchiveWithPython("many.zip", "for i in range(65535):\n"
                                                              "    z.writestr(str(i), str(i))"));
    // 65535 is also the value that sends a reader to the 64-bit records when a count does not fit
    // in 16 bits. This makes sure that the archive has no such records, or the test would not
    // cover the case it is for.
    ASSERT_EQ(ReadWholeFile("many.zip").find("PK\x06\x07"), std::string::npos);
    packs_.Add("many.zip", "");
    EXPECT_EQ(outputs_.TakeLog(), "many.zip - 65535 files\n");
    for (const char* name : {"0", "40000", "65534"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<ZipEntryReader> reader = packs_.OpenEntry(name);
        ASSERT_TRUE(reader);
        // Each entry's content is its own number, so an entry mixed up with another shows at once.
        EXPECT_EQ(ReadAll(*reader), name);
    }
}

TEST_F(ZipPacks, EntriesGiveTheirOwnBytesInAnyOrderOfOpening) {
    // Far more bytes than one read ahead holds, stored and deflated in turn, so that reads in the archive's order
    // run across many of them.
    constexpr int kEntries = 300;
    // Entry i repeats "i." 50 + 7 * i times, so lengths and contents differ: e0 has 100 bytes,
    // while e299 repeats 4 bytes 2143 times, which makes 8572. Even entries are stored, odd ones
    // deflated. The text must stay in step with expected() below.
    ASSERT_TRUE(zurtl_test::MakeArchiveWithPython("order.zip",
                                                  "for i in range(300):\n"
                                                  "    kind = zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED\n"
                                                  "    z.writestr('e%d' % i, ('%d.' % i) * (50 + 7 * i), kind)"));
    packs_.Add("order.zip", "");
    const auto expected = [](int i) {
        std::string text;
        for (int n = 0; n < 50 + 7 * i; ++n) text += std::to_string(i) + '.';
        return text;
    };
    const auto check = [&](int i) {
        SCOPED_TRACE(i);
        const std::unique_ptr<ZipEntryReader> reader = packs_.OpenEntry(("e" + std::to_string(i)).c_str());
        ASSERT_TRUE(reader);
        EXPECT_EQ(ReadAll(*reader, 333), expected(i));
        EXPECT_FALSE(reader->IsDamaged());
    };
    for (int i = 0; i < kEntries; ++i) check(i);
    // Going backwards in steps of 3 (299, 296, 293 and so on) asks for bytes that lie before those
    // read last, so anything read ahead must not be taken for the wanted entry.
    for (int i = kEntries - 1; i >= 0; i -= 3) check(i);
    // Two readers open at once, each going through its entry in pieces while the other moves on.
    for (int i = 0; i + 1 < kEntries; i += 2) {
        SCOPED_TRACE(i);
        const std::unique_ptr<ZipEntryReader> first = packs_.OpenEntry(("e" + std::to_string(i)).c_str());
        const std::unique_ptr<ZipEntryReader> second = packs_.OpenEntry(("e" + std::to_string(i + 1)).c_str());
        ASSERT_TRUE(first && second);
        std::string a, b;
        char piece[100];
        // The pair has one stored and one deflated entry of different lengths. When the shorter is
        // done, its reads return 0 and append nothing while the other goes on. Both can share the
        // buffer because its bytes are copied out before the next read.
        while (!first->AtEnd() || !second->AtEnd()) {
            a.append(piece, first->Read(piece, sizeof piece));
            b.append(piece, second->Read(piece, sizeof piece));
        }
        EXPECT_EQ(a, expected(i));
        EXPECT_EQ(b, expected(i + 1));
    }
}

TEST_F(ZipPacks, NamesIgnoreCaseAndSeparatorsAndLaterArchivesWin) {
    // After both levels of escaping, the second name is stored with a real backslash. It is looked
    // up below with a slash, so separators are treated alike in stored names as well as in
    // requested ones.
    ASSERT_TRUE(zurtl_test::MakeArchiveWithPython("first.zip", "z.writestr('Data/A.TXT', b'first')\n"
                                                               "z.writestr('only\\\\first.txt', b'one')"));
    ASSERT_TRUE(zurtl_test::MakeArchiveWithPython("second.zip", "z.writestr('data/a.txt', b'second')"));
    packs_.Add("first.zip", "");
    packs_.Add("second.zip", "");
    EXPECT_EQ(outputs_.TakeLog(), "first.zip - 2 files\nsecond.zip - 1 files\n");
    for (const char* name : {"data/a.txt", "DATA/a.txt", "data\\A.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(packs_.Find(name));
        EXPECT_EQ(ReadAll(*packs_.OpenEntry(name)), "second");
    }
    // A later archive hides an earlier one name by name: an entry found in the first archive alone
    // stays reachable.
    EXPECT_EQ(ReadAll(*packs_.OpenEntry("Only/First.txt")), "one");
    packs_.RemoveAll();
    EXPECT_FALSE(packs_.Find("data/a.txt"));
    EXPECT_FALSE(packs_.OpenEntry("data/a.txt"));
}

TEST_F(ZipPacks, AFileReadsLikeTheSameFileOnDisk) {
    ASSERT_TRUE(zurtl_test::RunZip("src", "-0 ../stored.zip dir/long.txt"));
    // Encrypted as well as compressed, so moving backwards in this entry means both decrypting and
    // inflating again from its beginning.
    ASSERT_TRUE(zurtl_test::RunZip("src", "-P pw ../deflated.zip dir/long.txt"));
    for (const auto& [archive, password] : {std::pair{"stored.zip", ""}, std::pair{"deflated.zip", "pw"}}) {
        SCOPED_TRACE(archive);
        packs_.RemoveAll();
        packs_.Add(archive, password);
        ZuFile* file = OpenFile("dir/long.txt");
        EXPECT_EQ(file->FileSize(), kLong.size());
        const unsigned half = static_cast<unsigned>(kLong.size() / 2);
        EXPECT_EQ(file->Seek(static_cast<int>(half), ZuFile::kFromBegin), 0u);
        std::string rest(kLong.size() - half, '\0');
        file->Read(rest.data(), 1, static_cast<unsigned>(rest.size()));
        EXPECT_EQ(rest, kLong.substr(half));
        // The end is reported as soon as the last byte has been read, without a further read that
        // fails.
        EXPECT_TRUE(file->IsEof());
        EXPECT_EQ(file->Seek(-10, ZuFile::kFromCurrent), 0u); // behind the position: read again from the start
        char tail[10];
        file->Read(tail, 1, 10);
        EXPECT_EQ(std::string(tail, 10), kLong.substr(kLong.size() - 10));
        // A position past the end is refused with 0xFFFFFFFF, where a successful seek returns 0.
        EXPECT_EQ(file->Seek(1, ZuFile::kFromEnd), 0xFFFFFFFFu);
        EXPECT_EQ(file->Seek(0, ZuFile::kFromBegin), 0u);
        std::string all(kLong.size() + 1, '\0');
        // One byte more than the entry holds: the read throws, but the bytes that exist are still
        // delivered, as the next line checks.
        EXPECT_THROW(file->Read(all.data(), 1, static_cast<unsigned>(all.size())), endOfFile);
        EXPECT_EQ(all.substr(0, kLong.size()), kLong);
        EXPECT_THROW(file->Write("x", 1, 1), writeError);
    }
}

TEST_F(ZipPacks, EachReaderKeepsTheKeysOfItsOwnArchive) {
    ASSERT_TRUE(zurtl_test::RunZip("src", "-P one ../one.zip dir/long.txt"));
    ASSERT_TRUE(zurtl_test::RunZip("src", "-P two ../two.zip short.txt"));
    packs_.Add("one.zip", "one");
    packs_.Add("two.zip", "two");
    ZuFile* first = OpenFile("dir/long.txt");
    char piece[100];
    first->Read(piece, 1, sizeof piece);
    ZuFile* second = OpenFile("short.txt"); // opened last, under the other password
    EXPECT_EQ(second->FileSize(), kShort.size());
    // Going back to the start decrypts from the beginning again, which needs the starting keys of
    // "one.zip". Keys shared between readers would by now be those of "two.zip", and the text
    // would come out garbled.
    ASSERT_EQ(first->Seek(0, ZuFile::kFromBegin), 0u);
    std::string all(kLong.size(), '\0');
    first->Read(all.data(), 1, static_cast<unsigned>(all.size()));
    EXPECT_EQ(all, kLong);
}

TEST_F(ZipPacks, AWrongPasswordIsReportedWithoutThePassword) {
    ASSERT_TRUE(zurtl_test::RunZip("src", "-P right ../locked.zip short.txt"));
    // The encryption header tests a password against one byte, which a wrong one passes now and then, and zip fills
    // the header anew each run. So the wrong password is the first that this archive's header refuses; those that
    // pass the test on the way must still never read as good.
    std::string wrong;
    for (unsigned tried = 0; wrong.empty(); ++tried) {
        // About one wrong password in 256 passes a test against one byte, so the loop normally
        // ends at once. The limit stops it if the header check refuses nothing.
        ASSERT_LT(tried, 1000u);
        const std::string candidate = "wrong-" + std::to_string(tried);
        ZuZipPacks packs;
        packs.Add("locked.zip", candidate.c_str());
        const std::unique_ptr<ZipEntryReader> reader = packs.OpenEntry("short.txt");
        if (!reader) {
            wrong = candidate;
            continue;
        }
        EXPECT_NE(ReadAll(*reader), kShort) << candidate;
        EXPECT_TRUE(reader->IsDamaged()) << candidate;
    }
    // Drops what the search for a password wrote, so that the comparisons below see the output of
    // packs_ alone.
    outputs_.TakeErrors();
    outputs_.TakeLog();
    packs_.Add("locked.zip", wrong.c_str());
    EXPECT_THROW(OpenFile("SHORT.txt"), fileNotFound);
    // The message gives the name as it was asked for, in upper case, while TestAll below logs the
    // name as the archive stores it.
    EXPECT_EQ(outputs_.TakeErrors(), "ZuZipPacks::Open() - Wrong Password for archive: [SHORT.txt] \n");
    outputs_.TakeLog();
    packs_.TestAll();
    EXPECT_EQ(outputs_.TakeLog(), "locked.zip: short.txt <ERROR>\n");
    // TestAll records the failure in its log line and does not write an error message as well.
    EXPECT_EQ(outputs_.TakeErrors(), "");
}

TEST_F(ZipPacks, DamagedBytesNeverPassAsGood) {
    ASSERT_TRUE(zurtl_test::MakeArchiveWithPython(
        "damaged.zip", "z.write('src/dir/long.txt', 'bad_crc.txt', zipfile.ZIP_DEFLATED)\n"
                       "z.write('src/dir/long.txt', 'bad_stored.txt', zipfile.ZIP_STORED)\n"
                       "z.write('src/dir/long.txt', 'bad_stream.txt', zipfile.ZIP_DEFLATED)\n"
                       "z.write('src/dir/long.txt', 'bad_size.txt', zipfile.ZIP_DEFLATED)\n"
                       "z.write('src/large.txt', 'bad_large_crc.txt', zipfile.ZIP_DEFLATED)\n"
                       "z.write('src/large.txt', 'bad_large_stream.txt', zipfile.ZIP_DEFLATED)\n"
                       "z.write('src/short.txt', 'good.txt', zipfile.ZIP_DEFLATED)\n"
                       "z.write('src/short.txt', 'bzip2.txt', zipfile.ZIP_BZIP2)"));
    // The offsets below are computed from this unpatched copy. They stay right after several
    // patches because Patch does not change the file's length.
    const std::string archive = ReadWholeFile("damaged.zip");
    const std::size_t directory = archive.find("PK\x01\x02");
    // The CRC of the first entry in the directory; a data byte of the stored one; the middle of a deflate stream.
    Patch("damaged.zip", directory + 16, "\xAA");
    // The first occurrence of the name is in the local header, which comes before the directory.
    // The entry's data start right after it, as there is no extra field between them.
    const std::size_t stored = archive.find("bad_stored.txt") + std::string("bad_stored.txt").size();
    // Picks a letter that differs from the byte already there; writing the same one would leave
    // the entry undamaged. The XOR patches below change their byte for the same reason: the mask
    // is not zero.
    Patch("damaged.zip", stored + 5000, archive[stored + 5000] == 'x' ? "y" : "x");
    const std::size_t stream = archive.find("bad_stream.txt") + std::string("bad_stream.txt").size();
    Patch("damaged.zip", stream + 500, std::string(1, static_cast<char>(archive[stream + 500] ^ 0x55)));
    // A directory that claims more bytes than the stream holds: the stream ends first.
    const std::size_t sized = archive.find("bad_size.txt", directory) - 46;
    Patch("damaged.zip", sized + 24, std::string(1, static_cast<char>(archive[sized + 24] + 1)));
    // Searching from the directory on skips the name in the local header. A directory header has
    // 46 fixed bytes before its name, so going back 46 reaches its start, from which the CRC is at
    // offset 16 and the uncompressed size at 24.
    const std::size_t largeCrc = archive.find("bad_large_crc.txt", directory) - 46;
    Patch("damaged.zip", largeCrc + 16, std::string(1, static_cast<char>(archive[largeCrc + 16] ^ 0x55)));
    const std::size_t largeStream = archive.find("bad_large_stream.txt") + std::string("bad_large_stream.txt").size();
    Patch("damaged.zip", largeStream + 500, std::string(1, static_cast<char>(archive[largeStream + 500] ^ 0x55)));
    packs_.Add("damaged.zip", "");

    for (const char* name : {"bad_crc.txt", "bad_stored.txt", "bad_stream.txt", "bad_size.txt", "bad_large_crc.txt",
                             "bad_large_stream.txt"}) {
        SCOPED_TRACE(name);
        std::string all(kLarge.size(), '\0');
        // Opening a damaged entry succeeds; the damage comes to light when the bytes are read.
        ZuFile* file = OpenFile(name);
        EXPECT_THROW(file->Read(all.data(), 1, file->FileSize()), readError);
        io::FileOpenStruct request;
        request.name = name;
        request.mode = io::StreamModes::kRead;
        ZipFile2 raw(&request, &packs_);
        // Never a short entry: the read that meets the damage fails.
        const auto readToTheEnd = [&] {
            while (raw.Read(all.data(), 4096) != 0) continue;
        };
        EXPECT_THROW(readToTheEnd(), readError);
    }
    // An unsupported compression method is refused on opening, not on reading, though the entry
    // counts among the 8 files and TestAll lists it as an error.
    EXPECT_THROW(OpenFile("bzip2.txt"), fileNotFound);
    packs_.TestAll();
    EXPECT_EQ(outputs_.TakeLog(), "damaged.zip - 8 files\n"
                                  "damaged.zip: bad_crc.txt <ERROR>\n"
                                  "damaged.zip: bad_large_crc.txt <ERROR>\n"
                                  "damaged.zip: bad_large_stream.txt <ERROR>\n"
                                  "damaged.zip: bad_size.txt <ERROR>\n"
                                  "damaged.zip: bad_stored.txt <ERROR>\n"
                                  "damaged.zip: bad_stream.txt <ERROR>\n"
                                  "damaged.zip: bzip2.txt <ERROR>\n"
                                  "damaged.zip: good.txt <OK>\n");
    // A standard stream over a damaged entry fails rather than ending early.
    ZuPackFileManager manager;
    manager.AddZipPack("damaged.zip", "");
    io::basic_ifstream<char> lines(&manager, "bad_size.txt", io::StreamModes::kRead, 0, io::kDispositionFromMode);
    for (std::string line; std::getline(lines, line);) continue;
    // The loop above also ends at a normal end of file. The bad state is what tells a failed read
    // from that.
    EXPECT_TRUE(lines.bad());
}

TEST_F(ZipPacks, RawFilesTakeNoWrites) {
    ASSERT_TRUE(zurtl_test::RunZip("src", "../a.zip short.txt"));
    packs_.Add("a.zip", "");
    io::FileOpenStruct request;
    request.name = "short.txt";
    request.mode = io::StreamModes::kRead | io::StreamModes::kWrite;
    EXPECT_THROW(ZipFile2(&request, &packs_), wrongAccessType);
    request.mode = io::StreamModes::kRead;
    ZipFile2 raw(&request, &packs_);
    // A raw file answers a write with a count of 0, where the ZuFile tested above throws
    // writeError.
    EXPECT_EQ(raw.Write("x", 1), 0u);
    EXPECT_EQ(raw.Seek(4, 0), 4u);
    EXPECT_EQ(raw.Seek(0, 7), io::BaseFile::kSeekFailed);
    char rest[32];
    // The refused seek left the position at 4, so the 10-byte entry gives its last 6 bytes, "o
    // zip\n", although 32 were asked for.
    EXPECT_EQ(raw.Read(rest, sizeof rest), kShort.size() - 4);
    EXPECT_THROW(ZuZipFile(ZuFileName("short.txt"), ZuFileManager::kWrite, &packs_), wrongAccessType);
}

} // namespace
