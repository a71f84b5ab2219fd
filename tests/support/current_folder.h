#pragma once

#include <filesystem>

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

/// The number of descriptors the process holds open, to show that a failure left no file open.
int OpenDescriptorCount();

} // namespace zurtl_test
