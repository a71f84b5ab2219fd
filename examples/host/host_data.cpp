#include "host_data.h"

#include <zurtl/core/system/current_folder.h>
#include <zurtl/core/text/global_outputs.h>

#include <filesystem>
#include <system_error>

namespace {

// Where the build lays out the host's own data, beside the program.
constexpr const char* kOwnData = "examples/host/data";

} // namespace

bool EnterDataFolder(const std::vector<std::string>& folders) {
    const std::filesystem::path folder = folders.empty()
                                             ? std::filesystem::path(Sys_GetCurrentFolder().c_str()) / kOwnData
                                             : std::filesystem::path(folders.front());
    // The disk file manager reads one folder; further ones are not searched.
    for (std::size_t i = 1; i < folders.size(); ++i)
        *rtl::g_pWarning << "only the first folder is searched, not " << folders[i].c_str() << endl;
    std::error_code failure;
    std::filesystem::current_path(folder, failure);
    if (failure) {
        *rtl::g_pError << "cannot use the folder " << folder.c_str() << ": " << failure.message().c_str() << endl;
        return false;
    }
    return true;
}
