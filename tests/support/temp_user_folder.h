#pragma once

#include <filesystem>

namespace zurtl_test {

/// A fresh temporary folder that stands in for the user's data folder ($XDG_DATA_HOME) while it lives.
class TempUserFolder {
public:
    TempUserFolder();
    ~TempUserFolder();
    TempUserFolder(const TempUserFolder&) = delete;
    TempUserFolder& operator=(const TempUserFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace zurtl_test
