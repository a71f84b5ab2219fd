/*
 * Checks the file access counters that IOStatistics keeps in static state, grouped by file
 * extension. The Collect calls feed the tables; the Dump functions format them into a stream, or
 * into a file when given its name. The fixture clears the tables before and after each test,
 * because the tests compare whole dumps and leftover counts would show up in them.
 */
#include <zurtl/console/diagnostics/debug_graphs.h>
#include <zurtl/console/diagnostics/io_statistics.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr rtl::GraphSlotID kOpenedFiles = 33;

class IOStatisticsTest : public zurtl_test::ScratchDiskTest {
protected:
    void SetUp() override { IOStatistics::Clear(); }
    void TearDown() override { IOStatistics::Clear(); }
    static std::string Dump() {
        std::stringstream out;
        IOStatistics::DumpStats(0, out);
        return out.str();
    }
    static std::string PerSize(const char* extension) {
        std::stringstream out;
        // The function returns false and writes nothing when the extension has no reads, so a test
        // must collect some before it calls this helper.
        EXPECT_TRUE(IOStatistics::DumpPerSizeStats(extension, out));
        return out.str();
    }
};

TEST_F(IOStatisticsTest, NothingCollectedSaysSo) {
    EXPECT_EQ(Dump(), "\n(no object access stats)\n\n(no Read I/O stats)\n\n(no Write I/O stats)\n");
    std::stringstream out;
    EXPECT_FALSE(IOStatistics::DumpPerSizeStats("dds", out));
    EXPECT_EQ(out.str(), "");
}

TEST_F(IOStatisticsTest, TablesCountByExtensionInFixedColumns) {
    // The slot is a global that earlier opens may have raised, so it is zeroed before counting.
    rtl::g_rgGraphSlots[kOpenedFiles] = 0;
    IOStatistics::CollectObjectOpened("maps/a.dds", 100);
    IOStatistics::CollectObjectOpened("maps/b.dds", 51);
    // Extensions are compared with case, so DDS gets a row of its own, and capitals sort before
    // small letters.
    IOStatistics::CollectObjectOpened("maps/c.DDS", 7);
    IOStatistics::CollectObjectClose("maps/a.dds");
    // A name without a dot serves as its own extension, and a close without an open takes the
    // count of open files to -1.
    IOStatistics::CollectObjectClose("README");
    IOStatistics::CollectObjectFailedAccess("gone.chunk");
    // The remainder is 1,000,000,000; with the next read the total is 5,000,000,000, past the
    // 4,294,967,295 that 32 bits hold, and the average is 2,500,000,000.
    IOStatistics::CollectIO("a.dds", IOStatistics::kRead, 5'000'000'000u % 4'000'000'000u);
    IOStatistics::CollectIO("a.dds", IOStatistics::kRead, 4'000'000'000u); // the totals pass 32 bits
    IOStatistics::CollectIO("log.txt", IOStatistics::kWrite, 9);
    // Three opens; neither the closes nor the failed access change the slot.
    EXPECT_EQ(rtl::g_rgGraphSlots[kOpenedFiles], 3);
    const std::string objects(78, '-');
    const std::string io(60, '-');
    // Averages are cut to whole numbers: 151 / 2 gives 75 and 158 / 3 gives 52. The total of files
    // still open is the sum of the rows, 1 - 1 + 0 + 1 = 1.
    EXPECT_EQ(Dump(), "\nOpened file stats (per type):\n"
                      "Extension   Opened   Cur.open   Failed               Aver           Total size\n" +
                          objects + "\n" +
                          "DDS         "
                          "     1         1         0                  7                    7\n"
                          "README      "
                          "     0        -1         0                  0                    0\n"
                          "chunk       "
                          "     0         0         1                  0                    0\n"
                          "dds         "
                          "     2         1         0                 75                  151\n" +
                          objects + "\n" +
                          "Total:      "
                          "     3         1         1                 52                  158\n"
                          "\n\nRead stats (per type):\n"
                          "Extension   N. Reads           Aver bytes        Total bytes\n" +
                          io + "\n" +
                          "dds           "
                          "     2           2500000000         5000000000     \n" +
                          io + "\n" +
                          "Total:        "
                          "     2           2500000000         5000000000     \n"
                          "\n\nWrite stats (per type):\n"
                          "Extension   N. Reads           Aver bytes        Total bytes\n" +
                          io + "\n" +
                          "txt           "
                          "     1                    9                  9     \n" +
                          io + "\n" +
                          "Total:        "
                          "     1                    9                  9     \n");
}

TEST_F(IOStatisticsTest, ReadsCountInTheSmallestBucketThatHoldsThem) {
    // The limits are inclusive: 20 goes to the first row, 21 and 100 to the second, 9,999 to the
    // row of 10,000 and 100,000,000 to the last. One byte more is above the largest limit and
    // lands in no row, so six reads add up to five.
    for (const unsigned size : {20u, 21u, 100u, 9'999u, 100'000'000u, 100'000'001u})
        IOStatistics::CollectIO("x.pak", IOStatistics::kRead, size);
    IOStatistics::CollectIO("x.pak", IOStatistics::kWrite, 1); // the write table has no say
    const std::string rule(41, '-');
    EXPECT_EQ(PerSize("pak"), "I/O block size stats for 'pak' files:\n" + rule + "\n" +
                                  ">              20         1\n"
                                  ">             100         2\n"
                                  ">            1000         0\n"
                                  ">           10000         1\n"
                                  ">        10000000         0\n"
                                  ">       100000000         1\n" +
                                  rule + "\n");
}

TEST_F(IOStatisticsTest, DumpsPrintLineByLineAndWriteTheirFile) {
    zurtl_test::CapturedOutputs outputs;
    IOStatistics::CollectIO("x.pak", IOStatistics::kRead, 3);
    IOStatistics::DumpStats(0, "stats.txt");
    EXPECT_EQ(outputs.TakeLog(), Dump());
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "stats.txt"), Dump());

    IOStatistics::DumpPerSizeStats("pak", "sizes.txt");
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "sizes.txt"), PerSize("pak"));
    IOStatistics::DumpPerSizeStats("none", "none.txt");
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "none.txt"));
    // Drops whatever the earlier dumps logged, so that the next check sees the output of one call.
    outputs.Clear();
    IOStatistics::DumpStats(0, "missing/folder/stats.txt"); // a file that cannot be made is skipped
    EXPECT_EQ(outputs.TakeLog(), Dump());
    EXPECT_EQ(outputs.TakeErrors(), "");

    std::filesystem::create_symlink("/dev/full", folder_.path() / "full.txt"); // a disk that takes nothing
    // The device can be opened but refuses the data, so this failure is reported, unlike a file
    // that cannot be made.
    IOStatistics::DumpStats(0, "full.txt");
    IOStatistics::DumpPerSizeStats("pak", "full.txt");
    EXPECT_EQ(outputs.TakeErrors(), "Failed to write file \"full.txt\"\nFailed to write file \"full.txt\"\n");
}

} // namespace
