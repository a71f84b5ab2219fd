#pragma once

#include <string>
#include <vector>

/// Makes the host's data folder the current folder, where the disk file manager finds relative names: the first of
/// `folders`, or the host's own data laid out beside the program. False, with an error line, when it cannot.
bool EnterDataFolder(const std::vector<std::string>& folders);
