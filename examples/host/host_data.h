#pragma once

#include <string>
#include <vector>

/// The folders the host reads its data from: those given with --folder, or the host's own data laid out beside the
/// program. Each becomes a resource folder of the pack file manager, with the zip packs inside it.
std::vector<std::string> HostDataFolders(const std::vector<std::string>& folders);
