#pragma once

#include <tests/support/failing_file_manager.h>
#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zurtl_test {

/// Makes `folder` the process's current folder while it lives, so that relative names land there.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

/// A test that works in a fresh temporary folder, made current, with a disk manager that can fail on purpose.
class ScratchDiskTest : public ::testing::Test {
protected:
    TempUserFolder folder_;
    CurrentFolder current_{folder_.path()};
    FailingFileManager disk_;
};

/// While it lives, no file of the process may grow past `bytes`: a write beyond fails (EFBIG) as on a full disk,
/// without mounting one. The signal that such a write raises is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long previousSoft_;
    void (*previousHandler_)(int);
};

/// The number of descriptors the process holds open, to show that a failure left no file open.
int OpenDescriptorCount();

/// The bytes of a file, read without the library; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

/// Writes `bytes` to a new file, making its folders first.
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

/// The names in a folder, sorted by bytes.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

} // namespace zurtl_test
