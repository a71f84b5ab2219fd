#include "host_data.h"

#include <zurtl/core/system/current_folder.h>

#include <filesystem>

namespace {

// Where the build lays out the host's own data, beside the program.
constexpr const char* kOwnData = "examples/host/data";

} // namespace

std::vector<std::string> HostDataFolders(const std::vector<std::string>& folders) {
    if (!folders.empty()) return folders;
    return {(std::filesystem::path(Sys_GetCurrentFolder().c_str()) / kOwnData).string()};
}
