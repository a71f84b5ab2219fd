/*
 * Checks the allocation report at its two edges: with a file manager but nothing recorded it is an
 * empty file, and without a file manager no file appears.
 */
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/memory/alloc_logger.h>

#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using AllocLogger = zurtl_test::ScratchDiskTest;

TEST_F(AllocLogger, WritesAnEmptyReportWhenNothingWasRecorded) {
    rtl::SetFileManager(&disk_);
    {
        // More markers than the stack holds: the extra ones neither push nor pop.
        std::vector<std::unique_ptr<rtl::stack_marker>> markers;
        // Held by pointer so that all nine markers stay alive together while the report is
        // written.
        for (int i = 0; i < 9; ++i) markers.push_back(std::make_unique<rtl::stack_marker>(__FILE__, __func__, i));
        rtl::print_mem_data_to_txt("report.txt");
    }
    // The file manager is global while disk_ belongs to the fixture, so it is unset before the
    // fixture goes.
    rtl::SetFileManager(nullptr);
    EXPECT_EQ(rtl::alloc_count(), 0u);
    EXPECT_EQ(rtl::alloc_size(), 0u);
    ASSERT_TRUE(std::filesystem::exists(folder_.path() / "report.txt"));
    EXPECT_EQ(std::filesystem::file_size(folder_.path() / "report.txt"), 0u);
}

TEST_F(AllocLogger, WritesNothingWithoutAFileManager) {
    rtl::print_mem_data_to_txt("report.txt");
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "report.txt"));
}

} // namespace
