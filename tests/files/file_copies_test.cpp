/*
 * Copies files within and between file managers, sums their bytes, builds names for cached files,
 * and asks the desktop for a folder. The copy tests work in a scratch folder with two managers:
 * plane_ does ordinary disk work, and disk_ can be made to run out of room. The rule they guard is
 * that a copy either completes or leaves the old target whole, with no half-written file beside
 * it.
 */
#include <tests/files/write_budgets.h>
#include <tests/support/disk_files.h>
#include <tests/support/scripted_desktop.h>
#include <zurtl/core/application_data.h>
#include <zurtl/files/browse_folder.h>
#include <zurtl/files/file_copies.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/platform/desktop.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zurtl_test::ReadWholeFile;
using zurtl_test::WriteWholeFile;

namespace {

// No file written beside another to replace it is left anywhere under the current folder.
bool NoFileBesideAnother() {
    // Such files are known by ".~" in their names. The search goes into subfolders because some
    // targets lie below the current one.
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.path().filename().string().find(".~") != std::string::npos) return false;
    return true;
}

class FileCopies : public zurtl_test::ScratchDiskTest {
protected:
    ZuPlaneFileManager plane_;
};

TEST_F(FileCopies, CopiesWholeFiles) {
    // The test program's own executable supplies real binary data. 2100 bytes make two pieces in a
    // later test, so 4500 take at least three.
    const std::string bytes = zurtl_test::ReadWholeFile("/proc/self/exe").substr(0, 4500);
    WriteWholeFile("from.bin", bytes);
    WriteWholeFile("empty.bin", "");
    // The folder "deep" does not exist yet, so the copy has to create it.
    EXPECT_EQ(plane_.Copy("from.bin", "deep/to.bin"), rtl::kOk);
    EXPECT_EQ(ReadWholeFile("deep/to.bin"), bytes);
    EXPECT_EQ(plane_.Copy("empty.bin", "empty_copy.bin"), rtl::kOk);
    EXPECT_TRUE(fs::exists("empty_copy.bin"));
    EXPECT_EQ(fs::file_size("empty_copy.bin"), 0u);
    EXPECT_EQ(rtl::Copy("from.bin", &plane_, "other.bin", &disk_), rtl::kOk);
    EXPECT_EQ(ReadWholeFile("other.bin"), bytes);
}

TEST_F(FileCopies, FailsWithoutHarm) {
    WriteWholeFile("same.txt", "keep me");
    const int before = zurtl_test::OpenDescriptorCount();
    EXPECT_EQ(plane_.Copy("missing.txt", "target.txt"), rtl::kFail);
    EXPECT_FALSE(fs::exists("target.txt"));
    // A file must not be copied onto itself, since opening it as the target could empty it before
    // it is read. The second spelling reaches the same file through "./" and other letter case.
    EXPECT_EQ(plane_.Copy("same.txt", "same.txt"), rtl::kFail);
    EXPECT_EQ(plane_.Copy("same.txt", "./SAME.TXT"), rtl::kFail);
    EXPECT_EQ(ReadWholeFile("same.txt"), "keep me");
    // An unchanged count shows that the failed copies closed whatever they had opened.
    EXPECT_EQ(zurtl_test::OpenDescriptorCount(), before);
}

TEST_F(FileCopies, AFullDiskAtAnyByteFailsTheCopyAndKeepsTheOldTarget) {
    const std::string bytes = zurtl_test::ReadWholeFile("/proc/self/exe").substr(0, 2'100); // two pieces
    // The old target is longer than the 2100 new bytes, so overwriting it in place would leave a
    // tail of 'o' that the comparison catches.
    const std::string old = "the old save, longer than a piece of the copy: " + std::string(2'500, 'o');
    const fs::path local = folder_.path() / "Zuvane/Vandor/slot.bin";
    WriteWholeFile("from.bin", bytes);
    WriteWholeFile(local, bytes);
    // Each writes through the failing manager `disk_`.
    const struct {
        const char* what;
        fs::path target;
        std::function<rtl::Status()> copy;
    } cases[] = {
        {"copy", "to.bin", [&] { return rtl::Copy("from.bin", &plane_, "to.bin", &disk_); }},
        {"to local", local, [&] { return disk_.TransferToLocalAppData("save/slot.bin", &plane_, true); }},
        {"from local", "save/slot.bin", [&] { return plane_.TransferToLocalAppData("save/slot.bin", &disk_, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile("save/slot.bin", bytes);
        WriteWholeFile(local, bytes);
        // Written last on purpose: in the two transfer cases the target is one of the two files
        // just written, and it must start with the old contents.
        WriteWholeFile(c.target, old);
        const auto save = [&] { return c.copy() == rtl::kFail; };
        // After a failure the target must equal the old bytes, after a success the new ones. The
        // old contents are then put back, so that the next budget starts from the same state.
        const auto intact = [&](bool failed) {
            const bool kept = ReadWholeFile(c.target) == (failed ? old : bytes) && NoFileBesideAnother();
            WriteWholeFile(c.target, old);
            return kept;
        };
        // The result lists the budgets that went wrong, so an empty list is a pass.
        EXPECT_EQ(zurtl_test::BudgetsHandledWrongly(disk_, static_cast<unsigned>(bytes.size()), save, intact),
                  std::vector<unsigned>{});
    }
    EXPECT_EQ(ReadWholeFile("from.bin"), bytes);
}

TEST_F(FileCopies, SumsEveryByte) {
    WriteWholeFile("ff.bin", std::string(200000, '\xFF'));
    WriteWholeFile("empty.bin", "");
    // The start value of 1 shows that the sum is set and not added to. 200000 bytes of 255 give
    // 51000000; bytes taken as signed would count -1 each.
    unsigned sum = 1;
    EXPECT_EQ(plane_.GetCheckSum("ff.bin", &sum), rtl::kOk);
    EXPECT_EQ(sum, 51000000u);
    EXPECT_EQ(plane_.GetCheckSum("empty.bin", &sum), rtl::kOk);
    EXPECT_EQ(sum, 0u);
    EXPECT_EQ(plane_.GetCheckSum("missing.bin", &sum), rtl::kFail);
}

TEST(CachedFileNames, LieUnderTheCacheFolder) {
    // One leading separator is dropped, so a name with two keeps the second. An extension is
    // looked for only after the last slash: "ver.1/readme" gains ".luc" and is not cut at "ver".
    // The dot that starts ".hidden" does not begin an extension either.
    const struct {
        const char *name, *ext, *cached;
    } cases[] = {
        {"/scripts/a.lua", "", "cache\\scripts/a.lua"},     {"/scripts/a.lua", "luc", "cache\\scripts/a.luc"},
        {"/scripts/a.lua", ".luc", "cache\\scripts/a.luc"}, {"ver.1/a.lua", "luc", "cache\\ver.1/a.luc"},
        {"ver.1/a.b.lua", "luc", "cache\\ver.1/a.b.luc"},   {"ver.1/readme", "luc", "cache\\ver.1/readme.luc"},
        {"ai.easy.lua", "luc", "cache\\ai.easy.luc"},       {".hidden", "luc", "cache\\.hidden.luc"},
        {"$/C:/x/a.lua", "luc", "cache\\x/a.luc"},          {"\\\\a.lua", "", "cache\\\\a.lua"},
    };
    ZuPlaneFileManager plane;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plane.GetCachedFilename(c.name, c.ext), c.cached);
    }
}

TEST_F(FileCopies, TransfersToTheLocalApplicationDataFolder) {
    WriteWholeFile("save/slot.dat", "saved");
    EXPECT_EQ(plane_.TransferToLocalAppData("save/slot.dat", &disk_, true), rtl::kOk);
    EXPECT_EQ(ReadWholeFile(folder_.path() / "Zuvane/Vandor/slot.dat"), "saved");
    // The changed text proves that the second transfer, with false, really runs from the local
    // folder back to "save". Only the file's own name is kept there, not its "save" folder.
    WriteWholeFile(folder_.path() / "Zuvane/Vandor/slot.dat", "newer");
    EXPECT_EQ(plane_.TransferToLocalAppData("save/slot.dat", &disk_, false), rtl::kOk);
    EXPECT_EQ(ReadWholeFile("save/slot.dat"), "newer");
}

TEST(BrowseFolder, AsksTheDesktopAndGivesTheChoice) {
    zurtl_test::ScriptedDesktop desktop;
    platform::SetDesktop(&desktop);
    desktop.folderAnswer = "/games/chosen";
    EXPECT_EQ(BrowseFolder(nullptr, "Pick", "/games", nullptr), "/games/chosen");
    EXPECT_EQ(BrowseFolder(nullptr, "Pick", nullptr, "/"), "/games/chosen");
    desktop.folderAnswer.clear();
    EXPECT_EQ(BrowseFolder(nullptr, "Pick", "/games", nullptr), "");
    // A null start folder is asked for as empty text, and the "/" in the last argument does not
    // appear in the request.
    EXPECT_EQ(desktop.folderRequests, (std::vector<std::string>{"Pick at /games", "Pick at ", "Pick at /games"}));
    // The desktop is a local object, so the global pointer to it must be cleared before the test
    // returns.
    platform::SetDesktop(nullptr);
}

} // namespace
