/*
 * Checks ZuPlaneFileManager, which maps names straight to the disk, on real files in a scratch
 * folder. The tests cover opening, name lookup without regard to case, folder creation, renaming,
 * removal, attributes, status and searches. Further tests follow the position and length that open
 * files keep in memory and compare them with what the disk holds after short writes, failed seeks
 * and files near the 32-bit limit. Failures differ by call: some raise a typed exception, others
 * return kFail, and raw files answer with a count.
 */
#include <tests/support/disk_files.h>
#include <zurtl/core/referenced.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/plane_file.h>
#include <zurtl/files/plane_file_finder.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/files/streams/base_file.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kRead = ZuFileManager::kRead;
constexpr unsigned kWrite = ZuFileManager::kWrite;
constexpr unsigned kAppend = ZuFileManager::kAppend;
constexpr unsigned kText = ZuFile::kTextMode;

// A file from the manager that is released at the end of the scope.
class Opened {
public:
    Opened(ZuFileManager& manager, const ZuFileName& name, unsigned mode)
        : file_(manager.FileOpen(name, mode, nullptr)) {}
    ~Opened() { ZuReferenced::Release(file_); }
    // Not copyable, since two owners would release the same reference twice.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ZuFile* operator->() const { return file_; }

private:
    ZuFile* file_;
};

class DiskFiles : public zurtl_test::ScratchDiskTest {
protected:
    ZuPlaneFileManager plane_;
};

} // namespace

TEST_F(DiskFiles, ReadingAMissingFileNamesIt) {
    // Counted before and after, so that a failed open which kept a descriptor would be noticed.
    const int before = zurtl_test::OpenDescriptorCount();
    try {
        plane_.FileOpen("missing.txt", kRead, nullptr);
        // Reached when no exception came; without it the test would pass silently.
        FAIL() << "nothing raised";
    } catch (const fileNotFound& error) { EXPECT_STREQ(error.what(), "fileNotFound 'missing.txt'"); }
    EXPECT_EQ(zurtl_test::OpenDescriptorCount(), before);
}

TEST_F(DiskFiles, WritingMakesTheFoldersAndAppendingKeepsWhatIsThere) {
    {
        Opened file(plane_, "logs/today/run.txt", kWrite);
        EXPECT_EQ(file->Write("first ", 1, 6), 6u);
    }
    {
        // The file is opened a second time, and appending starts behind the six bytes already
        // there.
        Opened file(plane_, "logs/today/run.txt", kAppend);
        file->Write("second", 1, 6);
    }
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/today/run.txt"), "first second");
    { Opened file(plane_, "logs/today/run.txt", kWrite); }
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/today/run.txt"), "");
}

TEST_F(DiskFiles, NewFilesGetReadAndWriteBitsLessTheUmask) {
    // 0666 without the bits of 027 gives 0640: read and write for the owner, read for the group.
    // The mask belongs to the whole process, so it is put back right after the file is made.
    const mode_t previous = ::umask(027);
    { Opened file(plane_, "perms.txt", kWrite); }
    ::umask(previous);
    EXPECT_EQ(fs::status("perms.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(DiskFiles, AnUnknownAccessIsRefusedAfterTheFoldersAreMade) {
    EXPECT_THROW(plane_.FileOpen("made/a.txt", 2, nullptr), wrongAccessType);
    // The folders are made before the access is looked at, so they remain although the open fails.
    EXPECT_TRUE(fs::is_directory("made"));
    EXPECT_FALSE(fs::exists("made/a.txt"));
}

TEST_F(DiskFiles, TextModeWritesCarriageReturnsAndReadsBytesAsTheyAre) {
    {
        Opened file(plane_, "text.txt", kWrite | kText);
        // The count covers the caller's four bytes, not the six that reach the disk with the added
        // carriage returns.
        EXPECT_EQ(file->Write("a\nb\n", 1, 4), 4u);
        file->Write("end");
        EXPECT_FALSE(file->IsBinary());
    }
    EXPECT_EQ(zurtl_test::ReadWholeFile("text.txt"), "a\r\nb\r\nend");
    Opened file(plane_, "text.txt", kRead | kText);
    // The file is 3 + 3 + 3 = 9 bytes long, and all of them come back because reading removes no
    // carriage returns.
    char bytes[9];
    file->Read(bytes, 1, 9);
    EXPECT_EQ(std::string(bytes, 9), "a\r\nb\r\nend");
    EXPECT_TRUE(file->IsEof());
}

TEST_F(DiskFiles, AShortReadRaisesEndOfFileWithTheBytesItGot) {
    zurtl_test::WriteWholeFile("ten.bin", "0123456789");
    Opened file(plane_, "ten.bin", kRead);
    // Seek returns the new position, so going to the end also yields the length.
    EXPECT_EQ(file->Seek(0, ZuFile::kFromEnd), 10u);
    EXPECT_EQ(file->FileSize(), 10u);
    file->Seek(-4, ZuFile::kFromEnd);
    char bytes[10] = {};
    // The position is 6 and four bytes are left of the ten asked for. They are delivered to the
    // buffer even though the call raises.
    EXPECT_THROW(file->Read(bytes, 1, 10), endOfFile);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_THROW(file->Seek(0, static_cast<ZuFile::OriginTypes>(3)), badSeek);
    // Eleven back from 10 would be position -1.
    EXPECT_THROW(file->Seek(-11, ZuFile::kFromEnd), badSeek);
    // The product is 2^32, which becomes 0 in 32 bits. It must be refused and not taken for a read
    // of nothing.
    EXPECT_THROW(file->Read(bytes, 0x10000, 0x10000), readError);
}

TEST_F(DiskFiles, NamesIgnoreCaseAndNeverMakeTwins) {
    zurtl_test::WriteWholeFile("Data/Maps/Level.txt", "old");
    {
        Opened file(plane_, "data/MAPS/level.TXT", kRead);
        EXPECT_EQ(file->FileSize(), 3u);
    }
    {
        // Backslashes separate folders too, and writing uses the existing file whatever its
        // spelling. Otherwise a second Data folder or Level.txt would appear on a disk that tells
        // cases apart.
        Opened file(plane_, "DATA\\maps\\LEVEL.txt", kWrite);
        file->Write("new", 1, 3);
    }
    EXPECT_EQ(zurtl_test::FolderEntries("."), std::vector<std::string>{"Data"});
    EXPECT_EQ(zurtl_test::FolderEntries("Data/Maps"), std::vector<std::string>{"Level.txt"});
    EXPECT_EQ(zurtl_test::ReadWholeFile("Data/Maps/Level.txt"), "new");

    // The exact spelling wins where both exist.
    zurtl_test::WriteWholeFile("Data/Maps/level.txt", "lower");
    Opened exact(plane_, "Data/Maps/level.txt", kRead);
    // Five bytes mean "lower"; the other spelling holds the three bytes of "new".
    EXPECT_EQ(exact->FileSize(), 5u);
}

TEST_F(DiskFiles, ListingsAreReadAgainWhenTheFolderChanges) {
    zurtl_test::WriteWholeFile("Cache/a.txt", "a");
    // An old folder's listing is kept...
    fs::last_write_time("Cache", fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_TRUE(plane_.FileExist("cache/A.TXT"));
    // ...until the folder changes behind the library's back.
    zurtl_test::WriteWholeFile("Cache/b.txt", "b");
    EXPECT_TRUE(plane_.FileExist("CACHE/B.txt"));
    fs::remove("Cache/a.txt");
    EXPECT_FALSE(plane_.FileExist("cache/a.txt"));
}

TEST_F(DiskFiles, ThereAreNoDrives) {
    EXPECT_THROW(plane_.FileOpen("D:/a.txt", kRead, nullptr), badPath);
    EXPECT_THROW(plane_.FileOpen("D:/a.txt", kWrite, nullptr), badPath);
    const io::FileOpenStruct request{&disk_, "C:/b.bin", io::StreamModes::kWrite, 0, io::kCreateAlways};
    EXPECT_THROW(plane_.CreateBaseFile(&request), badPath);
    EXPECT_EQ(plane_.PreparePath("D:dir/c.txt"), rtl::kFail);
    EXPECT_FALSE(plane_.FileExist("D:/a.txt"));
    // None of the refused calls may leave a folder called "D:" or "C:" behind.
    EXPECT_TRUE(zurtl_test::FolderEntries(".").empty());
}

TEST_F(DiskFiles, PreparingAPathMakesFoldersOfEveryName) {
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"a/b/c.txt", "a/b"},
        {"hash#1/x.txt", "hash#1"},
        {"two//slashes/x.txt", "two/slashes"},
        {"\"quoted\" name/x.txt", "\"quoted\" name"},
        {"back\\slash\\x.txt", "back/slash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything before the last separator is a folder to make; the last part is the file's
        // name and is not created.
        EXPECT_EQ(plane_.PreparePath(c.name), rtl::kOk);
        EXPECT_TRUE(fs::is_directory(c.folder));
        // Folders that already exist count as success, so the call can be repeated.
        EXPECT_EQ(plane_.PreparePath(c.name), rtl::kOk);
    }
    // A folder of another spelling is used, not doubled.
    EXPECT_EQ(plane_.PreparePath("A/B/new/x.txt"), rtl::kOk);
    EXPECT_TRUE(fs::is_directory("a/b/new"));
    EXPECT_FALSE(fs::exists("A"));
    // A file directly in the root or the current folder has nothing to prepare.
    EXPECT_EQ(plane_.PreparePath("/rootfile.txt"), rtl::kOk);
    EXPECT_EQ(plane_.PreparePath("here.txt"), rtl::kOk);
    // A file where a folder should be cannot be passed.
    zurtl_test::WriteWholeFile("plain", "x");
    EXPECT_EQ(plane_.PreparePath("plain/x.txt"), rtl::kFail);
    // The same obstacle raises an exception when the manager prepares the path as part of an open.
    EXPECT_THROW(plane_.FileOpen("plain/x.txt", kWrite, nullptr), badPath);
}

TEST_F(DiskFiles, NamesThatBeginWithASlashStartAtTheRoot) {
    const std::string absolute = (folder_.path() / "Abs/file.txt").string();
    {
        Opened file(plane_, absolute.c_str(), kWrite);
        file->Write("x", 1, 1);
    }
    EXPECT_EQ(zurtl_test::ReadWholeFile("Abs/file.txt"), "x");
    // Case is ignored in full paths as well.
    EXPECT_TRUE(plane_.FileExist((folder_.path() / "abs/FILE.txt").string().c_str()));
}

TEST_F(DiskFiles, RenamingNeverReplacesAFile) {
    zurtl_test::WriteWholeFile("a.txt", "a");
    zurtl_test::WriteWholeFile("B.txt", "b");
    EXPECT_THROW(plane_.Rename("a.txt", "B.txt"), fileAlreadyExist);
    // The target is looked up without regard to case, so another spelling of an existing file is
    // refused too.
    EXPECT_THROW(plane_.Rename("a.txt", "b.TXT"), fileAlreadyExist);
    EXPECT_THROW(plane_.Rename("missing.txt", "c.txt"), fileNotFound);
    EXPECT_THROW(plane_.Rename("", "c.txt"), badFileName);
    EXPECT_EQ(plane_.Rename("a.txt", "c.txt"), rtl::kOk);
    // The lookup finds the source itself as the target, which is allowed, so a name's case can be
    // changed.
    EXPECT_EQ(plane_.Rename("C.TXT", "C.txt"), rtl::kOk); // a new spelling of its own name
    EXPECT_EQ(zurtl_test::FolderEntries("."), (std::vector<std::string>{"B.txt", "C.txt"}));
    EXPECT_EQ(zurtl_test::ReadWholeFile("B.txt"), "b");
}

TEST_F(DiskFiles, RemovingRefusesWhatCannotGo) {
    zurtl_test::WriteWholeFile("gone.txt", "x");
    fs::create_directory("empty");
    EXPECT_THROW(plane_.Remove(""), badFileName);
    // A missing file gives accessDenied here, not the fileNotFound that Rename raises.
    EXPECT_THROW(plane_.Remove("missing.txt"), accessDenied);
    EXPECT_EQ(plane_.Remove("GONE.txt"), rtl::kOk);
    // An empty folder can be removed by the same call.
    EXPECT_EQ(plane_.Remove("Empty"), rtl::kOk);
    EXPECT_TRUE(zurtl_test::FolderEntries(".").empty());
}

TEST_F(DiskFiles, ReadOnlyIsTheLackOfWriteBits) {
    zurtl_test::WriteWholeFile("locked.txt", "keep");
    EXPECT_EQ(plane_.SetAttributes("LOCKED.txt", ZuFileStatus::kReadOnly), rtl::kOk);
    ZuFileStatus status;
    ASSERT_EQ(plane_.GetStatus(&status, "locked.TXT"), rtl::kOk);
    EXPECT_EQ(status.attributes, ZuFileStatus::kReadOnly);
    // The status carries the spelling found on the disk, not the one that was asked for.
    EXPECT_EQ(status.name, "locked.txt");
    EXPECT_EQ(status.size, 4u);
    const int before = zurtl_test::OpenDescriptorCount();
    EXPECT_THROW(plane_.FileOpen("locked.txt", kWrite, nullptr), accessDenied);
    // The system decides a removal by the folder's write bits and not the file's, so this refusal
    // rests on a check by the manager.
    EXPECT_THROW(plane_.Remove("locked.txt"), accessDenied);
    EXPECT_EQ(zurtl_test::OpenDescriptorCount(), before);
    EXPECT_EQ(zurtl_test::ReadWholeFile("locked.txt"), "keep");

    // Attributes of 0 give the write bits back, which makes the removal possible.
    EXPECT_EQ(plane_.SetAttributes("locked.txt", 0), rtl::kOk);
    EXPECT_EQ(plane_.Remove("locked.txt"), rtl::kOk);
    EXPECT_EQ(plane_.SetAttributes("locked.txt", 0), rtl::kFail);
}

TEST_F(DiskFiles, StatusDescribesFilesAndFolders) {
    zurtl_test::WriteWholeFile("sub/file.bin", std::string(1234, 'x'));
    ZuFileStatus status;
    ASSERT_EQ(plane_.GetStatus(&status, "SUB"), rtl::kOk);
    EXPECT_EQ(status.attributes, ZuFileStatus::kFolder);
    ASSERT_EQ(plane_.GetStatus(&status, "sub/file.bin"), rtl::kOk);
    EXPECT_EQ(status.size, 1234u);
    EXPECT_EQ(status.attributes, 0u);
    const std::int64_t now = ZuTime(ZuTime::CurTime{}).GetTimeT();
    EXPECT_LE(status.time.GetTimeT(), now);
    // A minute of slack leaves room for a slow run and for the rounding checked next.
    EXPECT_GE(status.time.GetTimeT(), now - 60);
    // Times come with even seconds, so two writes within the same two seconds may show the same
    // time.
    EXPECT_EQ(status.time.GetSecond() % 2, 0);

    ZuFileStatus untouched;
    untouched.size = 77;
    EXPECT_EQ(plane_.GetStatus(&untouched, "nothing"), rtl::kFail);
    // A failed query leaves the caller's structure as it was.
    EXPECT_EQ(untouched.size, 77u);
}

TEST_F(DiskFiles, RealNamesAreAbsoluteWhenAskedFor) {
    const std::string here = fs::current_path().string();
    EXPECT_EQ(plane_.GetRealFileName("a.txt", true).GetFullName(), (here + "/a.txt").c_str());
    // The parent step is worked out in the text of the name, as there is no folder x here.
    EXPECT_EQ(plane_.GetRealFileName("x/../b.txt", true).GetFullName(), (here + "/b.txt").c_str());
    EXPECT_EQ(plane_.GetRealFileName("a.txt", false).GetFullName(), "a.txt");
}

TEST_F(DiskFiles, AFullDiskIsAnErrorNotSuccess) {
    // A Linux device that accepts an open but answers each write with "no space left".
    Opened file(plane_, "/dev/full", kWrite);
    try {
        file->Write("lost", 1, 4);
        FAIL() << "nothing raised";
    } catch (const diskFull& error) { EXPECT_STREQ(error.what(), "diskFull '/dev/full'"); }

    // A raw file tells by its count, which the buffers and streams above it turn into their errors.
    const io::FileOpenStruct request{&plane_, "/dev/full", io::StreamModes::kWrite, 0, io::kCreateAlways};
    const std::unique_ptr<io::BaseFile> raw(plane_.CreateBaseFile(&request));
    EXPECT_EQ(raw->Write("lost", 4), 0u);
}

// The raw file follows its position itself instead of asking the system each time: every kind of step, failed
// ones included, must leave it where the system's own descriptor stands.
TEST_F(DiskFiles, ARawFileKnowsWhereItStandsAfterEveryStep) {
    const io::FileOpenStruct request{&plane_, "raw.bin", io::StreamModes::kRead | io::StreamModes::kWrite, 0,
                                     io::kCreateAlways};
    const std::unique_ptr<io::BaseFile> raw(plane_.CreateBaseFile(&request));
    EXPECT_EQ(raw->Write("0123456789", 10), 10u);
    EXPECT_EQ(raw->Tell(), 10u);
    EXPECT_EQ(raw->Seek(4, 0), 4u);
    // Three bytes are read at a time, so the fourth stays zero and ends the string.
    char got[4] = {};
    EXPECT_EQ(raw->Read(got, 3), 3u);
    EXPECT_STREQ(got, "456");
    // Origin 1 is the current position: 4 + 3 bytes read = 7.
    EXPECT_EQ(raw->Seek(0, 1), 7u);
    // 7 - 20 lies before the start, so the seek fails and the position must remain 7.
    EXPECT_EQ(raw->Seek(-20, 1), io::BaseFile::kSeekFailed);
    EXPECT_EQ(raw->Tell(), 7u);
    EXPECT_EQ(raw->Read(got, 3), 3u); // a read that reaches the end, and one beyond it
    EXPECT_EQ(raw->Read(got, 3), 0u);
    EXPECT_EQ(raw->Seek(0, 2), 10u);
    {
        const zurtl_test::FileSizeLimit limit(12); // the file takes two of the next five bytes
        // The position is 10 and the limit 12, so at most two bytes fit and the count must come
        // out short.
        EXPECT_LT(raw->Write("abcde", 5), 5u);
    }
    // Compared with the real size, as the position may advance by just the bytes that were stored.
    EXPECT_EQ(raw->Tell(), static_cast<unsigned>(fs::file_size("raw.bin")));
    EXPECT_EQ(raw->Seek(2, 0), 2u);
    EXPECT_EQ(raw->Write("xy", 2), 2u);
    EXPECT_EQ(raw->Tell(), 4u);
    // "xy" replaced bytes 2 and 3. The comparison stops at ten bytes because what follows came
    // from the cut-off write.
    EXPECT_EQ(zurtl_test::ReadWholeFile("raw.bin").substr(0, 10), "01xy456789");
}

// A disk file follows its position and length to spare the system calls of each write; every step, failed ones
// included, must leave it where the descriptor stands, and its size checks must answer as the system would.
TEST_F(DiskFiles, ADiskFileKnowsWhereItStandsAfterEveryStep) {
    {
        Opened text(plane_, "text.txt", kWrite | kText);
        text->Write("a\nb\n", 1, 4);
        EXPECT_EQ(text->Tell(), 6u) << "the file took a CR before each LF";
        EXPECT_EQ(text->Seek(1, ZuFile::kFromBegin), 1u);
        // One LF becomes CR LF at positions 1 and 2, so the position moves from 1 to 3.
        text->Write("\n", 1, 1);
        EXPECT_EQ(text->Tell(), 3u);
        {
            const zurtl_test::FileSizeLimit limit(5); // the file takes two of the next four bytes
            // The limit applies to the offset even though the file already has six bytes: "cd"
            // goes to 3 and 4, then the write fails.
            EXPECT_THROW(text->Write("cdef", 1, 4), ZuFileException);
        }
        EXPECT_EQ(text->Tell(), 5u);
        // Lands on byte 5, the old final LF, and would go elsewhere if the failed write had left a
        // wrong position.
        text->Write("g", 1, 1);
    }
    EXPECT_EQ(zurtl_test::ReadWholeFile("text.txt"), "a\r\ncdg");

    Opened file(plane_, "text.txt", kRead);
    char c = '\0';
    file->LookChar(c);
    file->Read(&c, 1, 1); // the byte looked at, from memory
    EXPECT_EQ(file->Tell(), 1u);
    // Moves to 5, the last byte, whatever was looked at earlier.
    file->Seek(-1, ZuFile::kFromEnd);
    file->Read(&c, 1, 1);
    EXPECT_EQ(c, 'g');
    EXPECT_TRUE(file->IsEof());
}

TEST_F(DiskFiles, WritesThatWouldCarryAFileBeyondThirtyTwoBitsAreRefused) {
    constexpr unsigned kLast = 0xFFFFFFFFu;
    Opened file(plane_, "big.bin", kWrite); // sparse: takes no room
    constexpr int kFar = std::numeric_limits<int>::max();
    file->Seek(kFar, ZuFile::kFromBegin);
    // Seek takes an int, so the far position needs two steps: 2147483647 + 2147483632 =
    // 4294967279, which is 16 below kLast.
    file->Seek(static_cast<int>(kLast - 16 - kFar), ZuFile::kFromCurrent);
    file->Write(std::string(16, 'x').c_str(), 1, 16);
    // The sixteen bytes bring the file to exactly the largest length allowed.
    EXPECT_EQ(file->FileSize(), kLast);
    EXPECT_THROW(file->Write("x", 1, 1), generic);
    file->Seek(0, ZuFile::kFromBegin);
    // This byte would overwrite and not lengthen the file, yet it is refused, because the check
    // adds it to the length and not to the position.
    EXPECT_THROW(file->Write("x", 1, 1), generic) << "as for a file that could append";
    EXPECT_EQ(fs::file_size("big.bin"), kLast);
    // Cut short by someone else: the file has room again, which the system is asked about before a refusal.
    fs::resize_file("big.bin", 10);
    // The remembered length is out of date by now; a refusal based on it alone would be wrong.
    EXPECT_EQ(file->Write("yz", 1, 2), 2u);
    EXPECT_EQ(file->Tell(), 2u);
    // Two bytes written over the start of the ten that were left, which read as zeros since
    // nothing was ever stored there.
    EXPECT_EQ(zurtl_test::ReadWholeFile("big.bin"), std::string("yz") + std::string(8, '\0'));
}

TEST_F(DiskFiles, OnlyRegularFilesAreFilesAndAPipeNeverMakesAnOpenWait) {
    // With nobody at the other end, an ordinary blocking open of the pipe would not return.
    ASSERT_EQ(::mkfifo("pipe", 0666), 0);
    alarm(60); // an open that waits for the pipe's other end ends the test program instead of the run
    for (const char* name : {"pipe", "/dev/zero"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(plane_.FileOpen(name, kRead, nullptr), accessDenied);
        io::FileOpenStruct request{&plane_, name, io::StreamModes::kRead, 0, io::kDispositionFromMode};
        EXPECT_THROW(plane_.CreateBaseFile(&request), accessDenied);
    }
    EXPECT_THROW(plane_.FileOpen("pipe", kWrite, nullptr), accessDenied);
    EXPECT_THROW(plane_.FileOpen("pipe", kAppend, nullptr), accessDenied);
    // Cancelled here, as the alarm would otherwise go off during a later test.
    alarm(0);
    EXPECT_TRUE(fs::is_fifo("pipe"));
}

TEST_F(DiskFiles, FilesBeyondThirtyTwoBitsAreRefused) {
    { std::ofstream big("big.bin", std::ios::binary); }
    // Cut to 32 bits, this size would read as 10, so a check made after the cut would take the
    // file for a small one.
    fs::resize_file("big.bin", (1ull << 32) + 10); // sparse: takes no room
    EXPECT_THROW(plane_.FileOpen("big.bin", kRead, nullptr), generic);
    ZuFileStatus status;
    EXPECT_EQ(plane_.GetStatus(&status, "big.bin"), rtl::kFail);

    fs::resize_file("big.bin", 0xFFFFFFF0ull);
    Opened file(plane_, "big.bin", kAppend);
    EXPECT_EQ(file->FileSize(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 32 passes 2^32 and would wrap to 16, so the sum must not be trusted in 32 bits.
    // The size check below shows that no part was written.
    EXPECT_THROW(file->Write(std::string(32, 'x').c_str(), 1, 32), generic);
    EXPECT_EQ(fs::file_size("big.bin"), 0xFFFFFFF0ull);
}

TEST_F(DiskFiles, SearchesIgnoreCaseAndComeSorted) {
    // The mixed cases and the name without a dot serve the patterns below.
    for (const char* name : {"b.TXT", "a.txt", "C.txt", "README", "notes.doc"}) zurtl_test::WriteWholeFile(name, "x");
    fs::create_directory("Sub.txt");
    ZuFileFinder* finder = plane_.GetFileFinder();
    // Each FindFirst starts a new search on the same finder, so one object serves all the
    // patterns.
    const auto all = [&](const char* pattern) {
        std::vector<std::string> names;
        for (bool found = finder->FindFirst(pattern); found; found = finder->FindNext())
            names.push_back(finder->GetName());
        return names;
    };
    // Sorted without regard to case: by byte value "C.txt" would come before "a.txt". Folders are
    // listed along with files.
    EXPECT_EQ(all("*.txt"), (std::vector<std::string>{"a.txt", "b.TXT", "C.txt", "Sub.txt"}));
    // "*.*" also takes README, which has no dot, and "readme.*" below treats the missing extension
    // the same way.
    EXPECT_EQ(all("*.*"), (std::vector<std::string>{"a.txt", "b.TXT", "C.txt", "notes.doc", "README", "Sub.txt"}));
    EXPECT_EQ(all("?.TXT"), (std::vector<std::string>{"a.txt", "b.TXT", "C.txt"}));
    EXPECT_EQ(all("readme.*"), std::vector<std::string>{"README"});
    // The folder part of the pattern says where to search and is not part of the name returned.
    EXPECT_EQ(all("./SUB*"), std::vector<std::string>{"Sub.txt"});
    ASSERT_TRUE(finder->FindFirst("sub*"));
    EXPECT_TRUE(finder->IsFolder());
    EXPECT_TRUE(all("*.zip").empty());

    ASSERT_TRUE(finder->FindFirst("notes.doc"));
    EXPECT_FALSE(finder->IsFolder());
    EXPECT_EQ(finder->GetSize(), 1u);
    EXPECT_FALSE(finder->Next());
    // After the end the search starts over.
    ASSERT_TRUE(finder->Next());
    EXPECT_STREQ(finder->GetName(), "notes.doc");
    finder->Release();

    fs::create_directory("empty");
    ZuFileFinder* empty = plane_.GetFileFinder();
    EXPECT_FALSE(empty->FindFirst("empty/*.txt"));
    empty->Release();
}
