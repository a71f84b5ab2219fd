#include <tests/support/disk_files.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/safe_replacement.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kWriteText = ZuFileManager::kWrite | ZuFile::kTextMode;

class SafeReplacement : public zurtl_test::ScratchDiskTest {};

} // namespace

TEST_F(SafeReplacement, TheNewFileTakesTheOldOnesPlace) {
    fs::create_directory("cfg");
    std::ofstream("cfg/Variables.cfg") << "old";
    rtl::ReplaceFileSafely(disk_, "CFG/variables.cfg", kWriteText, "BlackBoard",
                           [](ZuFile& file) { file.Write("var a \"1\"\n"); });
    EXPECT_EQ(zurtl_test::FolderEntries("cfg"), std::vector<std::string>{"Variables.cfg"});
    EXPECT_EQ(zurtl_test::ReadWholeFile("cfg/Variables.cfg"), "var a \"1\"\r\n");

    rtl::ReplaceFileSafely(disk_, "new/made.cfg", kWriteText, nullptr, [](ZuFile& file) { file.Write("x"); });
    EXPECT_EQ(zurtl_test::ReadWholeFile("new/made.cfg"), "x");
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(SafeReplacement, AFailedSaveLeavesTheOldFile) {
    std::ofstream("keep.cfg") << "old";
    EXPECT_THROW(rtl::ReplaceFileSafely(disk_, "keep.cfg", kWriteText, nullptr,
                                        [](ZuFile& file) {
                                            file.Write("half");
                                            throw std::runtime_error("interrupted");
                                        }),
                 std::runtime_error);
    disk_.FailWritesAfter(3);
    EXPECT_THROW(
        rtl::ReplaceFileSafely(disk_, "keep.cfg", kWriteText, nullptr, [](ZuFile& file) { file.Write("too long"); }),
        diskFull);
    disk_.Heal();
    fs::permissions("keep.cfg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THROW(
        rtl::ReplaceFileSafely(disk_, "keep.cfg", kWriteText, nullptr, [](ZuFile& file) { file.Write("new"); }),
        accessDenied);
    EXPECT_EQ(zurtl_test::FolderEntries("."), std::vector<std::string>{"keep.cfg"});
    EXPECT_EQ(zurtl_test::ReadWholeFile("keep.cfg"), "old");
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(SafeReplacement, UncommittedReplacementsLeaveNoTrace) {
    {
        rtl::SafeFileReplacement replacement(disk_, "draft.txt");
        ZuFile* file = disk_.FileOpen(replacement.GetTemporaryName(), ZuFileManager::kWrite, nullptr);
        file->Write("draft");
        ZuReferenced::Release(file);
        EXPECT_EQ(zurtl_test::FolderEntries(".").size(), 1u);
    }
    EXPECT_TRUE(zurtl_test::FolderEntries(".").empty());
    EXPECT_THROW(rtl::SafeFileReplacement(disk_, "D:/a.cfg"), badPath);
}
