/*
 * Checks that saving a file swaps in the new content completely or leaves the old file as it was.
 * ReplaceFileSafely hands a callback a temporary file in the target's folder, and that file takes
 * the target's place after the callback has returned and the writing has succeeded. The tests make
 * the save fail in different ways, then look at the content, the folder's entries and the number
 * of open files, since a leftover temporary file is a failure too. Links, permissions, long names
 * and files left by dead writers are covered as well.
 */
#include <tests/files/write_budgets.h>
#include <tests/support/disk_files.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/safe_replacement.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Text mode turns "\n" into "\r\n" on disk and writes no zero after a string. Without it,
// Write(text) also stores the terminating zero, which is why some expectations below end in '\0'.
constexpr unsigned kWriteText = ZuFileManager::kWrite | ZuFile::kTextMode;

class SafeReplacement : public zurtl_test::ScratchDiskTest {};

} // namespace

TEST_F(SafeReplacement, TheNewFileTakesTheOldOnesPlace) {
    fs::create_directory("cfg");
    std::ofstream("cfg/Variables.cfg") << "old";
    // The name differs in case from the one on disk. The existing entry has to be found and keep
    // its spelling, or the folder would end up with two files.
    rtl::ReplaceFileSafely(disk_, "CFG/variables.cfg", kWriteText, "BlackBoard",
                           [](ZuFile& file) { file.Write("var a \"1\"\n"); });
    EXPECT_EQ(zurtl_test::FolderEntries("cfg"), std::vector<std::string>{"Variables.cfg"});
    EXPECT_EQ(zurtl_test::ReadWholeFile("cfg/Variables.cfg"), "var a \"1\"\r\n");

    // The folder "new" does not exist yet, so the save has to create it.
    rtl::ReplaceFileSafely(disk_, "new/made.cfg", kWriteText, nullptr, [](ZuFile& file) { file.Write("x"); });
    EXPECT_EQ(zurtl_test::ReadWholeFile("new/made.cfg"), "x");
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(SafeReplacement, ASaveThatChangesNothingLeavesTheOldFileInPlace) {
    const auto save = [this](const char* text) {
        // Passing size and count keeps the terminating zero out of the file, so "same" is exactly
        // the four bytes already there.
        rtl::ReplaceFileSafely(disk_, "game.cfg", ZuFileManager::kWrite, nullptr,
                               [text](ZuFile& file) { file.Write(text, 1, std::char_traits<char>::length(text)); });
    };
    std::ofstream("game.cfg") << "same";
    // The second name reveals whether the file itself was exchanged: putting a new file under
    // game.cfg would drop the link count from 2 to 1.
    fs::create_hard_link("game.cfg", "backup.cfg");
    save("same");
    // The very file stays: the other name for it still counts.
    EXPECT_EQ(fs::hard_link_count("game.cfg"), 2U);
    EXPECT_EQ(zurtl_test::ReadWholeFile("game.cfg"), "same");
    EXPECT_EQ(zurtl_test::FolderEntries("."), (std::vector<std::string>{"backup.cfg", "game.cfg"}));

    // As long a text, but another one, is a change like any other.
    save("sane");
    // Now game.cfg is a new file with one name, and backup.cfg still holds the old one with the
    // old text.
    EXPECT_EQ(fs::hard_link_count("game.cfg"), 1U);
    EXPECT_EQ(zurtl_test::ReadWholeFile("game.cfg"), "sane");
    EXPECT_EQ(zurtl_test::ReadWholeFile("backup.cfg"), "same");
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

// Tools that rebuild what is older than its sources look at the time: a save that changes no byte is a save too.
TEST_F(SafeReplacement, EverySaveGivesTheFileTheTimeOfTheSave) {
    // "same" takes the path where the old file stays, "else" the one where it is replaced; both
    // are four bytes long.
    for (const char* text : {"same", "else"}) {
        SCOPED_TRACE(text);
        std::ofstream("game.cfg") << "same";
        const auto longAgo = fs::last_write_time("game.cfg") - std::chrono::hours(24);
        // The file is dated a day back so that the save's own time stands out. The check leaves an
        // hour of slack instead of comparing with the clock exactly.
        fs::last_write_time("game.cfg", longAgo);
        rtl::ReplaceFileSafely(disk_, "game.cfg", ZuFileManager::kWrite, nullptr,
                               [text](ZuFile& file) { file.Write(text, 1, 4); });
        EXPECT_EQ(zurtl_test::ReadWholeFile("game.cfg"), text);
        EXPECT_GT(fs::last_write_time("game.cfg"), longAgo + std::chrono::hours(23));
    }
}

TEST_F(SafeReplacement, AFailedSaveLeavesTheOldFile) {
    std::ofstream("keep.cfg") << "old";
    // The callback throws after it has written something, so the exception must reach the caller
    // unchanged and the half-written file must go.
    EXPECT_THROW(rtl::ReplaceFileSafely(disk_, "keep.cfg", kWriteText, nullptr,
                                        [](ZuFile& file) {
                                            file.Write("half");
                                            throw std::runtime_error("interrupted");
                                        }),
                 std::runtime_error);
    // Three bytes fit and the text has eight, so the disk fills up in the middle of the content.
    disk_.FailWritesAfter(3);
    EXPECT_THROW(
        rtl::ReplaceFileSafely(disk_, "keep.cfg", kWriteText, nullptr, [](ZuFile& file) { file.Write("too long"); }),
        diskFull);
    // Writes have to work again here, or the next save could fail for the full disk instead of the
    // read-only target.
    disk_.Heal();
    // Renaming over a file needs write permission for the folder, not for the file, so a read-only
    // target is not protected by the rename itself.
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
    // The size is that of the text handed to Write, 10 + 12 + 10 = 32 bytes, without the carriage
    // returns that text mode adds.
    for (const std::string& line : lines) size += static_cast<unsigned>(line.size());
    // Returns whether the save reported a full disk. Any other exception passes through and fails
    // the test.
    const auto save = [&] {
        try {
            rtl::ReplaceFileSafely(disk_, "vars.cfg", kWriteText, "BlackBoard", [&](ZuFile& file) {
                for (const std::string& line : lines) file.Write(line.c_str());
            });
        } catch (const diskFull&) { return true; }
        return false;
    };
    // A reported failure must leave the old bytes, and a reported success must leave all three new
    // lines. Either way vars.cfg has to be the only entry, so a forgotten temporary file counts as
    // wrong.
    const auto intact = [&](bool failed) {
        const std::string expected = failed ? old : "var a \"1\"\r\nvar bb \"22\"\r\nvar c \"3\"\r\n";
        const bool kept = zurtl_test::ReadWholeFile("vars.cfg") == expected &&
                          zurtl_test::FolderEntries(".") == std::vector<std::string>{"vars.cfg"};
        if (!failed) std::ofstream("vars.cfg", std::ios::binary) << old; // the next budget starts from the old file
        return kept;
    };
    // The helper returns the budgets for which save and intact disagreed, so an empty list is the
    // pass, and a failure prints the byte counts to look at.
    EXPECT_EQ(zurtl_test::BudgetsHandledWrongly(disk_, size, save, intact), std::vector<unsigned>{});
}

TEST_F(SafeReplacement, UncommittedReplacementsLeaveNoTrace) {
    {
        // Nothing commits this replacement, so leaving the scope has to remove the temporary file
        // and must not create draft.txt.
        rtl::SafeFileReplacement replacement(disk_, "draft.txt");
        ZuFile* file = disk_.FileOpen(replacement.GetTemporaryName(), ZuFileManager::kWrite, nullptr);
        file->Write("draft");
        // The file is released before the replacement goes out of scope, so the temporary file is
        // no longer held open when it is removed.
        ZuReferenced::Release(file);
        EXPECT_EQ(zurtl_test::FolderEntries(".").size(), 1u);
    }
    EXPECT_TRUE(zurtl_test::FolderEntries(".").empty());
    // A name on another drive is refused by the constructor, before there is anything to clean up.
    EXPECT_THROW(rtl::SafeFileReplacement(disk_, "D:/a.cfg"), badPath);
}

TEST_F(SafeReplacement, TheNewFileKeepsTheOldModeAndALinkStays) {
    const auto save = [this](const char* name, const char* text) {
        rtl::ReplaceFileSafely(disk_, name, ZuFileManager::kWrite, nullptr, [text](ZuFile& file) { file.Write(text); });
    };
    std::ofstream("private.cfg") << "old";
    constexpr fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions("private.cfg", kPrivate);
    // Not even while it is written is the new content open to others.
    std::vector<fs::perms> whileWritten;
    rtl::ReplaceFileSafely(disk_, "private.cfg", ZuFileManager::kWrite, nullptr, [&whileWritten](ZuFile& file) {
        file.Write("new");
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename() != "private.cfg") whileWritten.push_back(entry.status().permissions());
    });
    EXPECT_EQ(whileWritten, std::vector<fs::perms>{kPrivate});
    EXPECT_EQ(fs::status("private.cfg").permissions(), kPrivate);

    // A settings folder kept elsewhere, reached through a link, relative or absolute, or a chain of them.
    fs::create_directory("settings");
    std::ofstream("settings/game.cfg") << "old";
    fs::create_symlink("settings/game.cfg", "relative.cfg");
    // chain.cfg leads by an absolute path to relative.cfg, which leads by a relative one to
    // settings/game.cfg, so both kinds of link are followed in one save.
    fs::create_symlink(fs::absolute("relative.cfg"), "chain.cfg");
    save("relative.cfg", "one");
    save("chain.cfg", "two");
    // A rename onto the link's own name would have put a plain file in its place and left
    // settings/game.cfg with the old text.
    EXPECT_TRUE(fs::is_symlink("relative.cfg"));
    EXPECT_TRUE(fs::is_symlink("chain.cfg"));
    EXPECT_EQ(zurtl_test::ReadWholeFile("settings/game.cfg"), std::string("two") + '\0');
    EXPECT_EQ(zurtl_test::FolderEntries("settings"), std::vector<std::string>{"game.cfg"});

    // A link that leads to something other than a file is refused, and what it leads to is left alone.
    fs::create_symlink("/dev/null", "device.cfg");
    EXPECT_THROW(save("device.cfg", "x"), accessDenied);
    // This link points at itself, so following it never arrives at a file and the save has to give
    // up with an error.
    fs::create_symlink("loop.cfg", "loop.cfg");
    EXPECT_THROW(save("loop.cfg", "x"), accessDenied);
    EXPECT_TRUE(fs::is_symlink("loop.cfg"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(disk_.OpenFiles(), 0);
}

TEST_F(SafeReplacement, ANameWithoutRoomForASuffixGetsAShorterTemporaryName) {
    // A target as long as an entry of a folder may be, and one as long as a whole file name may be.
    const std::string folder = fs::current_path().string() + "/";
    // 251 letters and ".cfg" make 255 characters, which leaves no room for a suffix such as
    // ".~123-3.tmp".
    const std::string longEntry = std::string(255 - 4, 'n') + ".cfg";
    // The lengths add up to kMaxLength exactly: the folder, the letters and the four characters of
    // ".cfg".
    const std::string longPath = folder + std::string(ZuFileName::kMaxLength - folder.size() - 4, 'p') + ".cfg";
    for (const std::string& name : {longEntry, longPath}) {
        SCOPED_TRACE(name.size());
        std::ofstream(name) << "old";
        rtl::ReplaceFileSafely(disk_, ZuFileName(name.c_str()), ZuFileManager::kWrite, nullptr,
                               [](ZuFile& file) { file.Write("new"); });
        EXPECT_EQ(zurtl_test::ReadWholeFile(name), std::string("new") + '\0');
        EXPECT_EQ(zurtl_test::FolderEntries("."), std::vector<std::string>{fs::path(name).filename().string()});
        // The next name expects to be the only entry in the folder.
        fs::remove(name);
    }
}

TEST_F(SafeReplacement, AFailureNamesTheTargetAndNotTheFileBesideIt) {
    // The failure happens while the temporary file is written, yet the message must carry the name
    // that the caller passed.
    disk_.FailWritesAfter(1);
    try {
        rtl::ReplaceFileSafely(disk_, "slot1.sav", ZuFileManager::kWrite, nullptr,
                               [](ZuFile& file) { file.Write("too long"); });
        ADD_FAILURE() << "the full disk went unreported";
    } catch (const diskFull& failure) { EXPECT_STREQ(failure.what(), "diskFull 'slot1.sav'"); }
}

TEST_F(SafeReplacement, TheFilesOfWritersThatDiedAreRemovedByTheNextSave) {
    const pid_t dead = fork();
    // The child leaves with _exit, so it runs none of the exit handlers it inherited from the test
    // process.
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // An ended child keeps its process number until it is waited for, so without this call the
    // writer could still look alive.
    waitpid(dead, nullptr, 0);
    // A temporary name consists of the target, the writer's process number and a further number.
    // The four names differ in one part each, and just the one with this target, a dead process
    // and a proper number may be removed.
    const std::string ofTheDead = "game.cfg.~" + std::to_string(dead) + "-3.tmp";
    const std::string ofTheLiving = "game.cfg.~1-3.tmp"; // the first process of the system runs as long as it does
    const std::string ofAnother = "other.cfg.~" + std::to_string(dead) + "-3.tmp";
    const std::string notOurs = "game.cfg.~" + std::to_string(dead) + "-x.tmp";
    for (const std::string& name : {ofTheDead, ofTheLiving, ofAnother, notOurs}) std::ofstream(name) << "half";
    rtl::ReplaceFileSafely(disk_, "game.cfg", ZuFileManager::kWrite, nullptr, [](ZuFile& file) { file.Write("x"); });
    std::vector<std::string> left = {"game.cfg", notOurs, ofTheLiving, ofAnother};
    // The lists are compared element by element, so the expected names have to be in sorted order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(zurtl_test::FolderEntries("."), left);

    // A writer given the name in another case than the disk's leaves a file that the next save finds all the same.
    fs::rename("game.cfg", "Game.cfg");
    const pid_t killed = fork();
    if (killed == 0) {
        try {
            rtl::ReplaceFileSafely(disk_, "GAME.CFG", ZuFileManager::kWrite, nullptr, [](ZuFile& file) {
                file.Write("half");
                // Ending the process inside the callback skips all destructors, so the temporary
                // file stays behind as it would after a crash.
                _exit(0);
            });
        } catch (...) {}
        // The child must never return into the test. The status 1 tells the parent that the
        // callback was not reached or did not end the process.
        _exit(1);
    }
    ASSERT_GT(killed, 0);
    int status = 0;
    waitpid(killed, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    rtl::ReplaceFileSafely(disk_, "game.cfg", ZuFileManager::kWrite, nullptr,
                           [](ZuFile& file) { file.Write("y", 1, 1); });
    left = {"Game.cfg", notOurs, ofTheLiving, ofAnother};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(zurtl_test::FolderEntries("."), left);
    EXPECT_EQ(zurtl_test::ReadWholeFile("Game.cfg"), "y");
}
