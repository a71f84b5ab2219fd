/*
 * Runs a ZuPackFileManager over small folders and a zip that are made anew for each test, and
 * checks which place a name is read from or written to. Files of the same name hold different text
 * in each place, so the text read tells where it came from. The expected order is preloaded files,
 * then the resource folders in their priority, then zip entries, while writes go to the main
 * folder. Names that begin with "$/" or carry a full path reach the disk directly. Most operations
 * are checked twice, through ZuFile objects and through raw files from CreateBaseFile.
 */
#include <tests/files/zip/archive_tools.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/referenced.h>
#include <zurtl/files/cache/cached_file.h>
#include <zurtl/files/cache/cached_file_pool.h>
#include <zurtl/files/disk_base_file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/zip/zip_file.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zurtl_test::ReadWholeFile;
using zurtl_test::WriteWholeFile;

namespace {

constexpr unsigned kRead = ZuFileManager::kRead;
constexpr unsigned kWrite = ZuFileManager::kWrite;

class PackFiles : public zurtl_test::ScratchDiskTest {
protected:
    // Lays out x.txt in a, in b and in the zip, with a different text each time, while only_b.txt
    // and zipped.txt exist in one place each. The zip lies in b, so a test that adds just a sees
    // no zip entries.
    void SetUp() override {
        WriteWholeFile("a/x.txt", "a's x");
        WriteWholeFile("b/x.txt", "b's x");
        WriteWholeFile("b/only_b.txt", "b");
        WriteWholeFile("packed/zipped.txt", "from the zip");
        WriteWholeFile("packed/x.txt", "zip's x");
        ASSERT_TRUE(zurtl_test::RunZip("packed", "../b/pack.zip zipped.txt x.txt"));
    }

    // A file of the manager, released at the end of the test.
    ZuFile* Open(const ZuFileName& name, unsigned mode = kRead) {
        ZuFile* file = files_.FileOpen(name, mode, nullptr);
        // The deleter gives the reference back through Release instead of deleting the object.
        // Files stay open until the test ends, so the returned pointer may be used freely within
        // it.
        opened_.emplace_back(file, [](ZuFile* f) { ZuReferenced::Release(f); });
        return file;
    }

    std::string ReadAll(const ZuFileName& name) {
        ZuFile* file = Open(name);
        std::string bytes(file->FileSize(), '\0');
        // An empty file skips the read and gives an empty string.
        if (!bytes.empty()) file->Read(bytes.data(), 1, static_cast<unsigned>(bytes.size()));
        return bytes;
    }

    std::vector<std::string> Found(const char* pattern) {
        std::vector<std::string> names;
        ZuFileFinder* finder = files_.GetFileFinder();
        for (bool found = finder->FindFirst(pattern); found; found = finder->FindNext())
            names.push_back(std::string(finder->GetName()) + (finder->IsReadOnly() ? " (read-only)" : ""));
        // The finder is given back through its own Release, after the names have been copied into
        // strings.
        finder->Release();
        return names;
    }

    zurtl_test::CapturedOutputs outputs_;
    ZuPackFileManager files_;
    // Declared after files_ and therefore destroyed before it, so the files are released while
    // their manager still exists.
    std::vector<std::unique_ptr<ZuFile, void (*)(ZuFile*)>> opened_;
};

TEST_F(PackFiles, FoldersAreSearchedInPriorityOrder) {
    files_.AddResourceFolder("a", false);
    files_.AddResourceFolder("b", false);
    EXPECT_EQ(ReadAll("x.txt"), "a's x");
    // b is reached because a lacks the name, and the case of the letters does not matter.
    EXPECT_EQ(ReadAll("ONLY_B.TXT"), "b");
    EXPECT_THROW(Open("later.txt"), fileNotFound);
    WriteWholeFile("b/later.txt", "added since"); // the folder's kept listing must not hide it
    EXPECT_EQ(ReadAll("Later.txt"), "added since");
    // "A/" names the folder added as "a": neither case nor a closing slash makes it another
    // folder.
    files_.RemoveResourceFolder("A/");
    EXPECT_EQ(files_.GetResourceFolders(), "b");
    EXPECT_EQ(ReadAll("x.txt"), "b's x");
    // With true the folder goes to the front, so a wins over b again although b was in the list
    // first.
    files_.AddResourceFolder("a", true);
    EXPECT_EQ(files_.GetMainResourceFolder(), "a");
    EXPECT_EQ(ReadAll("x.txt"), "a's x");
    EXPECT_THROW(Open("missing.txt"), fileNotFound);
}

TEST_F(PackFiles, FolderListsAddEachFolderOnce) {
    // The rows run on one manager, so each starts from the list the row before left behind. Empty
    // parts are dropped, clear replaces the old list, and "a/" and "A" count as the "a" already
    // there.
    const struct {
        const char* list;
        bool clear;
        const char* folders;
    } cases[] = {
        {"a;;b", false, "a;b"},
        {"c;d", true, "c;d"},
        {"a;e;b", true, "a;e;b"},
        {"a;a/;A", true, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        files_.AddResourceFolders(c.list, c.clear);
        EXPECT_EQ(files_.GetResourceFolders(), c.folders);
    }
    // Throws away what the rows above logged, so that the next check sees the lines of one call.
    outputs_.TakeLog();
    files_.AddResourceFolders("b;b/", true);
    // The folder is given twice but its zip is reported once, so the second spelling does not
    // mount it again.
    EXPECT_EQ(outputs_.TakeLog(), "b/pack.zip - 2 files\n");
    files_.AddResourceFolders("a;c;d;e", true);
    EXPECT_EQ(outputs_.TakeWarnings(), "");
    // Four folders fit without a warning; the fifth is turned away with one and the list stays as
    // it was.
    files_.AddResourceFolder("f", false);
    EXPECT_EQ(outputs_.TakeWarnings(), "MAX_RESOURCE_FOLDERS reached\n");
    EXPECT_EQ(files_.GetResourceFolders(), "a;c;d;e");
    // The new main folder takes the place of a, the first entry, instead of pushing the list to
    // five.
    files_.SetMainResourceFolder("main", true);
    EXPECT_EQ(files_.GetResourceFolders(), "main;c;d;e");
}

TEST_F(PackFiles, ZipEntriesComeAfterEveryFolderAndNeverTakeWrites) {
    files_.AddResourceFolder("a", false);
    files_.AddResourceFolder("b", false);
    EXPECT_EQ(ReadAll("x.txt"), "a's x");
    EXPECT_EQ(ReadAll("Zipped.TXT"), "from the zip");
    // The type proves that the file is served by the zip and not by a disk file with the same
    // text.
    EXPECT_NE(dynamic_cast<ZuZipFile*>(Open("zipped.txt")), nullptr);
    EXPECT_TRUE(files_.FileExist("zipped.txt"));
    ZuFileStatus status;
    EXPECT_EQ(files_.GetStatus(&status, "zipped.txt"), rtl::kOk);
    EXPECT_EQ(status.attributes, ZuFileStatus::kReadOnly);
    EXPECT_EQ(files_.GetStatus(&status, "missing.txt"), rtl::kFail);

    // The name exists in the zip, yet writing creates a new file in a, the main folder. It is
    // still open when the next line reads it from the disk, so the bytes must arrive there without
    // a close.
    Open("zipped.txt", kWrite)->Write("written", 1, 7);
    EXPECT_EQ(ReadWholeFile("a/zipped.txt"), "written");
    // The copy on disk now hides the zip entry of the same name.
    EXPECT_EQ(ReadAll("zipped.txt"), "written");
    Open("sub/new.txt", kWrite)->Write("n", 1, 1);
    EXPECT_EQ(ReadWholeFile("a/sub/new.txt"), "n");
}

TEST_F(PackFiles, WrittenNamesReadBackWhateverTextTheyShareWithTheMainFolder) {
    // Each name is joined to the folder as it stands, even where it repeats the folder's text:
    // data with data/twice.txt lands in data/data/twice.txt. Parent steps are then worked out, so
    // data/sub/../../w2.txt ends up as w2.txt beside the folder.
    const struct {
        const char *folder, *name, *lands;
    } cases[] = {
        {"a", "ab/new.txt", "a/ab/new.txt"},
        {"data", "savedata/slot1.sav", "data/savedata/slot1.sav"},
        {"data", "data/twice.txt", "data/data/twice.txt"},
        {"data", "../w.txt", "w.txt"},
        {"data", "sub/../../w2.txt", "w2.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZuPackFileManager files(c.folder);
        ZuFile* file = files.FileOpen(c.name, kWrite, nullptr);
        file->Write("by file", 1, 7);
        ZuReferenced::Release(file);
        EXPECT_EQ(ReadWholeFile(c.lands), "by file");
        ASSERT_EQ(files.PreparePath(c.name), rtl::kOk);
        // Removes the file but leaves its folders, so the raw write below has to create the file
        // again and can't pass on the earlier text.
        fs::remove(c.lands);
        io::FileOpenStruct request;
        request.name = c.name;
        request.mode = io::StreamModes::kWrite;
        // The temporary owner closes the file at the end of the statement, before the same request
        // is reused for reading.
        std::unique_ptr<io::BaseFile>(files.CreateBaseFile(&request))->Write("raw", 3);
        request.mode = io::StreamModes::kRead;
        char back[3] = {};
        std::unique_ptr<io::BaseFile>(files.CreateBaseFile(&request))->Read(back, sizeof back);
        EXPECT_EQ(std::string(back, 3), "raw");
        EXPECT_EQ(ReadWholeFile(c.lands), "raw");
    }
    EXPECT_FALSE(fs::exists("ab")); // no folder made outside the main one
    EXPECT_FALSE(fs::exists("savedata"));
}

TEST_F(PackFiles, DiskNamesAreWrittenWithTheirOwnFolders) {
    files_.AddResourceFolder("a", false);
    // "$/" stands for the current folder here, so disk/ is made beside a and not inside it.
    Open("$/disk/new.txt", kWrite)->Write("by file", 1, 7);
    EXPECT_EQ(ReadWholeFile("disk/new.txt"), "by file");
    io::FileOpenStruct request;
    request.name = "$/raw/new.txt";
    request.mode = io::StreamModes::kWrite;
    std::unique_ptr<io::BaseFile>(files_.CreateBaseFile(&request))->Write("raw", 3);
    EXPECT_EQ(ReadWholeFile("raw/new.txt"), "raw");
    EXPECT_EQ(zurtl_test::FolderEntries("a"), (std::vector<std::string>{"x.txt"})); // nothing made in the folder
    // A drive name is reported by the return value here, where opening such a name raises badPath.
    EXPECT_EQ(files_.PreparePath("D:/x/a.txt"), rtl::kFail);
}

TEST_F(PackFiles, RawFilesComeFromTheSamePlacesAsFiles) {
    files_.AddResourceFolder("b", false);
    io::FileOpenStruct request;
    request.mode = io::StreamModes::kRead;
    request.name = "zipped.txt";
    std::unique_ptr<io::BaseFile> zipped(files_.CreateBaseFile(&request));
    // Raw reading has its own class for zip entries, while only_b.txt below comes from the folder.
    EXPECT_NE(dynamic_cast<ZipFile2*>(zipped.get()), nullptr);
    request.name = "only_b.txt";
    std::unique_ptr<io::BaseFile> plain(files_.CreateBaseFile(&request));
    char byte = 0;
    EXPECT_EQ(plain->Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'b');
    request.name = "missing.txt";
    EXPECT_THROW(files_.CreateBaseFile(&request), fileNotFound);
    request.name = "out/raw.txt";
    request.mode = io::StreamModes::kWrite;
    std::unique_ptr<io::BaseFile> written(files_.CreateBaseFile(&request));
    EXPECT_EQ(written->Write("raw", 3), 3u);
    // Closes the raw file before its content is read back from the disk.
    written.reset();
    EXPECT_EQ(ReadWholeFile("b/out/raw.txt"), "raw");
}

TEST_F(PackFiles, DiskNamesBypassTheFolders) {
    files_.AddResourceFolder("a", false);
    // The current folder is the parent of a and b, so this x.txt is a third one that the folder
    // search does not look at.
    WriteWholeFile("x.txt", "current folder's x");
    EXPECT_EQ(ReadAll("$/x.txt"), "current folder's x");
    EXPECT_EQ(ReadAll(ZuFileName((fs::current_path() / "b/x.txt").c_str())), "b's x");
    EXPECT_THROW(Open("D:/x.txt"), badPath);
    EXPECT_FALSE(files_.FileExist("D:/x.txt"));
    // A rooted name that the disk lacks is looked for under the folders too.
    EXPECT_EQ(ReadAll("/x.txt"), "a's x");
}

TEST_F(PackFiles, StatusOperationsWorkOnTheFileThatIsFound) {
    files_.AddResourceFolder("a", false);
    // The target's folder is ignored: the file keeps its place in a and takes just the new name,
    // and no other/ is needed.
    EXPECT_EQ(files_.Rename("x.txt", "other/renamed.txt"), rtl::kOk);
    EXPECT_TRUE(fs::exists("a/renamed.txt"));
    EXPECT_EQ(files_.GetRealFileName("renamed.txt", false).GetFullName(), "a/renamed.txt");
    EXPECT_EQ(files_.GetRealFileName("renamed.txt", true).GetFullName(),
              (fs::current_path() / "a/renamed.txt").c_str());
    // Set and then taken back, since a read-only file could stand in the way of the removal that
    // follows.
    EXPECT_EQ(files_.SetAttributes("renamed.txt", ZuFileStatus::kReadOnly), rtl::kOk);
    EXPECT_EQ(files_.SetAttributes("renamed.txt", 0), rtl::kOk);
    EXPECT_EQ(files_.Remove("renamed.txt"), rtl::kOk);
    EXPECT_FALSE(fs::exists("a/renamed.txt"));
    // Nothing is found any more, which gives kFail and no exception.
    EXPECT_EQ(files_.Remove("renamed.txt"), rtl::kFail);
}

TEST_F(PackFiles, WithoutFoldersOnlyTheDiskNamesReachTheDisk) {
    WriteWholeFile("x.txt", "here");
    ZuFileStatus status;
    // The file does exist in the current folder, but a bare name is looked up in resource folders
    // and there are none. The last check of the test confirms that this call left it alone.
    EXPECT_EQ(files_.Remove("x.txt"), rtl::kFail);
    EXPECT_EQ(files_.Rename("x.txt", "y.txt"), rtl::kFail);
    EXPECT_EQ(files_.SetAttributes("x.txt", 0), rtl::kFail);
    EXPECT_EQ(files_.GetStatus(&status, "x.txt"), rtl::kFail);
    EXPECT_EQ(files_.GetStatus(&status, "$/x.txt"), rtl::kOk);
    // A name that can't be resolved comes back empty.
    EXPECT_EQ(files_.GetRealFileName("x.txt", true).GetFullName(), "");
    EXPECT_TRUE(files_.FileExist("$/x.txt"));
    // A rooted name is a disk path, as a name with a drive is elsewhere: it reads, so it exists.
    const std::string rooted = (fs::current_path() / "x.txt").string();
    EXPECT_EQ(ReadAll(rooted.c_str()), "here");
    EXPECT_TRUE(files_.FileExist(rooted.c_str()));
    EXPECT_THROW(Open("x.txt"), fileNotFound);
    EXPECT_TRUE(fs::exists("x.txt"));
}

TEST_F(PackFiles, MirrorCopiesStayInsideTheMirrorFolder) {
    files_.AddResourceFolder("a", false);
    files_.AddResourceFolder("b", false);
    WriteWholeFile("outside.txt", "outside");
    files_.SetMirrorFolder(fs::absolute("mirror").c_str());
    EXPECT_EQ(ReadAll("x.txt"), "a's x");
    // Asking whether the file exists is enough to have it copied, as nothing else in this test
    // touches only_b.txt.
    EXPECT_TRUE(files_.FileExist("only_b.txt"));
    EXPECT_EQ(ReadAll("zipped.txt"), "from the zip");
    // From a, the name leads to outside.txt in the current folder. Its copy would be
    // mirror/../outside.txt, which is that very file, so it must be read without being mirrored.
    EXPECT_EQ(ReadAll("../outside.txt"), "outside");
    EXPECT_EQ(ReadWholeFile("mirror/x.txt"), "a's x");
    EXPECT_EQ(ReadWholeFile("mirror/only_b.txt"), "b");
    EXPECT_EQ(ReadWholeFile("mirror/zipped.txt"), "from the zip");
    EXPECT_EQ(zurtl_test::FolderEntries("mirror"), (std::vector<std::string>{"only_b.txt", "x.txt", "zipped.txt"}));
    EXPECT_EQ(ReadWholeFile("outside.txt"), "outside");
}

TEST_F(PackFiles, FindersListEachFolderNameOnceThenTheZipEntries) {
    files_.AddResourceFolder("a", false);
    files_.AddResourceFolder("b", false);
    // The x.txt of b is dropped because a has already given that name. Zip entries are not
    // compared with the folders' names, so x.txt comes once more, marked read-only.
    EXPECT_EQ(Found("*.txt"),
              (std::vector<std::string>{"x.txt", "only_b.txt", "zipped.txt (read-only)", "x.txt (read-only)"}));
    EXPECT_EQ(Found("*.zip"), (std::vector<std::string>{"pack.zip"}));
    EXPECT_TRUE(Found("*.none").empty());
    // Holding a folder's text does not make a pattern that folder's own: only beginning with it does.
    WriteWholeFile("b/sub_b/in.txt", "");
    EXPECT_TRUE(files_.FileExist("sub_b/in.txt"));
    // "sub_b/" holds the text "b/" but does not begin with it, so the pattern is looked up below
    // the folder b.
    EXPECT_EQ(Found("sub_b/*"), (std::vector<std::string>{"in.txt"}));
    // This pattern does begin with the folder's name and reaches the same files.
    EXPECT_EQ(Found("b/sub_b/*"), (std::vector<std::string>{"in.txt"}));
    ZuFileFinder* finder = files_.GetFileFinder();
    EXPECT_FALSE(finder->Next()); // no pattern yet
    finder->Release();
}

TEST_F(PackFiles, PreloadedFilesAreServedFirst) {
    files_.AddResourceFolder("b", false);
    // The pool is not given a manager, so the one set here globally is what lets it find the file
    // in b.
    rtl::SetFileManager(&files_);
    rtl::CachedFilePool::Instance().Add(ZuFileName("Only_B.txt").GetFullName(), 1);
    // Changed after the preload, so the old text "b" can come from nowhere but the pool.
    WriteWholeFile("b/only_b.txt", "changed on disk");
    EXPECT_NE(dynamic_cast<rtl::CachedFile*>(Open("only_b.txt")), nullptr);
    EXPECT_EQ(ReadAll("ONLY_B.TXT"), "b");
    io::FileOpenStruct request;
    request.mode = io::StreamModes::kRead;
    request.name = "only_b.txt";
    std::unique_ptr<io::BaseFile> raw(files_.CreateBaseFile(&request));
    EXPECT_NE(dynamic_cast<rtl::CachedFile2*>(raw.get()), nullptr);
    // The pool and the global manager outlive the test. Both are reset before files_ is destroyed,
    // or later tests would get the cached file and a dangling manager.
    rtl::CachedFilePool::Instance().Clear();
    rtl::SetFileManager(nullptr);
    EXPECT_EQ(ReadAll("only_b.txt"), "changed on disk");
}

} // namespace
