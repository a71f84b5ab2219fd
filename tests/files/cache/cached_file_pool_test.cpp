/*
 * Fills, lists, purges and limits the pool of preloaded files, mostly through its console
 * commands, and reads its entries through the cached file views. The pool is one shared instance,
 * so the fixture sets a file manager before each test and empties the pool after it. The commands
 * return nothing that is checked here; their effect shows in the captured errors, warnings and
 * log, and in the pool's count and total size.
 */
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <zurtl/console/commands/processor.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/referenced.h>
#include <zurtl/files/cache/cached_file.h>
#include <zurtl/files/cache/cached_file_pool.h>
#include <zurtl/files/cache/file_pool_commands.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/plane_file_manager.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

using zurtl_test::WriteWholeFile;

namespace {

rtl::CachedFilePool& Pool() { return rtl::CachedFilePool::Instance(); }

class PreloadPool : public zurtl_test::ScratchDiskTest {
protected:
    void SetUp() override { rtl::SetFileManager(&plane_); }
    // Entries or a limit left behind would change what the next test counts. The manager pointer
    // is cleared because it refers to plane_, which dies with the fixture.
    void TearDown() override {
        Pool().Clear();
        Pool().SetLimit(0);
        rtl::SetFileManager(nullptr);
    }

    // The pointer stays empty when the pool has no such entry, so a test may dereference the
    // result only where the file is known to be loaded.
    fpp<rtl::CachedFileData> Find(const char* name) {
        fpp<rtl::CachedFileData> found;
        Pool().Find(found, name);
        return found;
    }

    zurtl_test::CapturedOutputs outputs_;
    ZuPlaneFileManager plane_;
};

TEST_F(PreloadPool, PreloadsFilesAndListsThem) {
    WriteWholeFile("one.txt", "12345");
    WriteWholeFile("data/two.txt", "12");
    // The list mixes in CR LF line ends, a blank line and a backslash path. The blank line must
    // not become an entry, and the path is later found with a forward slash.
    WriteWholeFile("files.lst", "one.txt\r\n\r\ndata\\two.txt\r\n");
    rtl::RunPreloadFileCommand("rtl_preloadFile files.lst 3");
    rtl::RunPreloadFileCommand("rtl_preloadFile ONE.TXT"); // the same file: it replaces its entry
    EXPECT_EQ(outputs_.TakeErrors(), "");
    // The total is 5 + 2 = 7 bytes. Had ONE.TXT become a second entry, the count would be 3 and
    // the total 12. Loading it without a tag also turned its tag from 3 into 1.
    EXPECT_EQ(Pool().GetCount(), 2u);
    EXPECT_EQ(Pool().GetTotal(), 7u);
    EXPECT_EQ(Find("one.txt")->GetTag(), 1);
    EXPECT_EQ(Find("Data/Two.txt")->GetTag(), 3);
    rtl::RunListPreloadedCommand("rtl_listPreloaded");
    EXPECT_EQ(outputs_.TakeLog(), "\nPool of preloaded files:\n"
                                  "   3 : data/two.txt, size = 2\n"
                                  "   1 : ONE.TXT, size = 5\n"
                                  "\nTotal files = 2\nPool size   = 7\nPool limit  = 0\n");
}

TEST_F(PreloadPool, ReportsWhatCannotBePreloaded) {
    WriteWholeFile("one.txt", "1");
    // A refused file must leave the pool empty as well as report its error. Tag 0 cannot be given
    // to a file; for rtl_purgeFile it means the whole pool.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"rtl_preloadFile one.txt 0", "File 'one.txt' can't be preloaded - bad tag specified (0)\n"},
        {"rtl_preloadFile \"\" 2", "File '' can't be preloaded - empty filename specified\n"},
        {"rtl_preloadFile missing.txt",
         "File 'missing.txt' can't be preloaded due to following: fileNotFound 'missing.txt'\n"},
        {"rtl_preloadFile missing.lst",
         "File 'missing.lst' can't be preloaded due to following: fileNotFound 'missing.lst'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        rtl::RunPreloadFileCommand(c.line);
        EXPECT_EQ(outputs_.TakeErrors(), c.error);
        EXPECT_EQ(Pool().GetCount(), 0u);
    }
    // Opening a pipe for reading normally blocks until some process opens it for writing, and none
    // does here.
    ASSERT_EQ(::mkfifo("pipe", 0666), 0);
    alarm(60); // a preload that waits for a writer ends the test program instead of the run
    rtl::RunPreloadFileCommand("rtl_preloadFile pipe"); // refused at once
    // Cancels the pending alarm, which would otherwise kill the program during a later test.
    alarm(0);
    EXPECT_EQ(outputs_.TakeErrors(), "File 'pipe' can't be preloaded due to following: accessDenied 'pipe'\n");
    EXPECT_EQ(Pool().GetCount(), 0u);
    // The command has to notice the missing manager by itself, even though one.txt is there to be
    // read.
    rtl::SetFileManager(nullptr);
    rtl::RunPreloadFileCommand("rtl_preloadFile one.txt");
    EXPECT_EQ(outputs_.TakeErrors(), "File 'one.txt' can't be preloaded - no file manager is set\n");
    rtl::RunPreloadFileCommand("rtl_preloadFile");
    EXPECT_NE(outputs_.TakeLog().find("rtl_preloadFile <filename> [tag]"), std::string::npos);
}

TEST_F(PreloadPool, FilesAreReadToTheirEndWhateverSizeTheyReport) {
    // Files under /proc report a size of 0 yet have contents, so a loader that trusted the
    // reported size would store nothing.
    rtl::RunPreloadFileCommand("rtl_preloadFile /proc/self/status");
    EXPECT_EQ(outputs_.TakeErrors(), "");
    const fpp<rtl::CachedFileData> status = Find("/proc/self/status");
    ASSERT_GT(status->GetSize(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(status->GetData()), 5), "Name:");
}

TEST_F(PreloadPool, PurgesByTagByNameOrWhole) {
    for (const char* name : {"a.txt", "b.txt", "2.5"}) WriteWholeFile(name, "x");
    Pool().Add("a.txt", 1);
    Pool().Add("b.txt", 2);
    Pool().Add("2.5", 1);
    rtl::RunPurgeFileCommand("rtl_purgeFile 2");
    EXPECT_TRUE(Find("b.txt").empty());
    EXPECT_EQ(Pool().GetCount(), 2u);
    // Read as a number up to the dot, this would be tag 2, which no entry has any more, and "2.5",
    // whose own tag is 1, would stay in the pool.
    rtl::RunPurgeFileCommand("rtl_purgeFile 2.5"); // a name, not a tag
    EXPECT_TRUE(Find("2.5").empty());
    EXPECT_FALSE(Find("A.TXT").empty());
    // Only a.txt is left, under tag 1, so 0 has to match every tag.
    rtl::RunPurgeFileCommand("rtl_purgeFile 0");
    EXPECT_EQ(Pool().GetCount(), 0u);
    EXPECT_EQ(Pool().GetTotal(), 0u);
}

TEST_F(PreloadPool, ALimitIsReportedAndTolerated) {
    WriteWholeFile("big.bin", std::string(2 * 1024 * 1024, 'b'));
    rtl::GetProcessor()->Execute("rtl_setFilePoolLimit 1", ZuProcessor::kRunNow); // registered with the processor
    EXPECT_EQ(outputs_.TakeLog(), "New file pool limit 1 Mb\n");
    // The file has 2 * 1048576 = 2097152 bytes against a limit of 1048576. The command warns and
    // still keeps the file, so the count is 1.
    rtl::RunPreloadFileCommand("rtl_preloadFile big.bin");
    EXPECT_EQ(outputs_.TakeWarnings(), "Size limit of the pool of precached files exceeded:\n");
    EXPECT_EQ(outputs_.TakeLog(), "^3  pool size  = 2097152\n^3  pool limit = 1048576\n^3  filename   = big.bin\n");
    EXPECT_EQ(Pool().GetCount(), 1u);
    // Without an argument the command prints its usage and the limit in force, and changes
    // nothing.
    rtl::RunSetFilePoolLimitCommand("rtl_setFilePoolLimit");
    EXPECT_EQ(outputs_.TakeLog(), "rtl_setFilePoolLimit <size> - sets limit of the pool of cached files in Mb\n"
                                  "Current pool limit = 1 Mb\n");
}

TEST_F(PreloadPool, CachedFilesSeekWithinTheirDataAndOutliveThePool) {
    WriteWholeFile("ten.bin", "0123456789");
    Pool().Add("ten.bin", 1);
    ZuFile* file = ZuReferenced::New<rtl::CachedFile>(Find("ten.bin"), 0u);
    rtl::CachedFile2 raw(Find("ten.bin"));
    // Both views hold references of their own, so the data stays valid after the pool has let go.
    Pool().Clear();
    // The rows run in order on ten bytes, each starting where the last one ended. Four past the
    // end gives 10, not 14; -3 from there gives 7. A target before the start also lands on the
    // end: -20 from the end gives 10, not 0.
    const struct {
        int offset;
        ZuFile::OriginTypes origin;
        unsigned position;
    } seeks[] = {
        {4, ZuFile::kFromEnd, 10},     {-1, ZuFile::kFromEnd, 9},   {20, ZuFile::kFromBegin, 10},
        {-3, ZuFile::kFromCurrent, 7}, {-20, ZuFile::kFromEnd, 10}, {8, ZuFile::kFromBegin, 8},
    };
    for (const auto& s : seeks) {
        SCOPED_TRACE(s.offset);
        EXPECT_EQ(file->Seek(s.offset, s.origin), s.position);
        EXPECT_EQ(raw.Seek(s.offset, s.origin), s.position);
    }
    EXPECT_THROW(raw.Seek(0, 5), badSeek); // as every view of a preloaded file refuses it
    char bytes[4] = {};
    // From position 8 only two of the four bytes exist. They are copied before endOfFile is
    // thrown, so the buffer begins with "89".
    EXPECT_THROW(file->Read(bytes, 1, 4), endOfFile);
    EXPECT_EQ(std::string(bytes, 2), "89");
    EXPECT_TRUE(file->IsEof());
    EXPECT_THROW(file->Seek(0, static_cast<ZuFile::OriginTypes>(5)), badSeek);
    EXPECT_THROW(file->Write("x", 1, 1), writeError);
    // The view was made with New and kept in a plain pointer, so the test gives up its reference
    // by hand.
    ZuReferenced::Release(file);
}

} // namespace
