#include <tests/support/current_folder.h>
#include <tests/support/failing_file_manager.h>
#include <tests/support/temp_user_folder.h>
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

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

class SafeReplacement : public ::testing::Test {
protected:
    zurtl_test::TempUserFolder folder_;
    zurtl_test::CurrentFolder current_{folder_.path()};
    zurtl_test::FailingFileManager disk_;
};

} // namespace

TEST_F(SafeReplacement, TheNewFileTakesTheOldOnesPlace) {
    fs::create_directory("cfg");
    std::ofstream("cfg/Variables.cfg") << "old";
    rtl::ReplaceFileSafely(disk_, "CFG/variables.cfg", kWriteText, "BlackBoard",
                           [](ZuFile& file) { file.Write("var a \"1\"\n"); });
    EXPECT_EQ(Entries("cfg"), std::vector<std::string>{"Variables.cfg"});
    EXPECT_EQ(ReadFile("cfg/Variables.cfg"), "var a \"1\"\r\n");

    rtl::ReplaceFileSafely(disk_, "new/made.cfg", kWriteText, nullptr, [](ZuFile& file) { file.Write("x"); });
    EXPECT_EQ(ReadFile("new/made.cfg"), "x");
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
    EXPECT_EQ(Entries("."), std::vector<std::string>{"keep.cfg"});
    EXPECT_EQ(ReadFile("keep.cfg"), "old");
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(SafeReplacement, UncommittedReplacementsLeaveNoTrace) {
    {
        rtl::SafeFileReplacement replacement(disk_, "draft.txt");
        ZuFile* file = disk_.FileOpen(replacement.GetTemporaryName(), ZuFileManager::kWrite, nullptr);
        file->Write("draft");
        ZuReferenced::Release(file);
        EXPECT_EQ(Entries(".").size(), 1u);
    }
    EXPECT_TRUE(Entries(".").empty());
    EXPECT_THROW(rtl::SafeFileReplacement(disk_, "D:/a.cfg"), badPath);
}
