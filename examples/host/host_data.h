#pragma once

#include <string>
#include <vector>

/// The folders the host reads its data from: those given with --folder, or the host's own data laid out beside the
/// program, as absolute paths. Each becomes a resource folder of the pack file manager, with the zip packs inside it.
std::vector<std::string> HostDataFolders(const std::vector<std::string>& folders);

/// Makes the application's user folder the current folder, so that what the library writes beside the program (the
/// console log, a crash report) lands there rather than wherever the host was started. False when it cannot.
bool EnterUserFolder();
