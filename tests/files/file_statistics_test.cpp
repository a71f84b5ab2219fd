/*
 * Checks the figures that IOStatistics keeps per file extension by opening, reading, writing and
 * closing files through a ZuPackFileManager and comparing rows of the dumped text character by
 * character. The statistics are static, so the fixture clears them after its own setup and again
 * after each test. The disk file holds 5 bytes and the zip entry 8, which keeps their figures
 * apart. One test goes through ZuFile objects, the other through raw io::BaseFile objects, and
 * both are expected to fill the same tables.
 */
#include <tests/files/zip/archive_tools.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <zurtl/console/diagnostics/io_statistics.h>
#include <zurtl/core/referenced.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/streams/base_file.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using zurtl_test::WriteWholeFile;

// The files of a pack manager, on disk and in a zip, as the statistics count them.
class FileStatistics : public zurtl_test::ScratchDiskTest {
protected:
    void SetUp() override {
        WriteWholeFile("data/plain.dsk", "12345");
        WriteWholeFile("packed/inner.zpd", "abcdefgh");
        ASSERT_TRUE(zurtl_test::RunZip("packed", "../data/pack.zip inner.zpd"));
        files_.AddResourceFolder("data", false);
        // Cleared last, so that nothing the setup did can show up in the expected rows.
        IOStatistics::Clear();
    }
    void TearDown() override { IOStatistics::Clear(); }

    // The statistics' row of one extension in the table with that title.
    static std::string Row(const std::string& title, const std::string& extension) {
        std::stringstream out;
        IOStatistics::DumpStats(0, out);
        const std::string text = out.str();
        // An empty title starts at the top of the text, which selects the first table.
        const std::size_t table = title.empty() ? 0 : text.find(title);
        // The newline ties the extension to the start of a line and the blank after it keeps "dsk"
        // from matching a longer extension.
        const std::size_t row = text.find("\n" + extension + " ", table);
        if (table == std::string::npos || row == std::string::npos) return "";
        return text.substr(row + 1, text.find('\n', row + 1) - row - 1);
    }
    void ReadWhole(const char* name, unsigned size) {
        ZuFile* file = files_.FileOpen(name, ZuFileManager::kRead, nullptr);
        std::string bytes(size, '\0');
        file->Read(bytes.data(), 1, size);
        ZuReferenced::Release(file);
    }

    zurtl_test::CapturedOutputs outputs_;
    ZuPackFileManager files_;
};

TEST_F(FileStatistics, DiskAndZipFilesCountOpeningReadingAndClosing) {
    ReadWhole("plain.dsk", 5);
    ReadWhole("inner.zpd", 8);
    ZuFile* written = files_.FileOpen("new.dsk", ZuFileManager::kWrite, nullptr);
    written->Write("xyz", 1, 3);
    EXPECT_THROW(files_.FileOpen("missing.dsk", ZuFileManager::kRead, nullptr), ZuFileException);
    // Two opens succeeded (plain.dsk and new.dsk), one file is still open and one open failed. The
    // 2 agrees with a mean size of (5 + 0) / 2, cut to a whole number.
    EXPECT_EQ(Row("", "dsk"), "dsk         "
                              "     2         1         1                  2                    5");
    ZuReferenced::Release(written);
    // Characters 22 to 27 are the end of the second column, which drops from 1 to 0 once the
    // written file is released.
    EXPECT_EQ(Row("", "dsk").substr(22, 6), "     0");
    EXPECT_EQ(Row("", "zpd"), "zpd         "
                              "     1         0         0                  8                    8");
    EXPECT_EQ(Row("Read stats", "dsk"), "dsk           "
                                        "     1                    5                  5     ");
    EXPECT_EQ(Row("Read stats", "zpd"), "zpd           "
                                        "     1                    8                  8     ");
    EXPECT_EQ(Row("Write stats", "dsk"), "dsk           "
                                         "     1                    3                  3     ");
}

TEST_F(FileStatistics, RawFilesCountToo) {
    io::FileOpenStruct request;
    request.mode = io::StreamModes::kRead;
    for (const char* name : {"plain.dsk", "inner.zpd"}) {
        request.name = name;
        std::unique_ptr<io::BaseFile> file(files_.CreateBaseFile(&request));
        char bytes[4] = {};
        // Four bytes are fewer than either file holds, so the read table shows 4 where the size
        // columns show 5 and 8.
        EXPECT_EQ(file->Read(bytes, 4), 4u);
    }
    request.name = "missing.zpd";
    EXPECT_THROW(files_.CreateBaseFile(&request), fileNotFound);
    EXPECT_EQ(Row("", "dsk"), "dsk         "
                              "     1         0         0                  5                    5");
    EXPECT_EQ(Row("", "zpd"), "zpd         "
                              "     1         0         1                  8                    8");
    EXPECT_EQ(Row("Read stats", "zpd"), "zpd           "
                                        "     1                    4                  4     ");
}

} // namespace
