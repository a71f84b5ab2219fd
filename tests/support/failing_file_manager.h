#pragma once

#include <zurtl/files/plane_file_manager.h>

#include <functional>

namespace zurtl_test {

/// A disk file manager whose files fail on purpose, for the errors that a real disk rarely gives on demand: opening
/// raises a chosen file error, and writing stops after a budget of bytes per file as on a full disk (a `ZuFile`
/// raises `diskFull`, a base file takes only what is left). It also counts the files it opened and those still
/// open, so a test can see that nothing was left open.
///
///     zurtl_test::FailingFileManager disk;
///     disk.FailWritesAfter(100);
///     EXPECT_THROW(..., diskFull);
///     EXPECT_EQ(disk.OpenFiles(), 0);
class FailingFileManager : public ZuPlaneFileManager {
public:
    /// Each file takes `budget` bytes, then no more.
    void FailWritesAfter(unsigned budget) { budget_ = budget; }
    /// Every open raises the error that `raise` throws.
    void FailOpening(std::function<void()> raise) { raiseOnOpen_ = std::move(raise); }
    /// Back to a disk that works.
    void Heal();

    [[nodiscard]] int OpenedFiles() const { return opened_; }
    [[nodiscard]] int OpenFiles() const { return open_; }
    /// Calls of a base file's `Write`, over all files.
    [[nodiscard]] int BaseFileWrites() const { return baseFileWrites_; }

    io::BaseFile* CreateBaseFile(const io::FileOpenStruct* request) override;
    ZuFile* FileOpen(const ZuFileName& name, unsigned mode, const char* tag) override;

    static constexpr unsigned kUnlimited = 0xFFFFFFFFu;

private:
    friend class CountedPlaneFile;
    friend class CountedBaseFile;

    unsigned budget_ = kUnlimited;
    std::function<void()> raiseOnOpen_;
    int opened_ = 0;
    int open_ = 0;
    int baseFileWrites_ = 0;
};

} // namespace zurtl_test
