#include <tests/files/write_budgets.h>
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

TEST_F(SafeReplacement, AFullDiskAtAnyByteKeepsTheOldFileByteForByte) {
    const std::string old = "var a \"0\"\r\n";
    std::ofstream("vars.cfg", std::ios::binary) << old;
    const std::string lines[] = {"var a \"1\"\n", "var bb \"22\"\n", "var c \"3\"\n"};
    unsigned size = 0;
    for (const std::string& line : lines) size += static_cast<unsigned>(line.size());
    const auto save = [&] {
        try {
            rtl::ReplaceFileSafely(disk_, "vars.cfg", kWriteText, "BlackBoard", [&](ZuFile& file) {
                for (const std::string& line : lines) file.Write(line.c_str());
            });
        } catch (const diskFull&) { return true; }
        return false;
    };
    const auto intact = [&](bool failed) {
        const std::string expected = failed ? old : "var a \"1\"\r\nvar bb \"22\"\r\nvar c \"3\"\r\n";
        const bool kept = zurtl_test::ReadWholeFile("vars.cfg") == expected &&
                          zurtl_test::FolderEntries(".") == std::vector<std::string>{"vars.cfg"};
        if (!failed) std::ofstream("vars.cfg", std::ios::binary) << old; // the next budget starts from the old file
        return kept;
    };
    EXPECT_EQ(zurtl_test::BudgetsHandledWrongly(disk_, size, save, intact), std::vector<unsigned>{});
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
