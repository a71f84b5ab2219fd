#include "host_data.h"

#include <zurtl/core/application_data.h>
#include <zurtl/core/system/current_folder.h>

#include <filesystem>
#include <system_error>

namespace {

// Where the build lays out the host's own data, beside the program.
constexpr const char* kOwnData = "examples/host/data";

} // namespace

std::vector<std::string> HostDataFolders(const std::vector<std::string>& folders) {
    if (folders.empty()) return {(std::filesystem::path(Sys_GetCurrentFolder().c_str()) / kOwnData).string()};
    std::vector<std::string> absolute;
    absolute.reserve(folders.size());
    for (const std::string& folder : folders) absolute.push_back(std::filesystem::absolute(folder).string());
    return absolute;
}

bool EnterUserFolder() {
    const std::filesystem::path folder(rtl::ApplicationData::GetInstance()->m_userFolder.c_str());
    if (folder.empty()) return false; // the user has no data folder: stay where the program was started
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    std::filesystem::current_path(folder, failure);
    return !failure;
}
