/*
 * Forks and re-executes the running binary with both output streams sent to one file, then polls
 * for its end and reads that file back into the outcome.
 */
#include <tests/support/child_process.h>

#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace zurtl_test {

ChildOutcome RunThisProgramAgain(const char* variable, const char* value, const std::filesystem::path& folder) {
    const std::filesystem::path output = folder / "output.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDOUT_FILENO);
        ::dup2(file, STDERR_FILENO);
        // Leaving through _exit skips the exit handlers and buffered output copied from the
        // parent; 98 marks a failed folder change, 97 a failed exec.
        if (::chdir(folder.c_str()) != 0) ::_exit(98);
        ::setenv(variable, value, 1);
        ::unsetenv("DISPLAY");
        ::execl("/proc/self/exe", "zurtl_tests_core", static_cast<char*>(nullptr));
        ::_exit(97);
    }
    ChildOutcome outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // With WNOHANG a result of 0 means still running, which lets the deadline be checked between
    // sleeps.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << value << ": the child hung";
            // A hung child leaves the defaults: signal 0, exit code -1, no output.
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    outcome.output = ReadWholeFile(output);
    return outcome;
}

} // namespace zurtl_test
