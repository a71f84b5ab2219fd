#pragma once

#include <string>
#include <vector>

/// What the host was asked to do: zurtl-host [--folder DIR]... [LINE]...
struct HostArguments {
    std::vector<std::string> folders; ///< where the host's files are; its own data folder when none is given
    std::vector<std::string> lines;   ///< console lines to run in turn; "-" reads lines from standard input
};

/// Reads the command line; false, with `error` saying why, when it cannot be read.
bool ParseHostArguments(int argc, const char* const* argv, HostArguments& arguments, std::string& error);

/// The usage text.
const char* HostUsage();
