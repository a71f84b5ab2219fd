/*
 * Checks how values are coded into chunk nodes and how an archive carries them to a file and back,
 * including cut writes and damaged input. The ChunkValues tests work on a chunk in memory. The
 * ArchiveTest ones go through a disk that can be told to fail, with the error output captured. A
 * test that makes the disk fail has to heal it before it expects a normal save or load again.
 */
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/script/archive/archive.h>
#include <zurtl/script/archive/chunk_values.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChunkValues, CodesBytesAsLettersAndRefusesTooFewOfThem) {
    ZuChunk chunk;
    ZuChunkNode* node = chunk.GetTopNode();
    const unsigned char bytes[] = {0x00, 0xFF, 0x5A};
    rtl::WriteChunkBinary(node, "raw", bytes, 2);
    // Each byte becomes two letters, one for each half, from 'a' for 0 to 'p' for 15: 0x00 gives
    // "aa" and 0xFF gives "pp". The third byte is left out because the size passed is 2.
    EXPECT_STREQ(node->findItem("raw")->GetString().c_str(), "aapp");
    // The 0x77 is a marker: reading two bytes must not touch the third.
    unsigned char back[3] = {1, 1, 0x77};
    rtl::ReadChunkBinary(node, "raw", back, 2);
    EXPECT_EQ(back[0], 0x00);
    EXPECT_EQ(back[1], 0xFF);
    EXPECT_EQ(back[2], 0x77);
    // Three bytes need six letters and the item holds four.
    EXPECT_THROW(rtl::ReadChunkBinary(node, "raw", back, 3), rtl::SerializeException);
    // The length is right for one byte, but 'z' lies beyond 'p'.
    rtl::WriteChunkString(node, "bad", "zz");
    EXPECT_THROW(rtl::ReadChunkBinary(node, "bad", back, 1), rtl::SerializeException);
}

TEST(ChunkValues, ReadsMathValuesWithZeroForMissingItems) {
    ZuChunk chunk;
    ZuChunkNode* node = chunk.GetTopNode();
    // The node exists but lacks y and z, so the nines must turn into zeros instead of staying. A
    // fallback, or an exception without one, comes in only when the whole node is missing.
    node->Add("only_x", false)->Add("x", 2.0f, false);
    mt::Vector3 vector{9, 9, 9};
    rtl::ChunkUtils::ReadChunk(node, "only_x", vector, static_cast<const mt::Vector3*>(nullptr));
    EXPECT_EQ(vector.x, 2.0f);
    EXPECT_EQ(vector.y, 0.0f);
    EXPECT_EQ(vector.z, 0.0f);
    const mt::Vector3 fallback{1, 2, 3};
    rtl::ChunkUtils::ReadChunk(node, "missing", vector, &fallback);
    EXPECT_EQ(vector.z, 3.0f);
    try {
        rtl::ChunkUtils::ReadChunk(node, "missing", vector, static_cast<const mt::Vector3*>(nullptr));
        ADD_FAILURE() << "no SerializeException";
    } catch (const rtl::SerializeException& error) {
        EXPECT_STREQ(error.what(), "Loading error: failed to read node 'missing' from node 'Top'");
    }

    mt::PointInfo hit;
    hit.point = {1, 2, 3};
    hit.normal = {0, 1, 0};
    hit.dist = 0.25f;
    rtl::WriteChunk(node, "hit", hit);
    // With one part removed after writing, the fives in back.dir must become zero while the parts
    // around it are still read.
    node->findNode("hit")->DeleteNode("dir", false);
    mt::PointInfo back;
    back.dir = {5, 5, 5};
    rtl::ChunkUtils::ReadChunk(node, "hit", back, static_cast<const mt::PointInfo*>(nullptr));
    EXPECT_EQ(back.point.z, 3.0f);
    EXPECT_EQ(back.dir.x, 0.0f);
    EXPECT_EQ(back.normal.y, 1.0f);
    EXPECT_EQ(back.dist, 0.25f);

    mt::Angles angles{1, 2, 3};
    rtl::WriteChunk(node, "angles", angles);
    // Angles are stored yaw first, although yaw is the last field in memory, so the first item
    // holds 3.
    EXPECT_EQ(node->findNode("angles")->GetFirstItem()->GetName(), "yaw");
    EXPECT_EQ(node->findNode("angles")->GetFirstItem()->GetFloat(), 3.0f);
}

TEST(ChunkValues, NamesThePlaceOfWhatReadingMissed) {
    ZuChunk chunk;
    ZuChunkNode* player = chunk.GetTopNode()->Add("Root", false)->Add("Player", false);
    int speed = 0;
    try {
        rtl::ReadChunkInt(player, "speed", speed, nullptr);
        ADD_FAILURE() << "no SerializeException";
    } catch (const rtl::SerializeException& error) {
        // The path starts below the top node, which is named only when it is itself the place, as
        // in 'Top'.
        EXPECT_STREQ(error.what(), "Loading error: failed to read item 'speed' from node 'Root/Player'");
    }
    const int fallback = 4;
    rtl::ReadChunkInt(player, "speed", speed, &fallback);
    EXPECT_EQ(speed, 4);
    EXPECT_STREQ(rtl::FailedCreateArchiveException("Timers", true).what(),
                 "Storing error: failed to get chunk node 'Timers'");
}

// Makes the scratch disk the global file manager for the length of a test, and gives the tests a
// save and a load of one integer, Player/health.
class ArchiveTest : public zurtl_test::ScratchDiskTest {
protected:
    ArchiveTest() {
        saved_ = rtl::g_pFileManager;
        rtl::SetFileManager(&disk_);
    }
    ~ArchiveTest() override {
        // A test may have set the variable to 0, so it goes back to 1. The global manager is
        // restored here, before the fixture's own disk is destroyed.
        binary_.Set("1");
        rtl::SetFileManager(saved_);
    }

    // Saves one item into the file through a new archive; the result of `Flush`.
    bool Save(const char* name, int value, bool textOnly = false) {
        rtl::Archive archive(textOnly);
        archive.Open(&disk_, name, true);
        // While saving, any subnode counts as present and can be entered, even in an archive that
        // is still empty. Load expects the opposite for a name that was not saved.
        EXPECT_TRUE(archive.HasSubNode("anything"));
        EXPECT_TRUE(archive.TryGotoSubNode("Player"));
        rtl::WriteChunkInt(archive.GetCurrentNode(), "health", value);
        return archive.Flush();
    }
    int Load(const char* name) {
        rtl::Archive archive;
        archive.Open(&disk_, name, false);
        EXPECT_FALSE(archive.HasSubNode("Other"));
        EXPECT_TRUE(archive.TryGotoSubNode("Player"));
        int health = 0;
        // Without a fallback, a missing item throws, so a returned 0 cannot be mistaken for a
        // loaded value.
        rtl::ReadChunkInt(archive.GetCurrentNode(), "health", health, nullptr);
        return health;
    }

    zurtl_test::CapturedOutputs outputs_;
    rtl::ZuBBVar binary_{"rtl_enableBinaryArchive", true};
    ZuFileManager* saved_ = nullptr;
};

TEST_F(ArchiveTest, SavesInTheFormTheVariableChooses) {
    ASSERT_TRUE(Save("binary.sav", 10));
    // A leading '$' marks the binary form. The variable is on here; below, textOnly overrides it,
    // and then the variable alone selects text. Load is never told which form it gets.
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "binary.sav")[0], '$');
    EXPECT_EQ(Load("binary.sav"), 10);
    ASSERT_TRUE(Save("text.sav", 11, true));
    EXPECT_NE(zurtl_test::ReadWholeFile(folder_.path() / "text.sav")[0], '$');
    binary_.Set("0");
    ASSERT_TRUE(Save("plain.sav", 12));
    EXPECT_NE(zurtl_test::ReadWholeFile(folder_.path() / "plain.sav")[0], '$');
    EXPECT_EQ(Load("plain.sav"), 12);
}

TEST_F(ArchiveTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    ASSERT_TRUE(Save("slot.sav", 1));
    const std::string before = zurtl_test::ReadWholeFile(folder_.path() / "slot.sav");
    // The new document is as long as the old one: every budget short of it cuts the save somewhere.
    for (unsigned budget = 0; budget < before.size(); ++budget) {
        SCOPED_TRACE(budget);
        // Budget 0 fails on the first byte, and the last round fails with a single byte still to
        // write.
        disk_.FailWritesAfter(budget);
        EXPECT_FALSE(Save("slot.sav", 2));
        // The message names the target wherever the cut falls, and taking the errors empties them
        // for the next round.
        EXPECT_EQ(outputs_.TakeErrors(), "Archive could not be saved: diskFull 'slot.sav'\n");
        disk_.Heal();
        EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "slot.sav"), before);
        // Nothing written beside the target may remain after a failure, nor may a file stay open.
        EXPECT_EQ(zurtl_test::FolderEntries(folder_.path()), std::vector<std::string>{"slot.sav"});
        EXPECT_EQ(disk_.OpenFiles(), 0);
    }
    // A budget of exactly the document's size must be enough, which shows that the failures above
    // came from the budget alone.
    disk_.FailWritesAfter(static_cast<unsigned>(before.size()));
    EXPECT_TRUE(Save("slot.sav", 2));
    disk_.Heal();
    EXPECT_EQ(Load("slot.sav"), 2);
}

TEST_F(ArchiveTest, SaysSoWhenTheFileCannotBeMade) {
    ASSERT_TRUE(Save("slot.sav", 1));
    const std::string before = zurtl_test::ReadWholeFile(folder_.path() / "slot.sav");
    // The exception from opening must not escape Save: it ends as a false result and a message
    // that differs from the one for a full disk.
    disk_.FailOpening([] { throw accessDenied("slot.sav"); });
    EXPECT_FALSE(Save("slot.sav", 2));
    EXPECT_EQ(outputs_.TakeErrors(), "Archive could not be saved: failed to open file\n");
    disk_.Heal();
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "slot.sav"), before);
}

TEST_F(ArchiveTest, RefusesAFileThatIsNoChunk) {
    // The '$' announces the binary form, but what follows is no valid chunk.
    zurtl_test::WriteWholeFile(folder_.path() / "damaged.sav", "$\x01\xff\xff garbage");
    rtl::Archive archive;
    try {
        archive.Open(&disk_, "damaged.sav", false);
        ADD_FAILURE() << "no ArchiveException";
    } catch (const rtl::ArchiveException& error) { EXPECT_STREQ(error.what(), "Loading error"); }
    // The exception carries only a general text; the detail goes to the error output, which may
    // hold other lines too.
    EXPECT_NE(outputs_.TakeErrors().find("Failed to parse chunk data!\n"), std::string::npos);
}

} // namespace

TEST_F(ArchiveTest, TheTextFormKeepsFloatsExactly) {
    {
        // The block ends the saving archive before the file is read back.
        rtl::Archive archive(true);
        archive.Open(&disk_, "floats.sav", true);
        ASSERT_TRUE(archive.TryGotoSubNode("Player"));
        // Six digits, 1.23457, would read back as a different float, so the text has to carry more
        // of them.
        archive.GetCurrentNode()->Add("speed", 1.2345678f, false);
        ASSERT_TRUE(archive.Flush());
    }
    // Makes sure that the text form is what is being tested, since a binary file would not show
    // digits lost in printing.
    ASSERT_NE(zurtl_test::ReadWholeFile(folder_.path() / "floats.sav")[0], '$');
    rtl::Archive archive;
    archive.Open(&disk_, "floats.sav", false);
    ASSERT_TRUE(archive.TryGotoSubNode("Player"));
    float speed = 0;
    rtl::ReadChunkFloat(archive.GetCurrentNode(), "speed", speed, nullptr);
    EXPECT_EQ(speed, 1.2345678f);
}
