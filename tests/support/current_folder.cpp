/*
 * Switches the process-wide current folder for a scope, and counts open descriptors.
 */
#include <tests/support/current_folder.h>

namespace zurtl_test {

CurrentFolder::CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
    // The error_code overload keeps the destructor from throwing if the earlier folder has gone.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

} // namespace zurtl_test
