#pragma once

#include <string>

namespace platform {

/// The folder that stands for both "My Documents" and the local application-data folder: `$XDG_DATA_HOME`, by
/// default `~/.local/share`. Empty when neither it nor a home folder is known.
std::string UserDataFolder();

/// The full path of the running program, empty when unknown.
std::string ExecutablePath();

} // namespace platform
