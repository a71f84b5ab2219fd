#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/files/file_manager.h>

#include <memory>

namespace platform {
struct FileInfo;
}

/// The `ZuFileFinder` of the disk. The pattern's folder part is a disk path (ignoring case like every name); its last
/// part holds the wildcards. A search lists the folder once, when it starts; "." and ".." are never delivered.
class ZURTL_API ZuPlaneFileFinder : public ZuFileFinder {
public:
    ZuPlaneFileFinder();
    ~ZuPlaneFileFinder() override;

    void SetPattern(const char* pattern) override;
    bool Next() override;
    [[nodiscard]] bool IsFolder() override;
    [[nodiscard]] bool IsReadOnly() override;
    [[nodiscard]] const char* GetName() override;
    [[nodiscard]] ZuTime GetTime() override;
    /// The size, or 0xFFFFFFFF for a file larger than 32 bits can describe.
    [[nodiscard]] unsigned GetSize() override;

private:
    struct Search;

    [[nodiscard]] const platform::FileInfo* CurrentMatch() const;

    com::zustring m_pattern;
    std::unique_ptr<Search> m_search; ///< null while no search runs
};
