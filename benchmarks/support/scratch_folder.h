#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zurtl_bench {

/// A folder of its own for the files of one run, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zurtl-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] std::string File(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace zurtl_bench
