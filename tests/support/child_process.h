#pragma once

#include <filesystem>
#include <string>

namespace zurtl_test {

/// How a child process ended.
struct ChildOutcome {
    int signal = 0;     ///< the signal that ended it, 0 for an exit
    int exitCode = -1;  ///< its exit status, -1 when a signal ended it
    std::string output; ///< its standard output and error, where the debugger output goes too
};

/// Runs this test program again, in `folder`, with the environment variable `variable` set to `value` and no
/// display: a load-time object of the test reads the variable and runs the case it names before any test would.
/// A child that does not end within a minute is killed, and the test fails as hanging.
ChildOutcome RunThisProgramAgain(const char* variable, const char* value, const std::filesystem::path& folder);

} // namespace zurtl_test
