/*
 * Compares Sys_GetCurrentFolder with the folder of the executable that /proc/self/exe links to.
 */
#include <zurtl/core/system/current_folder.h>

#include <gtest/gtest.h>

#include <filesystem>

TEST(CurrentFolder, IsTheFolderOfTheRunningProgram) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(std::string(Sys_GetCurrentFolder().c_str()), program.parent_path().string());
}
